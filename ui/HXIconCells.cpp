#include "ui/HXIconCells.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "base/VBitmap.h"
#include "gl/GLTex.h"
#include "ui/HXMenuLayout.h"

namespace hxicons {
namespace {

using Key = std::pair<std::string, int>;
std::map<Key, std::unique_ptr<GLTex>> gCells;

// The atlas at the densest picture density the skin has (1 when none).
bool loadAtlas(const std::string& path, VBitmap& bitmap, int& density) {
  for (int d = GLTex::PictureDensity(); d > 1; --d) {
    if (bitmap.Load(GLTex::DensityPath(path, d))) {
      density = d;
      return true;
    }
  }
  density = 1;
  return bitmap.Load(path);
}

// Cuts icon `index` out of the decoded atlas into a texture of its own.
std::unique_ptr<GLTex> cut(const VBitmap& atlas, int density, int index, int iconW, int iconH) {
  auto tex = std::make_unique<GLTex>();
  const int bpp = atlas.Depth() / 8;
  if (bpp != 3 && bpp != 4) return tex;
  const int aw = atlas.Width() / density, ah = atlas.Height() / density;
  // Where the cell lies, in parts of the atlas (bottom row first, as the bitmap).
  const hxmenu::Cell c = hxmenu::AtlasCell(index, iconW, iconH, aw, ah, aw, ah);
  const int x0 = int(std::lround(c.s0 * float(aw))) * density;
  const int y0 = int(std::lround(c.t0 * float(ah))) * density;
  const int w = iconW * density, h = iconH * density;
  if (x0 < 0 || y0 < 0 || x0 + w > atlas.Width() || y0 + h > atlas.Height()) return tex;
  std::vector<uint8_t> pixels(size_t(w) * size_t(h) * size_t(bpp));
  const size_t stride = size_t(atlas.Width()) * size_t(bpp);
  for (int row = 0; row < h; ++row)
    std::copy_n(atlas.Bits() + size_t(y0 + row) * stride + size_t(x0) * size_t(bpp), size_t(w) * size_t(bpp),
                pixels.begin() + ptrdiff_t(size_t(row) * size_t(w) * size_t(bpp)));
  tex->LoadPixels(pixels.data(), unsigned(w), unsigned(h), unsigned(bpp), unsigned(density));
  return tex;
}

}  // namespace

Cell Get(const std::string& path, int index, int iconW, int iconH, const std::vector<int>& alsoCut) {
  Cell out;
  if (iconW <= 0 || iconH <= 0) return out;
  auto found = gCells.find(Key(path, index));
  if (found == gCells.end()) {
    VBitmap atlas;
    int density = 1;
    const bool loaded = loadAtlas(path, atlas, density);
    std::vector<int> wanted = alsoCut;
    wanted.push_back(index);
    for (int i : wanted) {
      if (gCells.count(Key(path, i))) continue;
      // A missing atlas leaves empty entries: it is not decoded again at every frame.
      gCells[Key(path, i)] = loaded ? cut(atlas, density, i, iconW, iconH) : std::make_unique<GLTex>();
    }
    found = gCells.find(Key(path, index));
  }
  const GLTex& t = *found->second;
  out.texture = t.GetTexture();
  out.s1 = t.GetTexU();
  out.t1 = t.GetTexV();
  return out;
}

void Release() {
  for (auto& kv : gCells) kv.second->Dispose();
  gCells.clear();
}

}  // namespace hxicons
