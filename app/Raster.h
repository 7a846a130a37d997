// The display loop's callbacks, on the display objects of app/RasterObjects.h.
//
// The loop calls RasterInit once on its thread (bind the window,
// GL defaults), OnDisplay every frame after the clear and before the windows
// are drawn (whatever it draws lies under every window), and RasterEnd when
// it stops (unbind the window).
#pragma once

#include "app/RasterObjects.h"

class GLSurface;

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
