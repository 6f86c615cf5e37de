# Compiled-in graphics: assets/*.svg (our own drawings) -> rsvg-convert -> PNG
# -> gfxgen (32-bit ARGB, compressed by the plug-in's own CompressTFD) -> C++
# in the build folder, compiled into the plug-in. Included from the root
# CMakeLists.txt after the plug-in's target.
evlogue_host_tool(NAME gfxgen
  SOURCES tools/gfxgen/gfxgen.cpp tools/gfxgen/host_memory.cpp
          graphics/compress_tfd.cpp graphics/compress_block.cpp graphics/huffman_code.cpp
          graphics/crc16.cpp
  PKG libpng)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

set(gfx_dir ${CMAKE_BINARY_DIR}/generated/graphics)
file(GLOB gfx_svgs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*.svg)
set(gfx_pngs)
foreach(svg ${gfx_svgs})
  get_filename_component(name ${svg} NAME_WE)
  add_custom_command(OUTPUT ${gfx_dir}/${name}.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${gfx_dir}
    COMMAND ${RSVG_CONVERT} -o ${gfx_dir}/${name}.png ${svg}
    DEPENDS ${svg} VERBATIM)
  list(APPEND gfx_pngs ${gfx_dir}/${name}.png)
endforeach()
add_custom_command(OUTPUT ${gfx_dir}/builtin_graphics.cpp ${gfx_dir}/builtin_graphics.h
  COMMAND ${gfxgen_EXE} ${gfx_dir}/builtin_graphics.cpp ${gfx_dir}/builtin_graphics.h ${gfx_pngs}
  DEPENDS ${gfx_pngs} gfxgen-tool ${gfxgen_EXE}
  COMMENT "Compressing the compiled-in graphics" VERBATIM)
target_sources(evlogue_graphics PRIVATE ${gfx_dir}/builtin_graphics.cpp)
target_include_directories(evlogue_graphics PUBLIC ${CMAKE_BINARY_DIR}/generated)
