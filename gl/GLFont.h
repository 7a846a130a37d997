// GLFont — the font manager (one instance: GLText::gFontMng). A font file at a
// size and face is loaded once and shared between every text that asks for it,
// with a reference count; the last release frees its textures.
//
// Display thread only (fonts create and delete textures); the list itself is
// guarded so that a stray query from another thread cannot corrupt it.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "gl/GLTypes.h"
#include "gl/VFont.h"

class GLFont {
 public:
  GLFont() = default;
  ~GLFont();
  GLFont(const GLFont&) = delete;
  GLFont& operator=(const GLFont&) = delete;

  // A counted reference to the font, loading it when needed; null for a null or
  // empty path, a size of 0 or a font that cannot be loaded.
  VFont* Load(const char* path, unsigned size, int faceIndex = 0);
  void ReleaseFont(VFont* font);
  void ReleaseAll();
  bool SelectFont(VFont* font);
  VFont* GetSelected();
  // Lookup without counting.
  VFont* GetFont(const char* path, unsigned size, int faceIndex = 0);
  size_t FontCount();

  unsigned GetSelFontSize();
  const char* GetSelFontName();

 private:
  std::recursive_mutex mutex_;
  std::vector<VFont*> fonts_;
  VFont* selected_ = nullptr;
};
