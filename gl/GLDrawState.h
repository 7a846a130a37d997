// Cached state changes for the drawing code of this layer, through the GLG mirrors
// (so OpenGL is touched only when a value really changes). Display thread only.
#pragma once

#include <cstdint>

#include "gl/GLG.h"
#include "gl/GLInclude.h"

namespace gls {

inline void Texture2D(bool on) {
  GLG::SetTexture2D(on);
}
inline void DepthTest(bool on) {
  GLG::SetDepthTest(on);
}
inline void Normalize(bool on) {
  GLG::SetNormalize(on);
}
inline void ScissorTest(bool on) {
  GLG::SetScissorTest(on);
}
inline void BindTexture(unsigned id) {
  GLG::BindTexture2D(id);
}
inline void TexEnvMode(float mode) {
  GLG::SetTexEnvMode(mode);
}

// What a texture holds, as a number that changes with every write into it
// (an upload, a render into an off-screen target, a parameter change): a
// recorded draw (GLObj::BeginRecord) counts it, so that a draw of the same
// mesh with the same texture id but new pixels does not pass for unchanged.
void TextureWritten(unsigned id);
uint64_t TextureGeneration(unsigned id);

// Deleting the bound texture makes GL bind 0: the mirror must follow, or a new
// texture that gets the same id would never be bound.
inline void ForgetTexture(unsigned id) {
  if (GLG::gLTex2D == id) GLG::gLTex2D = 0;
}

}  // namespace gls
