// PNG reader (also the skin's ".vpg" atlases) through libpng.
//
// Every form is expanded to 8-bit RGB or RGBA: palettes to RGB, transparency
// chunks to alpha, grey to RGB, 16-bit channels stripped to 8 bits. Gamma is
// left alone, so pixel values are the file's own.
//
// libpng reports errors by longjmp back into decode(). Nothing with a
// destructor lives in decode()'s frame: all state sits in PngReader, which
// belongs to the caller and releases libpng's structures whatever happens.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "base/VBitmap.h"
#include "base/VImageDecode.h"

namespace {

[[noreturn]] void onError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void onWarning(png_structp, png_const_charp) {}  // no messages: a failure is the result

struct PngReader {
  FILE* file;
  VDecodedImage& out;
  VRowSink sink;
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<png_bytep> rows;  // interlaced images only

  PngReader(FILE* f, VDecodedImage& o) : file(f), out(o), sink(o) {}
  ~PngReader() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }

  bool decode();
  bool setUp();
  bool readRows();
};

// The steps between setjmp and the end use only the reader's members.
bool PngReader::decode() {
  png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
  if (!png) return false;
  info = png_create_info_struct(png);
  if (!info) return false;
  if (setjmp(png_jmpbuf(png))) return false;
  if (!setUp()) return false;
  return readRows();
}

bool PngReader::setUp() {
  png_init_io(png, file);
  png_set_sig_bytes(png, 4);
  png_set_user_limits(png, VBitmap::kMaxDimension, VBitmap::kMaxDimension);
  png_read_info(png, info);

  const png_byte colour = png_get_color_type(png, info);
  const png_byte bits = png_get_bit_depth(png, info);
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colour == PNG_COLOR_TYPE_GRAY && bits < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (bits == 16) png_set_strip_16(png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  const int channels = png_get_channels(png, info);
  if (channels != 3 && channels != 4) return false;
  if (!sink.Begin(png_get_image_width(png, info), png_get_image_height(png, info), channels)) return false;
  return png_get_rowbytes(png, info) == sink.RowBytes();
}

bool PngReader::readRows() {
  const size_t height = static_cast<size_t>(out.height);
  if (png_get_interlace_type(png, info) == PNG_INTERLACE_NONE) {
    for (size_t r = 0; r < height; ++r) png_read_row(png, sink.NextRow(), nullptr);
  } else {
    // Every pass revisits all rows: the whole buffer is needed at once.
    unsigned char* all = sink.AllRows();
    rows.resize(height);
    for (size_t r = 0; r < height; ++r) rows[r] = all + r * sink.RowBytes();
    png_read_image(png, rows.data());
  }
  png_read_end(png, nullptr);  // checks the rest of the file through IEND
  return sink.Finish();
}

}  // namespace

bool VDecodePng(FILE* f, VDecodedImage& out) {
  unsigned char sig[4];
  if (std::fread(sig, 1, sizeof sig, f) != sizeof sig || png_sig_cmp(sig, 0, sizeof sig) != 0) return false;
  PngReader reader(f, out);
  return reader.decode();
}
