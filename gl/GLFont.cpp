#include "gl/GLFont.h"

#include <algorithm>
#include <string>

#include "gl/GLEnv.h"
#include "gl/GLRelease.h"
#include "gl/GlyphAtlas.h"

GLFont::~GLFont() {
  ReleaseAll();
}

// The path is compared as text, and stage height and scale must be equal too. Once either changes,
// older entries stop matching: Load then adds another entry for the same file, and the old one
// stays until it is released. Without a main environment the lookup uses height 200 and scale 1.
VFont* GLFont::GetFont(const char* path, unsigned size, int faceIndex) {
  if (!path) return nullptr;
  // A font is shared only with texts on the same stage: its glyphs are in
  // scene units of the stage's height, rasterised at the stage's scale.
  unsigned stageHeight = 200;
  float scale = 1.0f;
  if (GLEnv* env = GLEnv::GetMainEnv()) {
    stageHeight = env->GetContextSize().height;
    scale = env->GetDrawScale();
  }
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (VFont* f : fonts_)
    if (f->size == size && f->faceIndex == faceIndex && f->path == path && f->stageHeight == stageHeight &&
        f->scale == scale)
      return f;
  return nullptr;
}

VFont* GLFont::Load(const char* path, unsigned size, int faceIndex) {
  if (!path || !*path || size == 0) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The glyph textures go while the context is current; the fonts stay and
  // load again when next selected.
  glrelease::Register(this, [this] {
    std::lock_guard<std::recursive_mutex> l(mutex_);
    for (VFont* f : fonts_) f->ReleaseTextures();
    GlyphAtlas::Get().ReleaseAll();
  });
  if (VFont* f = GetFont(path, size, faceIndex)) {
    ++f->refCount;
    return f;
  }
  auto* f = new VFont();
  if (!f->Load(path, size, faceIndex)) {
    delete f;
    return nullptr;
  }
  fonts_.push_back(f);
  return f;
}

// The pointer is searched for before it is read, so a font not in the list is ignored. A count of
// 2 drops to 1 and the font stays; the next release reaches 0 and deletes it.
void GLFont::ReleaseFont(VFont* font) {
  if (!font) return;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto it = std::find(fonts_.begin(), fonts_.end(), font);
  if (it == fonts_.end()) return;
  if (--font->refCount > 0) return;
  fonts_.erase(it);
  if (selected_ == font) selected_ = nullptr;
  delete font;
}

void GLFont::ReleaseAll() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (VFont* f : fonts_) delete f;
  fonts_.clear();
  // No text is left to draw the glyphs: their pages go too (with a context current).
  if (glrelease::ContextCurrent()) GlyphAtlas::Get().ReleaseAll();
  selected_ = nullptr;
}

// A refused font, null included, leaves the previous selection in place. Selecting adds no
// reference.
bool GLFont::SelectFont(VFont* font) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!font || std::find(fonts_.begin(), fonts_.end(), font) == fonts_.end()) return false;
  selected_ = font;
  return true;
}

VFont* GLFont::GetSelected() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return selected_;
}

size_t GLFont::FontCount() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return fonts_.size();
}

unsigned GLFont::GetSelFontSize() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return selected_ ? selected_->size : 0;
}

// Points into the font's own path, so it is good only until that font is deleted; the lock ends
// with the call.
const char* GLFont::GetSelFontName() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return selected_ ? selected_->path.c_str() : nullptr;
}
