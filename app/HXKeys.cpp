/*
 * Puts three functions on the event manager that offer a key or wheel event to the hooks in a
 * fixed order and stop at the first that returns true. The idle hooks come before the stage hooks,
 * then Ctrl+Q and Ctrl+W on key down, then the keyboard navigation. The hooks are plain globals
 * without a lock, so they belong to the thread that handles events.
 */
#include "app/HXKeys.h"

#include "base/vMutex.h"
#include "gl/GLEventMng.h"
#include "gl/GLWinMng.h"
#include "gl/GLWindow.h"
#include "platform/PlatformApp.h"
#include "ui/HXKeyNav.h"
#include "ui/HXWinBase.h"

namespace hxkeys {

namespace {

KeyHook gStageDown = nullptr;
KeyHook gStageUp = nullptr;
WheelHook gStageWheel = nullptr;
void* gStageUser = nullptr;
void (*gQuit)() = nullptr;
KeyHook gIdleDown = nullptr;
KeyHook gIdleUp = nullptr;
void* gIdleUser = nullptr;

// Other bits in mods are ignored, while a second modifier among these four rules the shortcut out:
// Ctrl+Shift+Q is not Ctrl+Q.
bool ctrlOnly(long mods) {
  return (mods & (vKEY::vKM_CONTROL | vKEY::vKM_ALT | vKEY::vKM_SUPER | vKEY::vKM_SHIFT)) == vKEY::vKM_CONTROL;
}

// The window a Ctrl+W closes: the topmost one with a close mark.
void closeOpenWindow() {
  vMutexLocker lock(GLWindow::gWinMng.Mutex());
  auto* w = dynamic_cast<HXWinBase*>(hxkeynav::TopScope());
  if (!w) return;
  // An empty rectangle means there is no close mark to act on; the window stays open, yet keyDown
  // still takes the key.
  const GLRect r = w->KeyCloseRect();
  if (r.Width() > 0 && r.Height() > 0) w->KeyClose();
}

bool keyDown(unsigned long code, const char* text, const wchar_t* wtext, long mods, void*) {
  if (gIdleDown && gIdleDown(code, text, wtext, mods, gIdleUser)) return true;
  if (gStageDown && gStageDown(code, text, wtext, mods, gStageUser)) return true;
  if (ctrlOnly(mods) && code == kKeyQ) {
    if (gQuit)
      gQuit();
    else
      PlatformApp::Terminate();
    return true;
  }
  if (ctrlOnly(mods) && code == kKeyW) {
    closeOpenWindow();
    return true;
  }
  return hxkeynav::KeyDown(code, wtext, mods);
}

bool keyUp(unsigned long code, const char* text, const wchar_t* wtext, long mods, void*) {
  if (gIdleUp && gIdleUp(code, text, wtext, mods, gIdleUser)) return true;
  if (gStageUp && gStageUp(code, text, wtext, mods, gStageUser)) return true;
  return hxkeynav::KeyUp(code, wtext, mods);
}

bool wheel(const BiInt& p, long a, float delta, long mods, void*) {
  return gStageWheel && gStageWheel(p, a, delta, mods, gStageUser);
}

}  // namespace

void Install(GLEventMng* events) {
  if (!events) return;
  events->SetKeyDownEvent(&keyDown, nullptr);
  events->SetKeyUpEvent(&keyUp, nullptr);
  events->SetMouseWheelEvent(&wheel, nullptr);
}

// One user pointer serves all three hooks, and a call replaces the whole set, so passing null
// drops the hook set before.
void SetStageHooks(KeyHook keyDown, KeyHook keyUp, WheelHook wheel, void* user) {
  gStageDown = keyDown;
  gStageUp = keyUp;
  gStageWheel = wheel;
  gStageUser = user;
}

void SetIdleHooks(KeyHook keyDown, KeyHook keyUp, void* user) {
  gIdleDown = keyDown;
  gIdleUp = keyUp;
  gIdleUser = user;
}

void SetQuitAction(void (*quit)()) {
  gQuit = quit;
}

}  // namespace hxkeys
