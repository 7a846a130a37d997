#include "app/RasterMain.h"

#include "app/HXHistory.h"
#include "base/VTranslate.h"

#include <cmath>
#include <malloc.h>

#include "app/HXAccess.h"
#include "app/HXDesktopNotice.h"

#include <cstdio>
#include <string>

#include "model/HXDEF.h"
#include "app/CommandLine.h"
#include "app/HXStage.h"
#include "app/HXStagePlace.h"
#include "app/HXScreenApply.h"
#include "app/HXIdleLaunch.h"
#include "app/HXIdleRunner.h"
#include "app/HXKeys.h"
#include "app/HXKioskLock.h"
#include "app/HXKioskStart.h"
#include "app/HXStart.h"
#include "app/Raster.h"
#include "app/RasterPrefetch.h"
#include "app/RasterResources.h"
#include "app/RasterStage.h"
#include "model/SettingsFile.h"
#include "model/vglobe.h"
#include "app/StartupTrace.h"
#include "base/VLog.h"
#include "platform/PlatformApp.h"
#include "platform/PlatformIcon.h"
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
  // A fixed threshold: blocks of 128 KiB and more (decoded pictures, atlas
  // and font buffers of start-up) get pages of their own, given back when
  // freed. glibc's default raises the threshold after the first such free,
  // and the start-up's big temporary buffers then stay in the heaps as
  // resident memory for the rest of the run.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  std::string error;
  // Options come first: --help, --version and a mistyped option never need
  // a display.
  // The shell's texts (--help among them) in the user's language.
  vtranslate::Init();
  HXCommandLine options;
  switch (hx_parse_command_line(argc, argv, &options, &error)) {
    case HXCommandLineResult::kExitUsage:
      std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
      return 2;
    case HXCommandLineResult::kExitOk:
      std::fputs(options.help ? hx_usage_text(kProgram).c_str() : hx_version_text(kProgram).c_str(), stdout);
      return 0;
    case HXCommandLineResult::kRun:
      break;
  }
  // Before the first thread starts (the log's writer, the picture prefetch):
  // every thread inherits the blocked signals, so only the watch's thread
  // takes them, and SIGTERM, SIGINT or SIGHUP end the run like closing the
  // window.
  PlatformSignalWatch signals;
  hx_set_command_line(options);
  vglobe::Init();
  if (!vglobe::SetPaths(argc > 0 ? argv[0] : nullptr, &error)) return refuse(error + "; not starting");
  if (!options.configDir.empty() && !vglobe::UseConfigDir(options.configDir, &error))
    return refuse(error + "; not starting");
  if (const int status = hx_kiosk_start(options, vglobe::gwork); status >= 0) return status;
  hx_set_command_line(options);
  // Before any window: an empty stage would hide what is wrong.
  if (!CheckRasterResources(vglobe::gdata, &error)) return refuse(error);
  // The program's log: beside the program in a build tree, in the user's
  // state folder when installed (never in whatever the current folder is),
  // or in the folder --config-dir names.
  vlog::SetFile(vglobe::LogFile());
  // What the panel sees is kept beside its log, until the run has ended.
  const std::string logFile = vglobe::LogFile();
  hxhistory::Start(logFile.substr(0, logFile.rfind('/') + 1));
  struct HistoryStop {
    ~HistoryStop() { hxhistory::Stop(); }
  } historyStop;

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

  // The window's size, place, scale and full-screen state: the command line,
  // then what the settings remember, then the window resource, then 320 x 480
  // at the scale. Without a remembered place the window system places it.
  HXSettings settings;
  hx_read_settings(std::string(vglobe::gwork) + kSettingsFileName, settings);  // missing: the defaults
  // A saved "wall" distance, or kiosk mode, sizes what follows the screen
  // for a wall panel (an explicit --scale or a saved scale still wins).
  if (settings.wall_distance || options.kiosk) hx_stage_set_wall_distance(true);
  const float follow = hx_follow_screen_scale(PlatformWindow::PrimaryMonitorScale(),
                                              PlatformWindow::PrimaryMonitorDpi(), hx_stage_wall_distance());
  const float scale = hx_stage_scale_for(options.scale, settings.scale_percent, follow);
  const PlatformWindowPlace place = hx_window_place(options, settings, stage, scale);

  PlatformWindow window;
  if (!window.Create(place.width, place.height, kWindowTitle, false, &error)) return refuse(error);
  window.ApplyPlace(place);
  window.Show();

  // The program's own icon; without it the desktop's default shows.
  if (!platform_set_window_icon(window, vglobe::gdata, &error)) vlog::Write(vlog::Severity::Warning, "shell", error);
  hx_trace_startup("window-open");
  // The stage is laid out for the window's drawing area as the desktop gave
  // it, and again whenever its size settles on another one.
  const GLStageGeometry g = hx_stage_attach(&window, options.scale, settings.scale_percent);
  hx_apply_wall_minimums(PlatformWindow::PrimaryMonitorDpi(), hx_stage_wall_distance(),
                         options.scale > 0.0f || settings.scale_percent > 0, g.scale);
  if (g.Valid())
    HXDEF::hx_init(g.logicalWidth, g.logicalHeight);
  else
    HXDEF::hx_init(window.Width(), window.Height());

  if (!RasterStart(&window)) std::fprintf(stderr, "%s: the display did not become ready; going on\n", kProgram);
  hx_trace_startup("gl-ready");
  hx_set_screen_apply(&hx_stage_apply_settings);  // the settings window's scale and full-screen choices
  // Notices reach the desktop while the window has no focus; a click on one
  // raises it.
  hxdesktop::SetWindow([](void* w) { return static_cast<PlatformWindow*>(w)->HasFocus(); },
                       [](void* w) { static_cast<PlatformWindow*>(w)->Raise(); }, &window);
  // In kiosk mode quitting, closing the window and the settings ask for the PIN.
  hx_kiosk_attach(&window, options.kiosk, vglobe::gwork);
  open_shell(&raster);
  hx_idle_launch(options, settings);  // dim, clock, screen off when nobody is near
  hx_trace_startup("shell-open");
  hx_access_start(&window);  // screen readers: nothing happens until one listens

  app.Run(window);
  hx_idle_stop();
  hx_access_stop();
  hx_stage_detach();  // the window's place is saved before the I/O thread is stopped
  hx_close();         // stops the display loop, closes the session, frees the interface
  hxdesktop::SetWindow(nullptr, nullptr, nullptr);

  RasterStop();
  window.Destroy();
  return 0;
}
