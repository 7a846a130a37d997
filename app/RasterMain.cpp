#include "app/RasterMain.h"

#include <cstdio>
#include <string>

#include "app/model/HXDEF.h"
#include "app/HXStart.h"
#include "app/Raster.h"
#include "app/RasterStage.h"
#include "app/model/vglobe.h"
#include "platform/PlatformApp.h"
#include "platform/PlatformWindow.h"

namespace {

const char* const kProgram = "oxa-remote";
const char* const kWindowTitle = "oxa remote";

int refuse(const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", kProgram, why.c_str());
  return 1;
}

// The shell's start decision (welcome window, automatic login or the login
// window) is called here, on the main thread, once the GL environment is
// ready.
void open_shell(VDisplay* display) { hx_open(display); }

}  // namespace

int RasterMain(int argc, char** argv) {
  std::string error;
  vglobe::Init();
  if (!vglobe::SetPaths(argc > 0 ? argv[0] : nullptr, &error))
    return refuse(error + "; not starting");

  RasterStage stage;
  if (!LoadRasterStage(std::string(vglobe::gdata) + kRasterWindowFile, &stage, &error))
    std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());

  PlatformApp app;
  if (!app.Init(&error)) return refuse(error);
  PlatformApp::InstallSignalHandlers();

  PlatformWindow window;
  if (!window.Create(stage.width, stage.height, kWindowTitle, true, &error)) return refuse(error);

  // The stage is the window's drawing area as the desktop gave it, read once.
  HXDEF::hx_init(window.Width(), window.Height());

  if (!RasterStart(&window))
    std::fprintf(stderr, "%s: the display did not become ready; going on\n", kProgram);
  open_shell(&raster);

  app.Run(window);
  hx_close();  // stops the display loop, closes the session, frees the interface

  RasterStop();
  window.Destroy();
  return 0;
}
