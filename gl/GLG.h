// GLG — process-wide mirrors of the OpenGL state that every drawing routine
// changes often, so that GL is called only when a value really changes.
// Display thread only (it alone issues GL calls), hence no lock.
//
// The rule for each flag: enable only when the mirror says off, disable only
// when it says on; bind a texture only when the id differs; set the texture
// environment mode only when it differs.
#pragma once

namespace GLG {

extern unsigned gLTex2D;     // texture bound to GL_TEXTURE_2D
extern bool gLTex2DEnabled;  // GL_TEXTURE_2D enabled
extern bool gLDepth_test;    // GL_DEPTH_TEST enabled
extern bool gLNormalize;     // GL_NORMALIZE enabled
extern bool gLScissor_test;  // GL_SCISSOR_TEST enabled
extern float gLTexEnvMode;   // GL_TEXTURE_ENV_MODE (GL_MODULATE at start)
extern float gLScaleF[3];    // last scale applied by a drawable object

// Cached setters.
void SetTexture2D(bool on);
void SetDepthTest(bool on);
void SetNormalize(bool on);
void SetScissorTest(bool on);
void BindTexture2D(unsigned id);
void SetTexEnvMode(float mode);

// Back to the values of a fresh context (a new context starts with every flag
// off, texture 0 and GL_MODULATE); call after binding a new context.
void Reset();

}  // namespace GLG
