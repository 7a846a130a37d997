// HXWElement — one row of a list window: the element's title on a striped
// background, an arrow when the row opens another window, the amber pending bar
// while one of its bindings awaits the server, and the control element of its kind
// as a child window.
//
// Pointer callbacks set on a row (the list's routing) are installed on its
// control element too, so the list hears the pointer whichever of the two it hits.
// A row that opens a window is a stop of the keyboard's focus ring (its control,
// if any, is another): Space or Return opens the window as a click does.
#pragma once

#include <string>

#include "model/HXInterface.h"
#include "base/vMutex.h"
#include "gl/GLObj.h"
#include "gl/GLTex.h"
#include "gl/GLText.h"
#include "ui/HXKeyNav.h"
#include "ui/HXWListElement.h"

class HXWElement : public HXWListElement, public HXKeyControl {
 public:
  typedef void (*ChangeClick)(HXWINDOWDESC* desc, void* user);
  typedef void (*CreatedEvent)(void* user);

  HXWElement(HXLISTELEMENT* listElement, int w, int h, int x, int y, bool secondRow, CreatedEvent created,
             void* createdUser, GLWindow* parent);

  void SetOnChangeClick(ChangeClick fn, void* user);
  void CancelClick() override;

  HXLISTELEMENT* GetListElement() const { return le_; }
  HXWListElement* GetControl() const { return control_; }
  bool GetTitleShown() const { return titleShown_; }
  // The title as drawn (cut with "..." when it would reach the control), and
  // its right edge in the row's pixels.
  const std::wstring& GetShownTitle() const { return shown_; }
  int GetTitleRight() const { return titleRight_; }
  // True while any of the element's bindings has a change awaiting the server.
  bool Pending() const;

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;
  void OnPointerDown(GLWindow* sender, const GLPointerEvent& e) override;
  void OnPointerClick(GLWindow* sender, const GLPointerEvent& e) override;
  // A row that opens a window, or one whose history the keyboard can open
  // (H) when its control takes no focus of its own.
  bool KeyFocusable() override;

  void SetPointerDownEvent(PointerEvent fn, void* user) override;
  void SetPointerUpEvent(PointerEvent fn, void* user) override;
  void SetPointerMoveEvent(PointerEvent fn, void* user) override;

 private:
  template <typename Fn>
  struct Slot {
    Fn fn = nullptr;
    void* user = nullptr;
  };
  void click();
  void forwardTo(GLWindow* w);  // forwarding lock held
  void layoutTitle();

  HXLISTELEMENT* le_;
  GLTex back_, arrow_;
  GLText text_;
  bool fontLoaded_ = false;
  float titleX_ = 0, titleY_ = 0, shadowX_ = 0, shadowY_ = 0;
  HXWListElement* control_ = nullptr;
  bool titleShown_ = true;
  ChangeClick change_ = nullptr;
  void* changeUser_ = nullptr;
  CreatedEvent created_;
  void* createdUser_;
  GLObj pendingBar_;
  vMutex forwardLock_;
  Slot<PointerEvent> down_, up_, move_;
  std::wstring title_;
  std::wstring shown_;  // display thread
  int titleRight_ = 0;
};
