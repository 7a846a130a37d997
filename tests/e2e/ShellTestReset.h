// Between tests that run the program core in one process: back to a fresh
// start (no session, no windows, no tree, no version seen). It waits, with a
// bound, for what the program does by itself (the display pass deleting the
// windows, workers and queued saves ending), then puts the shell back in its
// start state.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "app/HXIOWorker.h"
#include "app/HXKeyring.h"
#include "app/HXSession.h"
#include "app/HXShell.h"
#include "gl/GLWinMng.h"
#include "gl/GLWindow.h"
#include "model/vglobe.h"
#include "support/Waits.h"

namespace shelltest {

constexpr std::chrono::milliseconds kResetLimit{20000};

// Destroys every top-level window and waits until all windows registered now
// are deleted; false when some outlived the limit.
inline bool DestroyAllWindows() {
  std::vector<uint64_t> ids;
  {
    hxshell::WinLock lock;
    for (GLWindow* w : GLWindow::GetWindowsArray()) {
      ids.push_back(w->Id());
      if (!w->GetParent()) w->Destroy();
    }
  }
  return testwait::Eventually(
      [&] {
        hxshell::WinLock lock;
        for (uint64_t id : ids)
          if (hxshell::FindWindow(id)) return false;
        return true;
      },
      kResetLimit, std::chrono::milliseconds(10));
}

inline void ShellTestReset() {
  hxshell::Shell& shell = hxshell::TheShell();
  shell.net.Close();
  DestroyAllWindows();
  // A logout worker may still be finishing; what it posted runs in the next pass.
  hxshell::JoinWorkers(static_cast<int>(kResetLimit.count()));
  hxio::Drain(static_cast<int>(kResetLimit.count()));       // the files the closed windows saved
  hxkeyring::Drain(static_cast<int>(kResetLimit.count()));  // and then their passwords
  testwait::Eventually([] { return GLWindow::gWinMng.PostedCount() == 0; }, kResetLimit, std::chrono::milliseconds(10));
  DestroyAllWindows();
  hx_interface_requested(false);
  vglobe::gdemo = false;
  shell.Restart();
}

}  // namespace shelltest
