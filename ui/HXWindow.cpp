/*
 * Builds a window from a description: the constructors end in init, which sets the title, creates
 * the window and places it. OnCreate then lays one list of the description's elements over the
 * client area, and OnResize keeps the list fitted to that area. Without a description there is no
 * list, and both events do only the base class's work.
 */
#include "ui/HXWindow.h"

namespace {
constexpr unsigned kRGBA = 0x1908;
}

HXWindow::HXWindow(HXWINDOWDESC* desc, int w, int h, int x, int y, GLTex* picture, GLWindow* parent)
    : HXWinBase(picture), desc_(desc) {
  init(w, h, x, y, parent);
}

HXWindow::HXWindow(HXWINDOWDESC* desc, int w, int h, int x, int y, GLTex* picture, GLWindow* parent, ReadyEvent ready,
                   void* readyUser, ChangeClick changeClick, void* changeUser)
    : HXWinBase(picture, ready, readyUser), change_(changeClick), changeUser_(changeUser), desc_(desc) {
  init(w, h, x, y, parent);
}

void HXWindow::init(int w, int h, int x, int y, GLWindow* parent) {
  if (desc_) SetTitle(desc_->name, -1);
  Create(w, h, kRGBA, false, true, true, parent);
  SetPositionLT(x, y);
}

// Until the list exists the callback is only stored for OnCreate to pass on; afterwards it goes
// straight to the list.
void HXWindow::SetOnChangeClick(ChangeClick fn, void* user) {
  if (list_) {
    list_->SetOnChangeClick(fn, user);
  } else {
    change_ = fn;
    changeUser_ = user;
  }
}

void HXWindow::OnCreate(GLWindow* sender, GLCamera* cam) {
  HXWinBase::OnCreate(sender, cam);
  if (!desc_) return;
  const GLRect c = GetClientArea();
  list_ = new HXWList(desc_, c.right - c.left, c.bottom - c.top, c.left, c.top, this, readyEvent(), readyUser(),
                      change_, changeUser_);
}

void HXWindow::OnResize(GLWindow* sender, GLCamera* cam) {
  HXWinBase::OnResize(sender, cam);
  if (!list_) return;
  const GLRect c = GetClientArea();
  list_->SetSize(c.right - c.left, c.bottom - c.top);
  list_->SetPositionLT(c.left, c.top);
}
