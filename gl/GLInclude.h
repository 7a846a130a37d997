// OpenGL headers for the fixed-function pipeline plus the entry points above 1.1
// that this layer uses (framebuffer objects, separate blend functions).
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
