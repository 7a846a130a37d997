/*
 * Each setter compares the request with its mirror and, on a difference, updates the mirror and
 * calls GL. GLObj's recording reads these mirrors instead of querying GL, so changing this state
 * directly would falsify records too. Texture writes are numbered separately, for the hashes of
 * recorded draws.
 */
#include "gl/GLG.h"

#include <GL/gl.h>

#include <cstdint>
#include <unordered_map>

#include "gl/GLDrawState.h"

namespace GLG {

unsigned gLTex2D = 0;
bool gLTex2DEnabled = false;
bool gLDepth_test = false;
bool gLNormalize = false;
bool gLScissor_test = false;
float gLTexEnvMode = 8448.0f;  // GL_MODULATE
float gLScaleF[3] = {1.0f, 1.0f, 1.0f};

namespace {
void setFlag(bool& mirror, GLenum cap, bool on) {
  if (mirror == on) return;
  mirror = on;
  if (on)
    glEnable(cap);
  else
    glDisable(cap);
}
}  // namespace

void SetTexture2D(bool on) {
  setFlag(gLTex2DEnabled, GL_TEXTURE_2D, on);
}
void SetDepthTest(bool on) {
  setFlag(gLDepth_test, GL_DEPTH_TEST, on);
}
void SetNormalize(bool on) {
  setFlag(gLNormalize, GL_NORMALIZE, on);
}
void SetScissorTest(bool on) {
  setFlag(gLScissor_test, GL_SCISSOR_TEST, on);
}

void BindTexture2D(unsigned id) {
  if (gLTex2D == id) return;
  gLTex2D = id;
  glBindTexture(GL_TEXTURE_2D, id);
}

void SetTexEnvMode(float mode) {
  if (gLTexEnvMode == mode) return;
  gLTexEnvMode = mode;
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
}

// Makes no GL call: if the context still held other values, later setters would skip calls it
// needs.
void Reset() {
  gLTex2D = 0;
  gLTex2DEnabled = false;
  gLDepth_test = false;
  gLNormalize = false;
  gLScissor_test = false;
  gLTexEnvMode = static_cast<float>(GL_MODULATE);
  gLScaleF[0] = gLScaleF[1] = gLScaleF[2] = 1.0f;
}

}  // namespace GLG

namespace gls {

namespace {
// Display thread only, like every GL call.
std::unordered_map<unsigned, uint64_t>& generations() {
  static std::unordered_map<unsigned, uint64_t> g;
  return g;
}
// Shared by all ids: writing textures 5, 7, 5 from the start leaves 5 at 3 and 7 at 2.
uint64_t gWrites = 0;
}  // namespace

void TextureWritten(unsigned id) {
  if (id) generations()[id] = ++gWrites;
}

uint64_t TextureGeneration(unsigned id) {
  const auto& g = generations();
  const auto it = g.find(id);
  // 0 stands for no noted write, since numbering starts at 1.
  return it == g.end() ? 0 : it->second;
}

}  // namespace gls
