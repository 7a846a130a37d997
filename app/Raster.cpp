#include "app/Raster.h"

#include <GL/gl.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "access/AccessBridge.h"
#include "app/HXStage.h"
#include "app/HXStart.h"
#include "app/StartupTrace.h"
#include "gl/GLRelease.h"
#include "gl/GLSurface.h"
#include "gl/GLWinMng.h"
#include "gl/GLWindow.h"

namespace {
// Start-up goes on only once the whole init has run on the display thread:
// the environment turns ready before the screen camera is set up.
std::mutex gInitLock;
std::condition_variable gInitCv;
bool gInitDone = false;
constexpr auto kInitWait = std::chrono::seconds(60);
}  // namespace

void RasterInit(void* window) {
  gEnv.SetWindow(static_cast<GLSurface*>(window));
  gEnv.SetContextCurrent(true);
  // The stage start-up laid the metrics out for (nothing when none was set:
  // the stage is then the whole window at scale 1), and the background
  // picture around a stage that does not fill the window.
  hx_stage_apply_initial();
  gEnv.SetBackdrop(&hx_background_window, nullptr);
  gEnv.SetClearMode(GL_COLOR_BUFFER_BIT);
  gEnv.SetDepthTest(false);
  gEnv.SetClearColor(kStageClear[0] / 255.0f, kStageClear[1] / 255.0f, kStageClear[2] / 255.0f, 1.0f);
  gCam.Position(0.0f, 0.0f, GLCamera::kDistance)->LookAt(0.0f, 0.0f, 0.0f)->UpVector(0.0f, 1.0f, 0.0f);
  gCam.Reset();
  gCam.Setup();
  hx_trace_startup("gl-context");
  hx_background_prepare();  // the shell's picture under every window
  hx_trace_startup("background-loaded");
  {
    std::lock_guard<std::mutex> lock(gInitLock);
    gInitDone = true;
  }
  gInitCv.notify_all();
}

void OnDisplay(void* user, unsigned long seconds, long microseconds) {
  hx_background_draw();
  a11y::FrameDrawn();  // a screen reader's tree follows what changed
}

void RasterEnd(void* window) {
  // Every GL object kept for the whole run goes while the context is current.
  glrelease::ReleaseAll();
  gEnv.SetWindow(nullptr);
}

bool RasterStart(GLSurface* window) {
  raster.SetLink(&OnDisplay, nullptr);
  raster.SetInitEvent(&RasterInit, window);
  raster.SetEndEvent(&RasterEnd, window);
  // The window pass, its free-all, and the posted work, timers and input of
  // every round.
  GLWindow::gWinMng.Attach(raster);
  // An idle stage costs nothing: frames are drawn only when something changed,
  // and the display thread sleeps while nothing happens.
  raster.SetDrawOnDemand(true);
  {
    std::lock_guard<std::mutex> lock(gInitLock);
    gInitDone = false;
  }
  if (!raster.Start()) return false;
  if (!gEnv.WaitEnviroment()) return false;
  std::unique_lock<std::mutex> lock(gInitLock);
  return gInitCv.wait_for(lock, kInitWait, [] { return gInitDone; });
}

void RasterStop() {
  raster.Stop();
}
