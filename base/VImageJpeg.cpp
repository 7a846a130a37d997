// JPEG reader through libjpeg. Colour images come out as RGB; grey images are
// expanded to RGB as well, since callers upload 24-bit or 32-bit pixels only.
//
// A fatal libjpeg error longjmps back into decode(); corrupt-data warnings
// (a truncated file, a damaged segment) fail the load too, rather than give a
// picture padded with grey. As in the PNG reader, nothing with a destructor
// lives in decode()'s frame.
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include <csetjmp>

#include "base/VBitmap.h"
#include "base/VImageDecode.h"

namespace {

// Bounds libjpeg's own working memory (progressive images keep every coefficient).
constexpr long kMaxDecoderMemory = 512l * 1024 * 1024;

struct JpegReader {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr jerr{};
  jmp_buf jump;
  bool created = false;
  FILE* file;
  VRowSink sink;
  VDecodedImage& out;

  JpegReader(FILE* f, VDecodedImage& o) : file(f), sink(o), out(o) {}
  ~JpegReader() {
    if (created) jpeg_destroy_decompress(&cinfo);
  }

  bool decode();
  bool readImage();
};

void onFatal(j_common_ptr c) {
  std::longjmp(static_cast<JpegReader*>(c->client_data)->jump, 1);
}
void onMessage(j_common_ptr) {}  // no messages: a failure is the result

bool JpegReader::decode() {
  cinfo.err = jpeg_std_error(&jerr);
  jerr.error_exit = onFatal;
  jerr.output_message = onMessage;
  cinfo.client_data = this;
  if (setjmp(jump)) return false;
  jpeg_create_decompress(&cinfo);
  created = true;
  return readImage();
}

bool JpegReader::readImage() {
  cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
  jpeg_stdio_src(&cinfo, file);
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) return false;
  // Checked before the decoder sets up its buffers for the claimed size.
  if (cinfo.image_width > unsigned(VBitmap::kMaxDimension) || cinfo.image_height > unsigned(VBitmap::kMaxDimension) ||
      static_cast<long long>(cinfo.image_width) * cinfo.image_height > VBitmap::kMaxPixels)
    return false;
  cinfo.out_color_space = JCS_RGB;  // grey and YCbCr alike
  if (!jpeg_start_decompress(&cinfo)) return false;
  if (cinfo.output_components != 3) return false;
  if (!sink.Begin(cinfo.output_width, cinfo.output_height, 3)) return false;
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = sink.NextRow();
    if (!row || jpeg_read_scanlines(&cinfo, &row, 1) != 1) return false;
    // A warning already decides the result: stop at once, rather than pad a
    // forged size (a few bytes that claim tens of megapixels) row by row.
    if (jerr.num_warnings != 0) return false;
  }
  jpeg_finish_decompress(&cinfo);
  if (jerr.num_warnings != 0) return false;
  return sink.Finish();
}

}  // namespace

bool VDecodeJpeg(FILE* f, VDecodedImage& out) {
  JpegReader reader(f, out);
  return reader.decode();
}
