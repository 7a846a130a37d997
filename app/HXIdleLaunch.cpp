/*
 * Works out the times and the wake list on the calling thread, then starts the runner in a job on
 * the display thread, which holds its own copies because it runs after this call's references may
 * be gone.
 */
#include "app/HXIdleLaunch.h"

#include <string>

#include "app/CommandLine.h"
#include "app/HXIdleHome.h"
#include "app/HXIdleOptions.h"
#include "app/HXIdlePage.h"
#include "app/HXIdleRunner.h"
#include "gl/GLEnv.h"
#include "gl/GLWinMng.h"
#include "gl/GLWindow.h"
#include "model/SettingsFile.h"
#include "platform/PlatformDpms.h"

void hx_idle_launch(const HXCommandLine& options, const HXSettings& settings) {
  const HXIdleTimes t = hx_idle_times(options, settings);
  const std::string folder = options.backlight;
  hx_idle_watch(hx_idle_wake_sids(settings));
  hx_idle_install_pages();  // the times on a settings page of their own
  GLWindow::gWinMng.After(0, [t, folder] {
    GLEnv* env = GLEnv::GetMainEnv();
    // Both hooks are set before the runner starts scheduling steps.
    hx_idle_set_screen_power([](bool off) { PlatformDpmsSetOff(off); });
    hx_idle_set_home_action(&hx_idle_go_home);
    hx_idle_start(t, folder, env ? env->GetEventManager() : nullptr);
  });
}
