# The plug-in's layers (cmake/layers.txt): one object library per folder,
# evlogue_<folder>, linked to the libraries of every lower rank and to the
# same-rank folders its line lists, never the other way. Before anything of
# the plug-in compiles, scripts/check-layers.sh checks every include line
# against the same table, so a wrong-way include fails the build.
#
# Sets EVLOGUE_LAYERS (the folders, bottom first), EVLOGUE_LAYER_TARGETS and
# EVLOGUE_PLUGIN_OBJECTS (every object of the plug-in, for Evlogue.tap and the
# programs that link the plug-in's code).
file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/layers.txt layer_lines)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/layers.txt)
set(EVLOGUE_LAYERS)
set(layer_checked_files ${CMAKE_SOURCE_DIR}/cmake/layers.txt ${CMAKE_SOURCE_DIR}/scripts/check-layers.sh)
foreach(line IN LISTS layer_lines)
  string(REGEX REPLACE "#.*" "" line "${line}")
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  separate_arguments(words UNIX_COMMAND "${line}")
  list(POP_FRONT words folder rank)
  set(layer_rank_${folder} ${rank})
  set(layer_same_${folder} ${words})
  list(APPEND EVLOGUE_LAYERS ${folder})
  file(GLOB_RECURSE folder_files CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  list(APPEND layer_checked_files ${folder_files})
endforeach()

set(layer_stamp ${CMAKE_BINARY_DIR}/check-layers.stamp)
add_custom_command(OUTPUT ${layer_stamp}
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-layers.sh ${CMAKE_SOURCE_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${layer_stamp}
  DEPENDS ${layer_checked_files}
  COMMENT "Checking the plug-in's includes against cmake/layers.txt"
  VERBATIM)
add_custom_target(check-layers DEPENDS ${layer_stamp})

set(EVLOGUE_PLUGIN_OBJECTS)
set(EVLOGUE_LAYER_TARGETS)
set(layer_link_args)
foreach(folder IN LISTS EVLOGUE_LAYERS)
  file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  set(lib evlogue_${folder})
  add_library(${lib} OBJECT ${folder_sources})
  add_dependencies(${lib} check-layers)
  target_include_directories(${lib} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${lib} PUBLIC _FILE_OFFSET_BITS=64)
  # The receiver has no C++ runtime: no exceptions, no RTTI, no guarded statics.
  target_compile_options(${lib} PRIVATE
    -fno-exceptions -fno-rtti -fno-threadsafe-statics -fvisibility=hidden)
  if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "mipsel")
    # The receiver build (docs/receiver-build.md): the oldest C-library symbol
    # versions, no unwind tables.
    target_compile_options(${lib} PRIVATE
      -include ${CMAKE_SOURCE_DIR}/platform/glibc_versions.h -fno-asynchronous-unwind-tables)
  endif()
  foreach(below IN LISTS EVLOGUE_LAYERS)
    if(below STREQUAL folder)
      continue()
    endif()
    if(layer_rank_${below} LESS layer_rank_${folder} OR below IN_LIST layer_same_${folder})
      # An object library passes on its include folders and build order, not
      # its objects: those reach a program once, through EVLOGUE_PLUGIN_OBJECTS.
      target_link_libraries(${lib} PUBLIC evlogue_${below})
    endif()
  endforeach()
  list(APPEND EVLOGUE_PLUGIN_OBJECTS $<TARGET_OBJECTS:${lib}>)
  list(APPEND EVLOGUE_LAYER_TARGETS ${lib})
  list(APPEND layer_link_args --layer ${folder} $<TARGET_OBJECTS:${lib}>)
endforeach()

# The same table at link level: after every link of the plug-in, no layer's
# object may use a symbol that only a higher layer defines (a function
# declared low and defined high passes the include check but not this one).
function(evlogue_check_layer_links target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-layer-links.sh ${CMAKE_NM} ${layer_link_args}
    COMMENT "Checking the layers' symbols against cmake/layers.txt"
    COMMAND_EXPAND_LISTS VERBATIM)
endfunction()
