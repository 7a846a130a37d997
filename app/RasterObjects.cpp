#include "app/RasterObjects.h"

// Order matters: the environment first, so that the camera takes it as target.
VDisplay raster;
GLEnv gEnv;
GLCamera gCam;
