/*
 * Measures and draws strings with a font shared through gFontMng. Characters become glyph codes,
 * and codes the font lacks are skipped alike in measuring and drawing. Drawing first places the
 * glyph centres along x, then either reuses one mesh for the whole string (font with a single
 * texture) or draws glyph by glyph. Translations and rotations queued beforehand apply to the next
 * Draw only. The static text scale is shared by all instances, so it has to be set before the Draw
 * it is meant for.
 */
#include "gl/GLText.h"

#include <cstring>
#include <cwchar>

#include "base/VRedraw.h"
#include "gl/GLDrawState.h"
#include "gl/GLEnv.h"
#include "gl/VFont.h"

GLFont GLText::gFontMng;
bool GLText::gScale = false;
float GLText::gScaleV[3] = {1.0f, 1.0f, 1.0f};

namespace {
constexpr float kRadToDeg = 180.0f / 3.1415927f;
// Index arrays are 16-bit: a string mesh holds at most this many glyphs.
constexpr size_t kMaxMeshGlyphs = 65535 / 6;

inline unsigned codeOf(char c) {
  // Through unsigned char, so that byte 0x80 gives 128 and not a huge number where char is signed.
  return static_cast<unsigned char>(c);
}
// The fonts hold the euro sign at code 128 and a few typographic marks in other
// C1 control cells: every wide text drawn or measured finds them there,
// wherever it came from (description, server notice, field, the program).
inline unsigned codeOf(wchar_t c) {
  return c < 0 ? VFont::kNoGlyph : VFont::GlyphForCode(static_cast<unsigned long>(c));
}

// Keeps SetTracking from dividing by zero while the screen height is still 0.
float screenHeightOr1() {
  const unsigned h = GLEnv::MainSize().height;
  return h ? float(h) : 1.0f;
}
}  // namespace

void GLText::SetGScale(float x, float y, float z) {
  // Resetting the factors to 1 here matters even with scaling off: drawCodes divides translations
  // by gScaleV without testing gScale.
  if (x <= 0.0f || y <= 0.0f || z <= 0.0f || (x == 1.0f && y == 1.0f && z == 1.0f)) {
    gScaleV[0] = gScaleV[1] = gScaleV[2] = 1.0f;
    gScale = false;
    return;
  }
  gScaleV[0] = x;
  gScaleV[1] = y;
  gScaleV[2] = z;
  gScale = true;
}

GLText::GLText() = default;

GLText::~GLText() {
  release();
}

void GLText::release() {
  if (font_) gFontMng.ReleaseFont(font_);
  font_ = nullptr;
  // Forgetting the cached string makes the next Draw build its mesh from the new font, even for
  // the same text.
  cachedKind_ = 0;
  cachedNarrow_.clear();
  cachedWide_.clear();
  // The mesh may have adopted the released font's atlas.
  mesh_.Dispose();
}

bool GLText::Load(const char* path, unsigned size, int faceIndex) {
  // The old font goes first, so a failed load leaves no font: sizes are then 0 and Draw shows
  // nothing.
  release();
  font_ = gFontMng.Load(path, size, faceIndex);
  return font_ != nullptr;
}

bool GLText::Loadf(const char* path, float fraction, int faceIndex) {
  const unsigned h = GLEnv::MainSize().height;
  // The size is cut to whole pixels: 0.25 of a height of 810 gives 202.
  return Load(path, static_cast<unsigned>(fraction * float(h)), faceIndex);
}

void GLText::SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  VRedraw::Mark();
  color_.r = r;
  color_.g = g;
  color_.b = b;
  color_.a = a;
}

void GLText::SetColor(const VRGBA* c) {
  if (c) color_ = *c;
}

uint32_t GLText::GetColor() const {
  return uint32_t(color_.r) | uint32_t(color_.g) << 8 | uint32_t(color_.b) << 16 | uint32_t(color_.a) << 24;
}

void GLText::SetTracking(float pixels) {
  if (!GLEnv::GetMainEnv()) return;
  // The screen is 2 scene units high: 2 pixels at a height of 512 are 0.0078125 units, which
  // sizeOf turns back into 2.
  tracking_ = pixels / screenHeightOr1() * 2.0f;
}

void GLText::Translate(float x, float y, float z) {
  transforms_.push_back({false, x, y, z});
}

void GLText::RotateDeg(float x, float y, float z) {
  transforms_.push_back({true, x, y, z});
}

void GLText::Rotate(float x, float y, float z) {
  RotateDeg(x * kRadToDeg, y * kRadToDeg, z * kRadToDeg);
}

// --- measuring ---

template <typename Ch>
int GLText::sizeOf(const Ch* text) const {
  if (!text || !font_) return 0;
  // Tracking is cut to whole pixels once and added for each glyph, the last included: advances 7
  // and 8 with 2 extra give 19.
  const int extra = static_cast<int>(screenHeightOr1() * tracking_ * 0.5f);
  int total = 0;
  for (; *text; ++text) {
    const unsigned code = codeOf(*text);
    if (code >= font_->glyphCount) continue;
    total += font_->advance[code] + extra;
  }
  return total;
}

template <typename Ch>
float GLText::sizefOf(const Ch* text) const {
  if (!text || !font_) return 0.0f;
  float total = 0.0f;
  for (; *text; ++text) {
    const unsigned code = codeOf(*text);
    if (code >= font_->glyphCount) continue;
    // The same sum as the layout width W in drawCodes, so a caller can align text by it.
    total += font_->spacing[code].x + tracking_;
  }
  return total;
}

int GLText::GetStringSize(const wchar_t* text) {
  return sizeOf(text);
}
int GLText::GetStringSize(const char* text) {
  return sizeOf(text);
}
float GLText::GetStringSizef(const wchar_t* text) {
  return sizefOf(text);
}
float GLText::GetStringSizef(const char* text) {
  return sizefOf(text);
}

// --- drawing ---

template <typename Ch>
bool GLText::sameAsCached(const Ch* text, size_t n) const {
  if constexpr (sizeof(Ch) == 1) {
    // The kind is compared too, since a narrow and a wide string are kept in different buffers.
    return cachedKind_ == 1 && cachedNarrow_.size() == n && std::memcmp(cachedNarrow_.data(), text, n) == 0;
  } else {
    return cachedKind_ == 2 && cachedWide_.size() == n && std::wmemcmp(cachedWide_.data(), text, n) == 0;
  }
}

template <typename Ch>
void GLText::remember(const Ch* text, size_t n) {
  if constexpr (sizeof(Ch) == 1) {
    cachedNarrow_.assign(text, n);
    cachedWide_.clear();
    cachedKind_ = 1;
  } else {
    cachedWide_.assign(text, n);
    cachedNarrow_.clear();
    cachedKind_ = 2;
  }
}

void GLText::Draw(const wchar_t* text) {
  if (text && *text) drawCodes(text, std::wcslen(text));
  // Cleared even when there was nothing to draw, or the queued transforms would move the next
  // string.
  transforms_.clear();
}

void GLText::Draw(const char* text) {
  if (text && *text) drawCodes(text, std::strlen(text));
  transforms_.clear();
}

template <typename Ch>
void GLText::drawCodes(const Ch* text, size_t n) {
  if (font_) font_->Revive();  // released when an earlier display loop ended
  if (!font_ || font_->glyphCount == 0) return;
  VFont& f = *font_;
  gFontMng.SelectFont(font_);
  const bool atlas = f.textureCount == 1;

  GLEnv* env = GLEnv::GetMainEnv();
  // Depth testing is switched off only when it is in use and the frame clears both buffers; the
  // same flag switches it back on at the end.
  const bool depthOff = env && env->GetClearMode() == (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT) && GLG::gLDepth_test;
  if (depthOff) gls::DepthTest(false);
  glColor4ub(color_.r, color_.g, color_.b, color_.a);
  gls::Texture2D(true);
  gls::TexEnvMode(static_cast<float>(GL_MODULATE));
  glPushMatrix();
  if (gScale) {
    gls::Normalize(true);
    // Multiplied in only when GLG::gLScaleF does not hold this factor already, so the scale is not
    // applied twice.
    if (GLG::gLScaleF[0] != gScaleV[0] || GLG::gLScaleF[1] != gScaleV[1] || GLG::gLScaleF[2] != gScaleV[2]) {
      GLG::gLScaleF[0] = gScaleV[0];
      GLG::gLScaleF[1] = gScaleV[1];
      GLG::gLScaleF[2] = gScaleV[2];
      glScalef(gScaleV[0], gScaleV[1], gScaleV[2]);
    }
  }

  // Layout in scene units: glyph centres along x, centred on the origin.
  float W = 0.0f;
  // W has to be complete before the first glyph is placed. With spacings 4 and 2 and no tracking W
  // is 6, the first centre is -3 + 2 = -1 and the second -1 + 2 + 1 = 2.
  for (size_t i = 0; i < n; ++i) {
    const unsigned code = codeOf(text[i]);
    if (code < f.glyphCount) W += f.spacing[code].x + tracking_;
  }
  std::vector<std::pair<unsigned, float>> placed;  // (glyph, centre x)
  placed.reserve(n);
  float x = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    const unsigned code = codeOf(text[i]);
    if (code >= f.glyphCount) continue;
    if (placed.empty())
      x = -W / 2.0f + f.spacing[code].x / 2.0f;
    else
      x += f.spacing[placed.back().first].x / 2.0f + f.spacing[code].x / 2.0f + tracking_;
    placed.emplace_back(code, x);
  }

  // The matrix already holds the text scale, which would stretch the translations as well.
  // Dividing first cancels that: a shift of 1 at factor 2 is queued as 0.5 and comes out as 1.
  auto queueTextTransforms = [this](GLObj& obj) {
    for (const vTransform& t : transforms_) {
      if (t.rotation)
        obj.RotateDeg(t.x, t.y, t.z);
      else
        obj.Translate(t.x / gScaleV[0], t.y / gScaleV[1], t.z / gScaleV[2]);
    }
  };

  if (atlas) {
    if (!sameAsCached(text, n)) {
      // Glyphs beyond the limit are left out of the mesh, though the layout has counted their
      // width.
      const size_t glyphs = std::min(placed.size(), kMaxMeshGlyphs);
      std::vector<float> verts;
      verts.reserve(glyphs * 30);
      for (size_t g = 0; g < glyphs; ++g) {
        const unsigned code = placed[g].first;
        const vVertexInfo& vi = f.meshes[code]->GetVertex();
        // Only glyphs of two triangles (6 vertices) are copied; another one leaves a gap, as its
        // place is already taken.
        if (!vi.data || vi.count != 6) continue;
        for (unsigned v = 0; v < 6; ++v) {
          const float* src = vi.data + v * 5;
          // Five floats per vertex in GL_T2F_V3F order: u, v, x, y, z. The glyph's place is baked
          // into x and y, so one draw covers the string.
          verts.insert(verts.end(), {src[0], src[1], src[2] + placed[g].second, src[3] + f.spacing[code].y, src[4]});
        }
      }
      if (verts.empty()) {
        // Disposing disables the mesh, so the draw below does nothing instead of showing the
        // previous string.
        mesh_.Dispose();
      } else {
        mesh_.SetVertexElements(verts.data(), static_cast<unsigned>(verts.size() / 5), GL_TRIANGLES, GL_T2F_V3F);
        // Adopted without ownership: the atlas survives a rebuild or disposal of this mesh. This
        // also enables the mesh again after a Dispose.
        mesh_.AssignTexture(f.textures[0]);
      }
      remember(text, n);
      ++meshBuilds_;
    }
    queueTextTransforms(mesh_);
    mesh_.DrawEnabledNC();
  } else {
    // With several textures the glyphs cannot share a mesh, so each is moved to its place and
    // drawn separately, with the text's transforms queued again for each one.
    for (const auto& pg : placed) {
      GLTex* m = f.meshes[pg.first].get();
      m->Translate(pg.second, f.spacing[pg.first].y, 0.0f);
      queueTextTransforms(*m);
      m->DrawEnabledNC();
    }
  }

  if (gScale) {
    // Back to 1 because glPopMatrix drops the scale, and the next scaled draw must see that it has
    // to apply it.
    GLG::gLScaleF[0] = GLG::gLScaleF[1] = GLG::gLScaleF[2] = 1.0f;
    gls::Normalize(false);
  }
  glPopMatrix();
  if (depthOff) gls::DepthTest(true);
}
