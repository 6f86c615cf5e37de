/*
 * Writes an RGB picture through libpng when the build defines EVLOGUE_HAVE_PNG; otherwise the call
 * fails with a message.
 */
#include "sim/png_rgb.h"

#ifdef EVLOGUE_HAVE_PNG
#include <png.h>
#endif

#include <cstdio>
#include <vector>

namespace sim {

bool writeRgbPng(const std::string& path, int width, int height, const std::uint32_t* pixels,
                 std::string* error) {
#ifdef EVLOGUE_HAVE_PNG
  // Everything with a destructor comes before setjmp: a write error jumps back
  // to it, and the function then returns normally.
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    *error = "cannot create " + path;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng jumps back here on any write error; the structs, the file and the partial output are
  // then disposed of.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    std::remove(path.c_str());  // a partial file of ours
    *error = "cannot write " + path;
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Rows go out top to bottom, and one buffer of width times 3 bytes is reused for each of them.
  for (int y = 0; y < height; y++) {
    const std::uint32_t* line = pixels + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; x++) {
      // Splits 0xRRGGBB into three bytes and ignores the top byte: 0x336699 gives 0x33, 0x66,
      // 0x99.
      row[x * 3] = static_cast<png_byte>(line[x] >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(line[x] >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(line[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // A failing fclose can mean buffered data never reached the disk, so the file is removed in that
  // case too.
  if (std::fclose(f) != 0) {
    std::remove(path.c_str());
    *error = "cannot write " + path;
    return false;
  }
  return true;
#else
  (void)path;
  (void)width;
  (void)height;
  (void)pixels;
  *error = "this build has no PNG support";
  return false;
#endif
}

}  // namespace sim
