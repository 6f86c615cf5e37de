/*
 * Draws a JPEG into an OSD region. TAP_Osd_DrawJpeg reads the JPEG bytes from a file when `size`
 * is 0, resolving the name through firmwarePath and hostOfFirmwarePath, and otherwise takes them
 * from memory. It decodes them with jpegDecode into opaque ARGB pixels and scales them by nearest
 * neighbour into the w x h box, which TAP_Osd_PutBox draws. Built without the JPEG library,
 * jpegDecode always fails, so every draw returns -1 and logs the reason through noteCall.
 */
#include "sim/jpeg.h"

#ifdef EVLOGUE_HAVE_JPEG
#include <jpeglib.h>
#endif

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/tap_api.h"
#include "sim/fw_files.h"
#include "sim/receiver.h"

namespace sim {
namespace {

// Appends to `data` in 64 KiB chunks until fread returns 0; false only when the file cannot be
// opened.
bool readHostFile(const std::string& path, std::string* data) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) data->append(buffer, got);
  std::fclose(file);
  return true;
}

}  // namespace

#ifdef EVLOGUE_HAVE_JPEG
namespace {

constexpr int kMaxSide = 4096;

// libjpeg reports errors through error_exit; jump back instead of exiting.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf back;
  char message[JMSG_LENGTH_MAX];
};

// Formats the message before the jump, since control never returns into libjpeg.
void onError(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  info->err->format_message(info, error->message);
  std::longjmp(error->back, 1);
}

// Warnings are ignored; only fatal errors end the decode.
void onMessage(j_common_ptr) {}

}  // namespace

bool jpegDecode(const std::string& data, std::vector<std::uint32_t>* argb, int* width, int* height,
                std::string* error) {
  jpeg_decompress_struct info;
  JpegError jerr;
  std::vector<unsigned char> row;
  argb->clear();
  info.err = jpeg_std_error(&jerr.manager);
  jerr.manager.error_exit = onError;
  jerr.manager.output_message = onMessage;
  jerr.message[0] = '\0';
  // setjmp returns nonzero when onError jumps back here; the decompressor is then destroyed and
  // its message becomes the error.
  if (setjmp(jerr.back) != 0) {
    jpeg_destroy_decompress(&info);
    *error = jerr.message;
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.data()),
               static_cast<unsigned long>(data.size()));
  jpeg_read_header(&info, TRUE);
  // Checked before any pixel buffer is allocated, so a picture holds at most 4096 * 4096 pixels.
  if (info.image_width == 0 || info.image_height == 0 || info.image_width > kMaxSide ||
      info.image_height > kMaxSide) {
    jpeg_destroy_decompress(&info);
    *error = "picture too large";
    return false;
  }
  // Requesting RGB gives 3 bytes per pixel in every scanline, whatever the source's colour space.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  *width = static_cast<int>(info.output_width);
  *height = static_cast<int>(info.output_height);
  argb->resize(static_cast<std::size_t>(*width) * *height);
  row.resize(static_cast<std::size_t>(*width) * 3);
  // Decodes one scanline at a time into `row` and packs each pixel as 0xFFRRGGBB.
  while (info.output_scanline < info.output_height) {
    const int y = static_cast<int>(info.output_scanline);
    unsigned char* rows[1] = {row.data()};
    jpeg_read_scanlines(&info, rows, 1);
    for (int x = 0; x < *width; x++)
      (*argb)[static_cast<std::size_t>(y) * *width + x] =
          0xFF000000u | static_cast<std::uint32_t>(row[3 * x]) << 16 |
          static_cast<std::uint32_t>(row[3 * x + 1]) << 8 | row[3 * x + 2];
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

#else

bool jpegDecode(const std::string&, std::vector<std::uint32_t>*, int*, int*, std::string* error) {
  *error = "built without JPEG support";
  return false;
}

#endif

}  // namespace sim

extern "C" {

// `size` 0: `data` is a file name, seen from the plug-in's current directory;
// otherwise the JPEG itself. The picture is scaled into the w x h box.
int TAP_Osd_DrawJpeg(word rgn, dword x, dword y, dword w, dword h, const byte* data, dword size) {
  // A null pointer or an empty box fails at once with -1.
  if (data == nullptr || w == 0 || h == 0) return -1;
  std::string jpeg;
  if (size == 0) {
    // The name is read as a NUL-terminated string.
    const std::string name(reinterpret_cast<const char*>(data));
    if (!sim::readHostFile(sim::hostOfFirmwarePath(sim::firmwarePath(name)), &jpeg)) {
      sim::noteCall("TAP_Osd_DrawJpeg: " + name + " not found");
      return -1;
    }
  } else {
    jpeg.assign(reinterpret_cast<const char*>(data), size);
  }
  std::vector<std::uint32_t> picture;
  int width = 0, height = 0;
  std::string error;
  if (!sim::jpegDecode(jpeg, &picture, &width, &height, &error)) {
    sim::noteCall("TAP_Osd_DrawJpeg: " + error);
    return -1;
  }
  std::vector<std::uint32_t> box(static_cast<std::size_t>(w) * h);
  // Box pixel (row, col) takes source pixel (row * height / h, col * width / w): a 400-pixel-wide
  // picture in a 100-wide box gives column 100 for col 25, and a box larger than the picture
  // repeats pixels.
  for (dword row = 0; row < h; row++)
    for (dword col = 0; col < w; col++)
      box[row * w + col] =
          picture[static_cast<std::size_t>(row * height / h) * width + col * width / w];
  // The drawing call's own result is the result of this call.
  return TAP_Osd_PutBox(rgn, x, y, w, h, box.data(), 0, 0);
}

}  // extern "C"
