# Build-time generators (fonts, graphics) run on the machine that runs the build,
# also in the receiver's cross build, so they are compiled with the build machine's
# own C++ compiler rather than the target's.
#
#   evlogue_host_tool(NAME name SOURCES a.cpp b.cpp [PKG freetype2 libpng] [DEFINES NAME=1])
#
# makes ${CMAKE_BINARY_DIR}/host-tools/<name>, sets <name>_EXE in the caller's scope
# and adds the target <name>-tool. Header changes rebuild it (compiler depfile).
# A command that runs the tool names both in its DEPENDS: the file, so a changed
# tool runs again, and the target, so the tool is built once, before any target
# that uses it (without it, two targets of a parallel build each build the tool
# and one may run it while the other is still writing it).
set(EVLOGUE_HOST_CXX "c++" CACHE STRING "C++ compiler of the build machine, for generators")

function(evlogue_host_tool)
  cmake_parse_arguments(T "" "NAME" "SOURCES;PKG;DEFINES" ${ARGN})
  set(out ${CMAKE_BINARY_DIR}/host-tools/${T_NAME})
  set(flags)
  foreach(pkg ${T_PKG})
    execute_process(COMMAND pkg-config --cflags --libs ${pkg}
      OUTPUT_VARIABLE pkgflags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${T_NAME}: pkg-config does not know ${pkg} (scripts/setup.sh installs it)")
    endif()
    separate_arguments(pkglist UNIX_COMMAND "${pkgflags}")
    list(APPEND flags ${pkglist})
  endforeach()
  foreach(d ${T_DEFINES})
    list(APPEND flags -D${d})
  endforeach()
  set(srcs)
  foreach(s ${T_SOURCES})
    get_filename_component(abs ${s} ABSOLUTE)
    list(APPEND srcs ${abs})
  endforeach()
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host-tools
    COMMAND ${EVLOGUE_HOST_CXX} -std=c++20 -O2 -Wall -Wextra -Werror -D_FILE_OFFSET_BITS=64
            -I${CMAKE_SOURCE_DIR} -MD -MF ${out}.d ${srcs} ${flags} -o ${out}
    DEPENDS ${srcs}
    DEPFILE ${out}.d
    COMMENT "Building the generator ${T_NAME} for the build machine"
    VERBATIM)
  add_custom_target(${T_NAME}-tool DEPENDS ${out})
  set(${T_NAME}_EXE ${out} PARENT_SCOPE)
endfunction()
