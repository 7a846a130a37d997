// Helpers shared by the skin tests: the built resource folder, atlases decoded
// through VBitmap and addressed from the top-left like the catalogues, and
// the rectangles of the tag-notation catalogues.
#pragma once

#include <cmath>
#include <cstdlib>
#include <string>

#include "model/XMLString.h"
#include "base/VBitmap.h"

namespace skintest {

inline std::string Res(const std::string& name) {
  return std::string(OXA_RESOURCES_DIR) + name;
}

struct Rect {
  int x = 0, y = 0, x1 = 0, y1 = 0;
  int W() const { return x1 - x; }
  int H() const { return y1 - y; }
  bool Empty() const { return W() <= 0 || H() <= 0; }
};

// Content of the first element called name inside text.
inline std::string Tag(const std::string& text, const char* name) {
  XMLString x;
  x.Assign(text);
  return x.ExtractTAG(name);
}

// The rectangle (x, y, x1, y1) directly inside text; missing numbers read 0.
inline Rect ReadRect(const std::string& text) {
  Rect r;
  r.x = std::atoi(Tag(text, "x").c_str());
  r.y = std::atoi(Tag(text, "y").c_str());
  r.x1 = std::atoi(Tag(text, "x1").c_str());
  r.y1 = std::atoi(Tag(text, "y1").c_str());
  return r;
}

// Reads a whole catalogue file through the program's tag reader.
inline std::string LoadCatalogue(const std::string& name) {
  XMLString x;
  if (!x.Load(Res(name))) return std::string();
  return x.GetXMLString();
}

// Grey level of a pixel as a person sees it over the dark window background.
inline double Grey(const unsigned char* p) {
  const double a = p[3] / 255.0;
  const double back = 38.0;  // the list rows' grey
  const double luma = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
  return luma * a + back * (1.0 - a);
}

class Atlas {
 public:
  bool Load(const std::string& name) { return bmp_.Load(Res(name)) && bmp_.Depth() == 32; }
  int W() const { return bmp_.Width(); }
  int H() const { return bmp_.Height(); }

  // Pixel (x, y) counted from the picture's top-left (rows are stored
  // bottom row first).
  const unsigned char* Px(int x, int y) const { return bmp_.Bits() + (static_cast<size_t>(H() - 1 - y) * W() + x) * 4; }
  // The bitmap's first stored row: the picture's bottom row.
  const unsigned char* FirstStoredRow() const { return bmp_.Bits(); }

  bool Inside(const Rect& r) const { return !r.Empty() && r.x >= 0 && r.y >= 0 && r.x1 <= W() && r.y1 <= H(); }
  int VisiblePixels(const Rect& r) const {
    int n = 0;
    for (int y = r.y; y < r.y1; ++y)
      for (int x = r.x; x < r.x1; ++x) n += Px(x, y)[3] > 16;
    return n;
  }
  double MeanGrey(const Rect& r) const {
    double sum = 0;
    for (int y = r.y; y < r.y1; ++y)
      for (int x = r.x; x < r.x1; ++x) sum += Grey(Px(x, y));
    return sum / (r.W() * r.H());
  }
  // Mean per-pixel grey difference between two equally sized pictures (of
  // this atlas and of other): how far apart they look in grey scale.
  double GreyDistance(const Rect& a, const Atlas& other, const Rect& b) const {
    double sum = 0;
    for (int y = 0; y < a.H(); ++y)
      for (int x = 0; x < a.W(); ++x) sum += std::fabs(Grey(Px(a.x + x, a.y + y)) - Grey(other.Px(b.x + x, b.y + y)));
    return sum / (a.W() * a.H());
  }

 private:
  VBitmap bmp_;
};

// Two states a person must tell apart at a glance, also without colour.
constexpr double kDistinctGrey = 12.0;

}  // namespace skintest
