#include "app/RasterMain.h"

#include "app/HXDesktopNotice.h"

#include <cstdio>
#include <string>

#include "model/HXDEF.h"
#include "app/HXStart.h"
#include "app/Raster.h"
#include "app/RasterPrefetch.h"
#include "app/RasterResources.h"
#include "app/RasterStage.h"
#include "model/vglobe.h"
#include "app/StartupTrace.h"
#include "base/VLog.h"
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
void open_shell(VDisplay* display) {
  hx_open(display);
}

}  // namespace

int RasterMain(int argc, char** argv) {
  hx_trace_startup("main");
  std::string error;
  vglobe::Init();
  if (!vglobe::SetPaths(argc > 0 ? argv[0] : nullptr, &error)) return refuse(error + "; not starting");
  // Before any window: an empty stage would hide what is wrong.
  if (!CheckRasterResources(vglobe::gdata, &error)) return refuse(error);
  // The program's log: beside the program in a build tree, in the user's
  // state folder when installed (never in whatever the current folder is).
  vlog::SetFile(vglobe::LogFileFor(vglobe::gprgdir));

  RasterStage stage;
  if (!LoadRasterStage(std::string(vglobe::gdata) + kRasterWindowFile, &stage, &error))
    std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());

  hx_trace_startup("resources-checked");
  // The first screen's pictures decode while the window and its GL context
  // are made (the longest step of start-up).
  hx_prefetch_start(vglobe::gdata, hx_first_screen_pictures());
  struct PrefetchJoin {
    ~PrefetchJoin() { hx_prefetch_stop(); }  // on every way out, the worker is joined
  } prefetchJoin;
  PlatformApp app;
  if (!app.Init(&error)) return refuse(error);
  PlatformApp::InstallSignalHandlers();

  PlatformWindow window;
  if (!window.Create(stage.width, stage.height, kWindowTitle, true, &error)) return refuse(error);

  hx_trace_startup("window-open");
  // The stage is the window's drawing area as the desktop gave it, read once.
  HXDEF::hx_init(window.Width(), window.Height());

  if (!RasterStart(&window)) std::fprintf(stderr, "%s: the display did not become ready; going on\n", kProgram);
  hx_trace_startup("gl-ready");
  // Notices reach the desktop while the window has no focus; a click on one
  // raises it.
  hxdesktop::SetWindow([](void* w) { return static_cast<PlatformWindow*>(w)->HasFocus(); },
                       [](void* w) { static_cast<PlatformWindow*>(w)->Raise(); }, &window);
  open_shell(&raster);
  hx_trace_startup("shell-open");

  app.Run(window);
  hx_close();  // stops the display loop, closes the session, frees the interface
  hxdesktop::SetWindow(nullptr, nullptr, nullptr);

  RasterStop();
  window.Destroy();
  return 0;
}
