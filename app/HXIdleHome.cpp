#include "app/HXIdleHome.h"

#include "app/HXKioskLock.h"
#include "app/HXKioskPage.h"
#include "app/HXShell.h"
#include "app/HXWSettings.h"
#include "ui/HXMenu.h"

void hx_idle_go_home() {
  hxshell::WinLock lock;
  // The settings window goes as its cancel button does: nothing is saved.
  hxshell::DestroyAndClear(hxshell::TheShell().settings);
  hx_kiosk_cancel_ask();
  hx_kiosk_page_cancel();
  HXMenu* main = HXMenu::gMain;
  if (main && (HXMenu::gWin || HXMenu::gMenu)) main->OnBack();
}
