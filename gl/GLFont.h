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

class GLTex;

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

  // Queries on the selected font; 0 (or null) without a selection or for a code
  // not below the glyph count.
  GLTex* GetCharTexture(unsigned code);
  float GetCharSpaceWidth(unsigned code);
  float GetCharSpaceHeight(unsigned code);
  int GetCharSpaceWidthI(unsigned code);
  BiInt GetCharSize(unsigned code);
  BiVector GetCharSizef(unsigned code);
  int GetCharWidth(unsigned code);
  float GetCharWidthf(unsigned code);
  BiVector GetCharSpace(unsigned code);
  unsigned GetTexturesNumber();
  unsigned GetSelFontSize();
  const char* GetSelFontName();

 private:
  VFont* selectedGlyphs(unsigned code);

  std::recursive_mutex mutex_;
  std::vector<VFont*> fonts_;
  VFont* selected_ = nullptr;
};
