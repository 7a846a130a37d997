// HXWindow — a window of the interface description: the framed window base with
// the description's name as its title and the list of its elements in the client
// area.
#pragma once

#include "model/HXInterface.h"
#include "ui/HXWList.h"
#include "ui/HXWinBase.h"

class HXWindow : public HXWinBase {
 public:
  typedef HXWList::ChangeClick ChangeClick;

  HXWindow(HXWINDOWDESC* desc, int w, int h, int x, int y, GLTex* picture, GLWindow* parent);
  HXWindow(HXWINDOWDESC* desc, int w, int h, int x, int y, GLTex* picture, GLWindow* parent, ReadyEvent ready,
           void* readyUser, ChangeClick changeClick, void* changeUser);

  void SetOnChangeClick(ChangeClick fn, void* user);
  // The window whose row opens this one, or null.
  HXWINDOWDESC* GetRHWParent() const { return desc_ ? desc_->parent : nullptr; }
  HXWINDOWDESC* GetDesc() const { return desc_; }
  HXWList* GetList() const { return list_; }

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnResize(GLWindow* sender, GLCamera* cam) override;

 private:
  void init(int w, int h, int x, int y, GLWindow* parent);

  ChangeClick change_ = nullptr;
  void* changeUser_ = nullptr;
  HXWList* list_ = nullptr;
  HXWINDOWDESC* desc_;
};
