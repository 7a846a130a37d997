// HXWinBase — the framed window every window of the interface is drawn with: a
// frame from the window skin (corners and strips top and bottom, two grey side
// lines), a tinted background, a bold title with a one-pixel shadow, an optional
// close mark and an optional picture at the top right. A click in the title bar
// asks the owner to close the window; the owner decides what closing means.
// The keyboard closes it the same way: Escape, or Space on the close mark,
// which is the last stop of the Tab order.
//
// The window skin (atlas and catalogue) is loaded by the first window base that is
// created and shared by every window and widget for the rest of the run.
#pragma once

#include <cstdint>
#include <string>

#include "base/vMutex.h"
#include "gl/GLObj.h"
#include "gl/GLTex.h"
#include "gl/GLText.h"
#include "gl/GLWindow.h"
#include "ui/HXKeyNav.h"
#include "ui/HXWinSkin.h"

class HXWinBase : public GLWindow, public HXKeyScope {
 public:
  typedef void (*CloseRequest)(HXWinBase* window, void* user);
  typedef void (*ReadyEvent)(void* user);

  // Shared window skin.
  static GLTex gWGfx;
  static uint32_t gWGfxData[hxwin::kDataCount];
  static float gWTexData[hxwin::kPartCount * 4];
  // Loads the skin when the atlas has no texture yet (display thread). False when
  // the catalogue could not be read.
  static bool LoadSkin();
  // Texture rectangle of a skin part.
  static const float* SkinTex(hxwin::Part p) { return gWTexData + 4 * p; }
  static const uint32_t* SkinRect(hxwin::Part p) { return gWGfxData + hxwin::DataOffset(p); }

  explicit HXWinBase(GLTex* picture);
  HXWinBase(GLTex* picture, bool showClose);
  HXWinBase(GLTex* picture, ReadyEvent ready, void* user);
  ~HXWinBase() override;

  void SetOnDestroyClick(CloseRequest fn, void* user) {
    close_ = fn;
    closeUser_ = user;
  }
  void SetOnReadyOff(ReadyEvent fn, void* user) {
    ready_ = fn;
    readyUser_ = user;
  }

  // Copies the title (null clears it). align: 0 centre, 1 right, -1 left.
  void SetTitle(const wchar_t* title) { SetTitle(title, -1); }
  void SetTitle(const wchar_t* title, int align);
  std::wstring GetTitle();
  // Room the title leaves free at the bar's ends for keys of the window's own,
  // in pixels from its left and right edges (0: the corners' room alone): it
  // starts after the left one and ends in "…" before the right one.
  void SetTitleInsets(int left, int right);
  void SetBackColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
  // R in the lowest byte.
  uint32_t GetBackColor();
  // (left, top, right, bottom) of the area inside the frame, window pixels.
  GLRect GetClientArea() const;
  int GetTitleBarHeight() const { return titleBar_; }
  void SetShowClose(bool on) { showClose_ = on; }

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnResize(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;
  void OnPointerClick(GLWindow* sender, const GLPointerEvent& e) override;

  // HXKeyScope: Escape and the close mark ask the owner to close, as a click
  // in the title bar does (nothing when the owner set no close request).
  bool KeyEscape() override;
  GLRect KeyCloseRect() override;
  void KeyClose() override;

 protected:
  void callReady() {
    if (ready_) ready_(readyUser_);
  }
  ReadyEvent readyEvent() const { return ready_; }
  void* readyUser() const { return readyUser_; }

 private:
  void init(GLTex* picture);
  void shape();
  void buildBackground(const VRGBA& color);
  void layoutTitle(const std::wstring& title, int align);
  void titleClick(int y);

  GLTex upLeft_, upStrip_, upRight_, downLeft_, downStrip_, downRight_;
  GLObj back_;
  // Opaque: nothing a window covers (the submenu it was opened from) may show
  // through the parts its rows leave bare.
  VRGBA backColor_{30, 30, 30, 255};
  bool backDirty_ = true;  // under backLock_
  vMutex backLock_;
  GLObj sides_;
  GLText titleText_;
  GLTex closeMark_, picture_;
  int titleBar_ = 0;
  bool showClose_ = true;
  float titleX_ = 0, titleY_ = 0, shadowX_ = 0, shadowY_ = 0;  // display thread
  bool hasTitle_ = false;                                      // these four under titleLock_
  std::wstring title_;
  int align_ = -1;
  int insetLeft_ = 0, insetRight_ = 0;
  bool titleDirty_ = false;
  vMutex titleLock_;
  std::wstring drawnTitle_;  // display thread
  bool fontLoaded_ = false;
  bool skinOk_ = false;  // false: the catalogue was unreadable, draw nothing
  CloseRequest close_ = nullptr;
  void* closeUser_ = nullptr;
  ReadyEvent ready_ = nullptr;
  void* readyUser_ = nullptr;
};
