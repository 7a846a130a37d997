// The display objects of the shell and the display loop's callbacks.
//
// raster (the display loop), gEnv (the screen environment, which becomes
// GLEnv::gGLEnv) and gCam (the screen camera, GLCamera::gCam) live for the
// whole run. The loop calls RasterInit once on its thread (bind the window,
// GL defaults), OnDisplay every frame after the clear and before the windows
// are drawn (whatever it draws lies under every window), and RasterEnd when
// it stops (unbind the window).
#pragma once

#include "gl/GLCamera.h"
#include "gl/GLEnv.h"
#include "gl/VDisplay.h"

class GLSurface;

extern VDisplay raster;
extern GLEnv gEnv;
extern GLCamera gCam;

// The stage's clear colour, 0-255 (the dark backdrop under every window).
constexpr unsigned char kStageClear[3] = {24, 26, 31};

void RasterInit(void* window);
void OnDisplay(void* user, unsigned long seconds, long microseconds);
void RasterEnd(void* window);

// Registers the callbacks with `raster` (window as the init and end events'
// user value), starts the display thread and waits until the GL environment
// is ready. False when the loop could not start or the environment never
// became ready.
bool RasterStart(GLSurface* window);
// Stops the display loop: the windows are freed and the window unbound.
void RasterStop();
