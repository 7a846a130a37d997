// Decode time of a 1024 x 1024 RGBA PNG atlas through VBitmap against a plain
// libpng read loop; the ratio of the two is printed at the end.
//
// The atlas is written with libpng when the benchmark starts, so no file
// ships with it: soft gradients with hard-edged tiles, a mix that compresses
// roughly like a skin atlas.
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/VBitmap.h"

namespace {

constexpr int kSize = 1024;
std::string gAtlasPath;

bool writeAtlas(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, kSize, kSize, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(kSize * 4);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      png_byte* p = &row[x * 4];
      const bool tile = ((x / 64) + (y / 64)) % 3 == 0;
      const double d = std::hypot(x % 128 - 64.0, y % 128 - 64.0);
      p[0] = png_byte(tile ? 40 : (x * 255) / kSize);
      p[1] = png_byte(tile ? 160 : (y * 255) / kSize);
      p[2] = png_byte(128 + 127 * std::sin(d / 9.0));
      p[3] = png_byte(d < 60 ? 255 : (d < 64 ? 128 : 0));
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

// The plain libpng loop: what any program does to read a PNG into memory.
bool plainLibpngRead(const char* path, std::vector<png_byte>& pixels) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  const png_uint_32 h = png_get_image_height(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  pixels.resize(rowBytes * h);
  for (png_uint_32 y = 0; y < h; ++y) png_read_row(png, &pixels[y * rowBytes], nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return true;
}

void BM_VBitmapLoad(benchmark::State& state) {
  for (auto _ : state) {
    VBitmap b;
    if (!b.Load(gAtlasPath)) state.SkipWithError("VBitmap::Load failed");
    benchmark::DoNotOptimize(b.Bits());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kSize * kSize * 4);
}
BENCHMARK(BM_VBitmapLoad)->Unit(benchmark::kMillisecond);

void BM_PlainLibpng(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<png_byte> pixels;
    if (!plainLibpngRead(gAtlasPath.c_str(), pixels)) state.SkipWithError("libpng read failed");
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kSize * kSize * 4);
}
BENCHMARK(BM_PlainLibpng)->Unit(benchmark::kMillisecond);

// Console output as usual, plus each benchmark's CPU time for the ratio (the
// mean when repetitions are asked for). CPU time, because wall time on a
// shared machine measures the neighbours as well.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      const std::string name = r.run_name.function_name;
      if (r.run_type == Run::RT_Iteration && r.iterations > 0 && !means.count(name))
        times[name] = r.GetAdjustedCPUTime();
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "mean") {
        times[name] = r.GetAdjustedCPUTime();
        means.insert(name);
      }
    }
  }
  std::map<std::string, double> times;
  std::set<std::string> means;
};

}  // namespace

int main(int argc, char** argv) {
  char tmpl[] = "/tmp/oxa-atlas-XXXXXX.png";
  const int fd = mkstemps(tmpl, 4);
  if (fd < 0) return 1;
  close(fd);
  gAtlasPath = tmpl;
  if (!writeAtlas(gAtlasPath)) {
    std::fprintf(stderr, "could not write the atlas to %s\n", tmpl);
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto a = reporter.times.find("BM_VBitmapLoad");
  const auto b = reporter.times.find("BM_PlainLibpng");
  if (a != reporter.times.end() && b != reporter.times.end() && b->second > 0)
    std::printf("VBitmap / plain libpng decode CPU time: %.3f\n", a->second / b->second);
  std::remove(gAtlasPath.c_str());
  benchmark::Shutdown();
  return 0;
}
