#include "gl/VFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

#include "gl/FontFallback.h"
#include "gl/GLEnv.h"

uint32_t VFont::DrawnChar(uint32_t c) {
  switch (c) {
    case kEuroCode:
      return 0x20AC;
    case 0x85:
    case 0x92:
    case 0x96:
    case 0x97:
      return kNoChar;
    default:
      return c;
  }
}

bool VFont::UsesAtlas(unsigned sz) {
  return sz <= 64;
}

int VFont::LogicalAdvance(long advance26_6) const {
  if (scale == 1.0f) return int(advance26_6 >> 6);
  return int(std::lround(float(advance26_6) / 64.0f / scale));
}

VFont::~VFont() {
  Free();
}

void VFont::Free() {
  byChar_.clear();
  fallbacks_.clear();
  primary_.reset();
}

void VFont::ReleaseTextures() {
  // The pictures are the atlas's, which the font manager's hook empties.
  released = true;
}

bool VFont::Load(const char* p, unsigned sz, int face) {
  Free();
  failed = false;
  if (!p || !*p || sz == 0) {
    failed = true;
    return false;
  }
  path = p;
  size = sz;
  faceIndex = face;
  refCount = 1;
  float H = 200.0f;
  scale = 1.0f;
  if (GLEnv* env = GLEnv::GetMainEnv()) {
    H = float(env->GetContextSize().height);
    scale = env->GetDrawScale();
    if (H <= 0.0f) {
      failed = true;
      return false;
    }
  }
  stageHeight = unsigned(H);
  // Rasterised at the device's pixels (s x the size), measured in the
  // stage's: the layout stays that of the logical size, the glyphs are sharp.
  pixelSize = scale == 1.0f ? sz : std::max(1u, static_cast<unsigned>(std::lround(float(sz) * scale)));
  primary_ = FontFace::Open(path, face, pixelSize, UsesAtlas(sz) ? 72 : 96);
  if (!primary_ || primary_->GlyphIndex('A') == 0) {
    primary_.reset();
    failed = true;
    return false;
  }
  bold = primary_->IsBold();
  return true;
}

FontFace* VFont::FaceFor(uint32_t c) {
  if (!primary_) return nullptr;
  // Control codes are the skin font's, whatever it draws for them.
  if (c < 0x20 || (c >= 0x7F && c < 0xA0) || primary_->Has(c)) return primary_.get();
  auto it = byChar_.find(c);
  if (it != byChar_.end()) return it->second;
  FontFace* face = primary_.get();
  // A fallback already open that has it, before asking fontconfig.
  for (auto& [key, f] : fallbacks_)
    if (f && f->Has(c) && !(fontfallback::IsEmoji(c) && !f->IsColor())) {
      face = f.get();
      break;
    }
  fontfallback::FontFile file;
  if (face == primary_.get() && fontfallback::Find(c, bold, file)) {
    auto& slot = fallbacks_[{file.path, file.index}];
    if (!slot) {
      slot = FontFace::Open(file.path, file.index, pixelSize, UsesAtlas(size) ? 72 : 96);
      ++faceEpoch;
    }
    if (slot && slot->Has(c)) face = slot.get();
  }
  byChar_.emplace(c, face);
  return face;
}

bool VFont::Draws(uint32_t c) {
  const uint32_t d = DrawnChar(c);
  if (d == kNoChar) return false;
  FontFace* f = FaceFor(d);
  return f && f->Has(d);
}
