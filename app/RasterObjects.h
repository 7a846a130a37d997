// The display objects of the shell, which live for the whole run: raster
// (the display loop), gEnv (the screen environment, which becomes
// GLEnv::gGLEnv) and gCam (the screen camera, GLCamera::gCam). The loop's
// callbacks are in app/Raster.h.
#pragma once

#include "gl/GLCamera.h"
#include "gl/GLEnv.h"
#include "gl/VDisplay.h"

extern VDisplay raster;
extern GLEnv gEnv;
extern GLCamera gCam;

// The stage's clear colour, 0-255 (the dark backdrop under every window).
constexpr unsigned char kStageClear[3] = {24, 26, 31};
