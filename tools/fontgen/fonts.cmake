# The plug-in's fonts, rendered at build time from Debian's Carlito face
# (fonts-crosextra-carlito) by tools/fontgen:
#  - generated/fm_fonts.cpp: the compiled-in Calibri_12_FontData ... Calibri_18_FontData,
#    compiled into the plug-in;
#  - fonts/*.ufnt: the Unicode font files, which the simulator installs on its disk
#    (EVLOGUE_UFNT_DIR).
set(EVLOGUE_CARLITO_DIR "/usr/share/fonts/truetype/crosextra" CACHE PATH
  "Folder of Carlito-Regular.ttf and Carlito-Bold.ttf")
set(carlito_regular ${EVLOGUE_CARLITO_DIR}/Carlito-Regular.ttf)
set(carlito_bold ${EVLOGUE_CARLITO_DIR}/Carlito-Bold.ttf)
if(NOT EXISTS ${carlito_regular} OR NOT EXISTS ${carlito_bold})
  message(FATAL_ERROR "fonts: no Carlito face in ${EVLOGUE_CARLITO_DIR} (scripts/setup.sh installs fonts-crosextra-carlito)")
endif()

evlogue_host_tool(NAME fontgen SOURCES ${CMAKE_SOURCE_DIR}/tools/fontgen/fontgen.cpp PKG freetype2)

set(EVLOGUE_FM_FONTS ${CMAKE_BINARY_DIR}/generated/fm_fonts.cpp)
add_custom_command(OUTPUT ${EVLOGUE_FM_FONTS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${fontgen_EXE} fm ${carlito_regular} ${EVLOGUE_FM_FONTS}
  DEPENDS fontgen-tool ${fontgen_EXE} ${carlito_regular}
  COMMENT "Rendering the compiled-in fonts"
  VERBATIM)
target_sources(evlogue_fonts PRIVATE ${EVLOGUE_FM_FONTS})

set(EVLOGUE_UFNT_DIR ${CMAKE_BINARY_DIR}/fonts)
set(ufnt_files)
foreach(name 10 12 14 16 18 20 20B)
  list(APPEND ufnt_files ${EVLOGUE_UFNT_DIR}/Calibri_${name}.ufnt)
endforeach()
add_custom_command(OUTPUT ${ufnt_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${EVLOGUE_UFNT_DIR}
  COMMAND ${fontgen_EXE} ufnt ${carlito_regular} ${carlito_bold} ${EVLOGUE_UFNT_DIR}
  DEPENDS fontgen-tool ${fontgen_EXE} ${carlito_regular} ${carlito_bold}
  COMMENT "Rendering the Unicode font files"
  VERBATIM)
add_custom_target(ufnt-fonts ALL DEPENDS ${ufnt_files})
add_dependencies(evlogue_simfw ufnt-fonts)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/sim/disk_fonts.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS EVLOGUE_UFNT_DIR="${EVLOGUE_UFNT_DIR}")
