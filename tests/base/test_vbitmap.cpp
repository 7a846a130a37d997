// VBitmap: real PNG, JPEG and BMP files made by ImageMagick (see
// tests/data/base/make_images.sh), hand-made BMP corner cases, and broken files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "base/VBitmap.h"
#include "base/VUtility.h"
#include "support/TempFolder.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string dataPath(const std::string& name) {
  return std::string(OXA_TEST_DATA_DIR) + "/base/" + name;
}

// A file that cannot be opened gives an empty vector, not an error.
Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A bitmap without a buffer becomes an empty vector, so tests can compare contents without doing
// arithmetic on a null pointer.
Bytes bits(const VBitmap& b) {
  return b.Bits() ? Bytes(b.Bits(), b.Bits() + b.BitsSize()) : Bytes();
}

// The 3 x 2 pattern of make_images.sh, bottom row first.
const Bytes kPatternRGB = {10,  20, 30, 200, 100, 50, 255, 255, 255,   // bottom row
                           255, 0,  0,  0,   255, 0,  0,   0,   255};  // top row
// The colours of kPatternRGB with an alpha byte after each. The last pixel is blue with alpha 0
// and must keep its 255: colours are not multiplied by alpha.
const Bytes kPatternRGBA = {10,  20, 30, 255, 200, 100, 50, 64,  255, 255, 255, 255,
                            255, 0,  0,  255, 0,   255, 0,  128, 0,   0,   255, 0};
// The same pixels with each alpha at 255, which is what the 32-bit BMP files must give.
const Bytes kPatternRGBOpaque = {10,  20, 30, 255, 200, 100, 50, 255, 255, 255, 255, 255,
                                 255, 0,  0,  255, 0,   255, 0,  255, 0,   0,   255, 255};
// Each grey sample is repeated for red, green and blue. The bottom row is 192, 255, 32 and the top
// row 0, 64, 128.
const Bytes kGreyRGB = {192, 192, 192, 255, 255, 255, 32, 32, 32, 0, 0, 0, 64, 64, 64, 128, 128, 128};
const Bytes kGreyAlpha = {192, 192, 192, 255, 255, 255, 255, 0,   32,  32,  32,  64,
                          0,   0,   0,   255, 64,  64,  64,  128, 128, 128, 128, 32};

// Thousands of small files are written: a memory file system when there is one.
class TempDir {
 public:
  // Returns the path even when the file could not be written; the test with the missing subfolder
  // depends on that. Writing to a name again replaces the old contents, so loops can reuse one
  // file name.
  std::string write(const std::string& name, const Bytes& data) const {
    const std::string p = folder_.Path(name);
    // The stream is a temporary that closes at the end of this statement, so the data is in the
    // file before a caller loads it.
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return p;
  }

 private:
  TempFolder folder_{access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp", "oxa-vbitmap-"};
};

TEST(VBitmapFiles, ExactFormatsDecodeToTheirPixelsBottomRowFirst) {
  // Differently stored files must give the same few pixel sets. Only the output depth varies, 24
  // or 32, and the size check below also shows that rows of 9 or 12 bytes carry no padding.
  struct Case {
    const char* file;
    int depth;
    const Bytes* pixels;
  } cases[] = {
      {"rgb24.png", 24, &kPatternRGB},           {"rgba32.png", 32, &kPatternRGBA},
      {"interlaced.png", 24, &kPatternRGB},      {"palette.png", 24, &kPatternRGB},
      {"rgb48.png", 24, &kPatternRGB},           {"grey.png", 24, &kGreyRGB},
      {"greyalpha.png", 32, &kGreyAlpha},        {"rgb24.bmp", 24, &kPatternRGB},
      {"rgb24_v5.bmp", 24, &kPatternRGB},        {"rgba32.bmp", 32, &kPatternRGBOpaque},
      {"rgba32_v5.bmp", 32, &kPatternRGBOpaque},
  };
  for (const Case& c : cases) {
    VBitmap b;
    ASSERT_TRUE(b.Load(dataPath(c.file))) << c.file;
    EXPECT_EQ(b.Width(), 3) << c.file;
    EXPECT_EQ(b.Height(), 2) << c.file;
    EXPECT_EQ(b.Depth(), c.depth) << c.file;
    EXPECT_EQ(b.BitsSize(), c.pixels->size()) << c.file;
    EXPECT_EQ(bits(b), *c.pixels) << c.file;
  }
}

// JPEG is lossy: the 16 x 16 quadrant picture is checked at the quadrant centres.
TEST(VBitmapFiles, JpegQuadrantsArriveBottomRowFirst) {
  // The quadrants are 8 x 8, so 4 and 12 are their middles, away from the edges where JPEG smears
  // colours into each other.
  struct Probe {
    int x, row;  // row in the buffer: 0 is the picture's bottom
    uint8_t r, g, b;
  };
  const Probe colourProbes[] = {
      {4, 4, 0, 0, 255},
      {12, 4, 255, 255, 255},  // bottom: blue, white
      {4, 12, 255, 0, 0},
      {12, 12, 0, 255, 0},  // top: red, green
  };
  const Probe greyProbes[] = {{4, 4, 255, 255, 255}, {12, 12, 0, 0, 0}};
  struct Case {
    const char* file;
    const Probe* probes;
    size_t count;
  } cases[] = {{"colour.jpg", colourProbes, 4}, {"progressive.jpg", colourProbes, 4}, {"grey.jpg", greyProbes, 2}};
  for (const Case& c : cases) {
    VBitmap b;
    ASSERT_TRUE(b.Load(dataPath(c.file))) << c.file;
    EXPECT_EQ(b.Width(), 16);
    EXPECT_EQ(b.Height(), 16);
    EXPECT_EQ(b.Depth(), 24) << c.file;  // grey is expanded to RGB for upload
    ASSERT_EQ(b.BitsSize(), 16u * 16u * 3u);
    for (size_t i = 0; i < c.count; ++i) {
      const Probe& p = c.probes[i];
      // Rows are packed at 16 * 3 = 48 bytes. The probe at x 12, row 4 starts at (4 * 16 + 12) * 3
      // = 228.
      const uint8_t* px = b.Bits() + (p.row * 16 + p.x) * 3;
      EXPECT_NEAR(px[0], p.r, 12) << c.file << " probe " << i;
      EXPECT_NEAR(px[1], p.g, 12) << c.file << " probe " << i;
      EXPECT_NEAR(px[2], p.b, 12) << c.file << " probe " << i;
    }
  }
}

TEST(VBitmapFiles, ExtensionPicksTheDecoderIgnoringCase) {
  TempDir tmp;
  const Bytes png = readFile(dataPath("rgb24.png"));
  VBitmap b;
  // The contents are a plain PNG: vpg is simply another extension that leads to the PNG decoder.
  EXPECT_TRUE(b.Load(tmp.write("atlas.VPG", png)));
  EXPECT_TRUE(b.Load(tmp.write("atlas.vpg", png)));
  EXPECT_TRUE(b.Load(tmp.write("photo.JPEG", readFile(dataPath("colour.jpg")))));
  EXPECT_TRUE(b.Load(tmp.write("photo.jpe", readFile(dataPath("colour.jpg")))));
  EXPECT_FALSE(b.Load(tmp.write("atlas.gif", png)));
  EXPECT_FALSE(b.Load(tmp.write("atlas", png)));
  EXPECT_FALSE(b.Load(tmp.write("atlas.bmp", png)));  // wrong decoder: bad signature
  EXPECT_FALSE(b.Load(static_cast<const char*>(nullptr)));
  // The subfolder does not exist, so nothing gets written and the path names no file.
  EXPECT_FALSE(b.Load(tmp.write("missing/none.png", png)));
  // The same bitmap held a picture after the successful loads above; the failures must not leave
  // it behind.
  EXPECT_EQ(b.Bits(), nullptr);
}

TEST(VBitmapFiles, MemoryImagesDecodeLikeFiles) {
  for (const char* f : {"rgba32.png", "rgb24_v5.bmp", "colour.jpg"}) {
    const Bytes data = readFile(dataPath(f));
    VBitmap fromFile, fromMemory;
    ASSERT_TRUE(fromFile.Load(dataPath(f)));
    // There is no file name here, so the extension argument alone picks the decoder. The temporary
    // string behind c_str() lives until the call is over.
    ASSERT_TRUE(fromMemory.LoadMemory(data.data(), data.size(), VUtility::ExtractFileExt(f).c_str())) << f;
    EXPECT_EQ(bits(fromMemory), bits(fromFile)) << f;
  }
  const Bytes png = readFile(dataPath("rgb24.png"));
  VBitmap b;
  EXPECT_TRUE(b.LoadMemory(png.data(), png.size(), "VPG"));
  // The bytes are a valid PNG in the first two refusals, so it is the extension that fails them:
  // unknown, then null. After that come a zero length and a null buffer with a non-zero length.
  EXPECT_FALSE(b.LoadMemory(png.data(), png.size(), "gif"));
  EXPECT_FALSE(b.LoadMemory(png.data(), png.size(), nullptr));
  EXPECT_FALSE(b.LoadMemory(png.data(), 0, "png"));
  EXPECT_FALSE(b.LoadMemory(nullptr, 10, "png"));
  EXPECT_EQ(b.Bits(), nullptr);
}

TEST(VBitmapFiles, SecondLoadReplacesAndAFailedOneEmpties) {
  VBitmap b;
  // The two pictures differ in size and depth, 3 x 2 at 32 bits against 16 x 16 at 24, so a field
  // left over from the first load would show.
  ASSERT_TRUE(b.Load(dataPath("rgba32.png")));
  ASSERT_TRUE(b.Load(dataPath("colour.jpg")));
  EXPECT_EQ(b.Width(), 16);
  EXPECT_EQ(b.Depth(), 24);
  EXPECT_FALSE(b.Load(dataPath("no-such-file.png")));
  EXPECT_EQ(b.Bits(), nullptr);
  EXPECT_EQ(b.BitsSize(), 0u);
  EXPECT_EQ(b.Width(), 0);
  EXPECT_EQ(b.Height(), 0);
  EXPECT_EQ(b.Depth(), 0);
}

// --- hand-made BMP files ---

void put16(Bytes& b, size_t at, uint16_t v) {
  // Low byte first, as BMP stores its numbers, whatever the byte order of the machine. The vector
  // must already reach at + 1, since nothing here grows it.
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
// Low byte first again: 0x0000FF00 is written as 00 FF 00 00. Four bytes must already exist from
// `at` on.
void put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// A BMP with a 40-byte information header; `rows` are the file's rows, padded.
Bytes makeBmp(int32_t width, int32_t height, uint16_t bpp, const Bytes& rows, uint32_t offset = 54,
              uint32_t compression = 0) {
  // Room for the rows from the start: growing the vector in the insert below
  // trips a false -Warray-bounds of g++ 12 at -O2.
  Bytes b;
  b.reserve(54 + rows.size());
  // 14 bytes of file header and 40 of information header. Fields not set below, such as the
  // resolution and the palette count, stay 0.
  b.resize(54, 0);
  b[0] = 'B';
  b[1] = 'M';
  put32(b, 2, uint32_t(54 + rows.size()));
  // Written as given and not checked against the real layout, so a test can point it past the end
  // or leave it 0.
  put32(b, 10, offset);
  put32(b, 14, 40);
  // The casts keep the bit pattern of negative sizes: -2 is stored as 0xFFFFFFFE and reads back as
  // -2 from a signed field.
  put32(b, 18, uint32_t(width));
  put32(b, 22, uint32_t(height));
  put16(b, 26, 1);
  put16(b, 28, bpp);
  // In this field 0 is uncompressed, 1 is run-length coding and 3 means that channel masks follow
  // the header.
  put32(b, 30, compression);
  b.insert(b.end(), rows.begin(), rows.end());
  return b;
}

TEST(VBitmapBmp, ThirtyTwoBitPixelsSwapAndBecomeOpaque) {
  TempDir tmp;
  VBitmap b;
  // The file holds blue, green, red and a fourth byte, 0x40. Red and blue change places, and the
  // fourth byte is replaced by 0xFF instead of being taken as alpha.
  ASSERT_TRUE(b.Load(tmp.write("p.bmp", makeBmp(1, 1, 32, {0x10, 0x20, 0x30, 0x40}))));
  EXPECT_EQ(bits(b), (Bytes{0x30, 0x20, 0x10, 0xFF}));
}

TEST(VBitmapBmp, PaddedRowsArePacked) {
  TempDir tmp;
  // 3 pixels wide: 9 bytes per row, padded to 12 in the file.
  const Bytes rows = {1,  2,  3,  4,  5,  6,  7,  8,  9,  0xEE, 0xEE, 0xEE,  // bottom
                      11, 12, 13, 14, 15, 16, 17, 18, 19, 0xEE, 0xEE, 0xEE};
  VBitmap b;
  // The 0xEE filler occurs in no pixel, so padding copied by mistake would show in the result.
  // Packed, the picture is 2 * 9 = 18 bytes.
  ASSERT_TRUE(b.Load(tmp.write("p.bmp", makeBmp(3, 2, 24, rows))));
  EXPECT_EQ(b.BitsSize(), 18u);
  EXPECT_EQ(bits(b), (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7, 13, 12, 11, 16, 15, 14, 19, 18, 17}));
}

TEST(VBitmapBmp, TopDownFilesAreTurnedOver) {
  TempDir tmp;
  const Bytes rows = {1, 2, 3, 0,  // top row in a top-down file
                      4, 5, 6, 0};
  VBitmap b;
  // A negative height marks rows stored from the top down. The buffer still starts with the bottom
  // row, so 4, 5, 6 comes first, swapped to 6, 5, 4, and the height is reported as a positive 2.
  ASSERT_TRUE(b.Load(tmp.write("p.bmp", makeBmp(1, -2, 24, rows))));
  EXPECT_EQ(b.Height(), 2);
  EXPECT_EQ(bits(b), (Bytes{6, 5, 4, 3, 2, 1}));
}

TEST(VBitmapBmp, DataOffsetIsHonouredAndZeroMeansRightAfterTheHeaders) {
  TempDir tmp;
  // Offset 58 is four bytes past the 54 bytes of headers, so AA BB CC 00 must be skipped. Reading
  // right after the headers would give CC BB AA.
  Bytes gap = makeBmp(1, 1, 24, {0xAA, 0xBB, 0xCC, 0, 1, 2, 3, 0}, 58);
  VBitmap b;
  ASSERT_TRUE(b.Load(tmp.write("gap.bmp", gap)));
  EXPECT_EQ(bits(b), (Bytes{3, 2, 1}));
  // An offset of 0 would point at the BM signature itself; it is taken as 54 instead.
  ASSERT_TRUE(b.Load(tmp.write("zero.bmp", makeBmp(1, 1, 24, {1, 2, 3, 0}, 0))));
  EXPECT_EQ(bits(b), (Bytes{3, 2, 1}));
}

TEST(VBitmapBmp, UnsupportedOrForgedHeadersAreRefused) {
  TempDir tmp;
  // A 2 x 2 picture at 24 bits needs two rows of 8 bytes, so 64 bytes are plenty. The small cases
  // are therefore refused for their header fields and not for lack of data.
  const Bytes px(64, 7);
  // The sizes include values that break careless arithmetic. INT32_MIN has no positive counterpart
  // in 32 bits, so it cannot be negated like other top-down heights, and 0x7fffffff times 3 bytes
  // overflows an int. The 1000-row case is modest in size but needs 8000 bytes where 64 are
  // present.
  struct Case {
    const char* what;
    Bytes file;
  } cases[] = {
      {"8-bit palette", makeBmp(2, 2, 8, px)},
      {"16-bit", makeBmp(2, 2, 16, px)},
      {"RLE compressed", makeBmp(2, 2, 24, px, 54, 1)},
      {"bit fields on 24 bits", makeBmp(2, 2, 24, px, 54, 3)},
      {"zero width", makeBmp(0, 2, 24, px)},
      {"negative width", makeBmp(-2, 2, 24, px)},
      {"zero height", makeBmp(2, 0, 24, px)},
      {"huge width", makeBmp(0x7fffffff, 1, 24, px)},
      {"most negative height", makeBmp(1, INT32_MIN, 24, px)},
      {"beyond the size cap", makeBmp(16385, 1, 24, px)},
      {"claims more rows than the file holds", makeBmp(2, 1000, 24, px)},
      {"data offset past the end", makeBmp(2, 2, 24, px, 100000)},
      {"not BM",
       [] {
         // This picture would load as it stands; the one wrong signature byte is the sole reason
         // to refuse it.
         Bytes b = makeBmp(1, 1, 24, {1, 2, 3, 0});
         b[0] = 'X';
         return b;
       }()},
      {"header only",
       [] {
         Bytes b = makeBmp(1, 1, 24, {});
         // Byte 30 lies inside the information header, which runs from 14 to 54, so a reader must
         // check the length before it uses the later fields.
         b.resize(30);
         return b;
       }()},
  };
  for (const Case& c : cases) {
    VBitmap b;
    EXPECT_FALSE(b.Load(tmp.write("bad.bmp", c.file))) << c.what;
    EXPECT_EQ(b.Bits(), nullptr) << c.what;
  }
  // Bit fields with a non-standard channel order are refused, not misread.
  Bytes masks = makeBmp(1, 1, 32, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4}, 66, 3);
  // Three masks of 4 bytes follow the headers at 54, 58 and 62, which is why the pixel offset is
  // 66. The twelve zeros passed as rows reserve their place. Here red is in the lowest byte, where
  // the usual layout has blue.
  put32(masks, 54, 0x000000FF);
  put32(masks, 58, 0x0000FF00);
  put32(masks, 62, 0x00FF0000);
  VBitmap b;
  EXPECT_FALSE(b.Load(tmp.write("masks.bmp", masks)));
}

// --- broken PNG and JPEG files ---

void putBe32(Bytes& b, size_t at, uint32_t v) {
  // High byte first, as PNG stores its numbers. Nothing grows the vector, so four bytes must
  // already exist from `at` on.
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (24 - 8 * i));
}
// Rewrites IHDR's size and fixes its CRC, so only the size is wrong.
Bytes forgePngSize(Bytes png, uint32_t w, uint32_t h) {
  // IHDR's data begins at 16, after the 8-byte signature, a 4-byte length and the 4-byte chunk
  // type. The width comes first and the height follows at 20.
  putBe32(png, 16, w);
  putBe32(png, 20, h);
  // The CRC covers the chunk type and the 13 data bytes, 17 in all from offset 12, and is stored
  // right behind them at 29. It has to be computed after the new size is in place, or the file
  // would be refused for its checksum before its size mattered.
  putBe32(png, 29, uint32_t(crc32(0, png.data() + 12, 17)));
  return png;
}
// Rewrites the frame header's size of a baseline JPEG.
Bytes forgeJpegSize(Bytes jpg, uint16_t w, uint16_t h) {
  // The scan starts behind the two-byte start marker. The bound i + 9 keeps the writes up to i + 8
  // inside the vector. If no frame header is found, the bytes come back unchanged.
  for (size_t i = 2; i + 9 < jpg.size(); ++i) {
    // C0 starts a baseline frame and C2 a progressive one. After the marker come two bytes of
    // length and one of precision, so the height is at i + 5 and the width at i + 7, high byte
    // first.
    if (jpg[i] == 0xFF && (jpg[i + 1] == 0xC0 || jpg[i + 1] == 0xC2)) {
      jpg[i + 5] = uint8_t(h >> 8);
      jpg[i + 6] = uint8_t(h);
      jpg[i + 7] = uint8_t(w >> 8);
      jpg[i + 8] = uint8_t(w);
      break;
    }
  }
  return jpg;
}

TEST(VBitmapBroken, EveryTruncationFails) {
  TempDir tmp;
  const char* files[] = {"rgb24.png",     "rgba32.png", "interlaced.png",  "palette.png", "rgb24.bmp",
                         "rgba32_v5.bmp", "colour.jpg", "progressive.jpg", "grey.jpg"};
  for (const char* f : files) {
    const Bytes whole = readFile(dataPath(f));
    const std::string ext = VUtility::ExtractFileExt(f);
    // Runs from an empty file to one that lacks just its last byte. The whole file is left out
    // because it would load.
    for (size_t len = 0; len < whole.size(); ++len) {
      VBitmap b;
      const bool loaded = b.Load(tmp.write("cut." + ext, Bytes(whole.begin(), whole.begin() + len)));
      EXPECT_FALSE(loaded) << f << " cut to " << len << " bytes";
      EXPECT_EQ(b.Bits(), nullptr);
    }
  }
}

TEST(VBitmapBroken, EveryFlippedByteOfAPngFails) {
  // Only critical chunks remain in these files: any damage breaks a CRC, the
  // signature, a length or the compressed data.
  TempDir tmp;
  for (const char* f : {"rgb24.png", "rgba32.png", "palette.png"}) {
    const Bytes whole = readFile(dataPath(f));
    for (size_t i = 0; i < whole.size(); ++i) {
      Bytes bad = whole;
      // XOR with a non-zero mask changes the byte whatever its value, so no round tests an
      // undamaged file.
      bad[i] ^= 0x5A;
      VBitmap b;
      EXPECT_FALSE(b.Load(tmp.write("flip.png", bad))) << f << " byte " << i;
    }
  }
}

TEST(VBitmapBroken, FlippedBytesNeverBreakTheBitmapInvariants) {
  // JPEG and BMP pixel data carry no checksum: a damaged file may still decode.
  // Whatever comes out must be consistent; sanitizers watch the reads.
  TempDir tmp;
  for (const char* f : {"colour.jpg", "progressive.jpg", "rgba32_v5.bmp", "rgb24.bmp"}) {
    const Bytes whole = readFile(dataPath(f));
    const std::string ext = VUtility::ExtractFileExt(f);
    for (size_t i = 0; i < whole.size(); ++i) {
      // The first mask changes a value by one, which can slip through as a slightly different size
      // or colour. The second inverts the whole byte, turning the FF that starts a JPEG marker
      // into 00.
      for (uint8_t mask : {uint8_t(0x01), uint8_t(0xFF)}) {
        Bytes bad = whole;
        bad[i] ^= mask;
        VBitmap b;
        // Both outcomes are accepted. A picture that loads must have a buffer matching its
        // reported size and depth, and a refused one must leave no buffer.
        if (b.Load(tmp.write("flip." + ext, bad))) {
          EXPECT_TRUE(b.Depth() == 24 || b.Depth() == 32) << f << " byte " << i;
          EXPECT_EQ(b.BitsSize(), size_t(b.Width()) * size_t(b.Height()) * size_t(b.Depth() / 8)) << f << " byte " << i;
        } else {
          EXPECT_EQ(b.Bits(), nullptr);
        }
      }
    }
  }
}

TEST(VBitmapBroken, ForgedSizesAndBadChecksumsAreRefused) {
  TempDir tmp;
  const Bytes png = readFile(dataPath("rgb24.png"));
  const Bytes jpg = readFile(dataPath("colour.jpg"));
  Bytes badCrc = png;
  // Byte 29 is the first of the four CRC bytes, so the header fields stay correct and only the
  // checksum disagrees with them.
  badCrc[29] ^= 1;  // IHDR's CRC
  // The forged PNGs carry a matching CRC, so the checksum cannot be what refuses them. At 3 bytes
  // per pixel 16384 x 16384 would take 805306368 bytes, while 300 x 200 is an ordinary size that
  // the few compressed bytes cannot fill. A width of 2^31 turns negative if it is put into a
  // signed 32-bit integer.
  struct Case {
    const char* what;
    const char* ext;
    Bytes file;
  } cases[] = {
      {"PNG 100000 wide", "png", forgePngSize(png, 100000, 2)},
      {"PNG 16384 x 16384", "png", forgePngSize(png, 16384, 16384)},
      {"PNG 0 high", "png", forgePngSize(png, 3, 0)},
      {"PNG 2^31 wide", "png", forgePngSize(png, 0x80000000u, 2)},
      {"PNG larger than its data", "png", forgePngSize(png, 300, 200)},
      {"PNG with a bad IHDR CRC", "png", badCrc},
      {"JPEG 65000 x 65000", "jpg", forgeJpegSize(jpg, 65000, 65000)},
      {"JPEG 16000 x 16000 from 300 bytes", "jpg", forgeJpegSize(jpg, 16000, 16000)},
      {"JPEG 0 wide", "jpg", forgeJpegSize(jpg, 0, 16)},
      {"empty JPEG", "jpg", Bytes()},
      {"PNG signature only", "png", Bytes(png.begin(), png.begin() + 8)},
  };
  for (const Case& c : cases) {
    VBitmap b;
    EXPECT_FALSE(b.Load(tmp.write(std::string("forged.") + c.ext, c.file))) << c.what;
    EXPECT_EQ(b.Bits(), nullptr) << c.what;
  }
}

TEST(VBitmapBroken, ADirectoryIsNotAnImage) {
  TempDir tmp;
  // The file is written only to get a path inside the temporary folder. It is deleted again, and
  // directories are made from that path.
  const std::string dir = tmp.write("x", {});
  VUtility::DelFile(dir.c_str());
  // The extensions matter: without them the load would be refused for the name alone and no
  // decoder would be tried. On Linux a directory can be opened for reading, and the error comes
  // only with the first read.
  ASSERT_TRUE(VUtility::CreateDir((dir + ".png").c_str()));
  ASSERT_TRUE(VUtility::CreateDir((dir + ".bmp").c_str()));
  VBitmap b;
  EXPECT_FALSE(b.Load(dir + ".png"));
  EXPECT_FALSE(b.Load(dir + ".bmp"));
}

}  // namespace
