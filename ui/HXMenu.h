// HXMenu — a column of icons: the main menu (centred on the stage; narrows to a
// strip at the left edge with a back button while a window or submenu is open) or
// a submenu (a second column that slides down beside the narrowed main menu).
// On a stage wider than its portrait column the plain main menu spreads its
// icons into a grid (hxmenu::GridFor) that fills the stage, in reading order;
// it turns back into the column before it narrows, and into the grid once it
// has widened again.
//
// An icon opens a window of the interface description, opens a submenu, or sends
// the value 1 to a server parameter (a command icon). One window is open at a time
// (HXMenu::gWin); a row of that window may open a further window, which replaces
// it; closing a window brings back the one that opened it, or the plain menu.
// Windows enter and leave by sliding, or by turning about the vertical axis while
// darkening when the 3-D effect is on (HXDEF::hxwin_fx).
//
// The keyboard: while no window or submenu is open over it, a column holds the
// keyboard (HXKeyScope). Tab, Shift+Tab, Up and Down move a focus ring over its
// icons, Space or Return acts as a click on the focused icon, the page keys,
// Home and End scroll, and Escape in a submenu goes back a level.
//
// Threads: the display thread only. Pointer handlers, keys, timers and drawing
// all run there (gl/GLWinMng.h), so the navigation state has no lock; another
// thread reaches the menu through posted work, or reads it under the window
// lock (waits, tests).
#pragma once

#include <memory>
#include <vector>

#include "model/HXInterface.h"
#include "base/vAnimation.h"
#include "gl/GLTex.h"
#include "gl/GLText.h"
#include "gl/GLWindow.h"
#include "ui/HXKeyNav.h"
#include "ui/HXMenuLayout.h"
#include "ui/HXScroller.h"

class HXMIcon;
class HXMBack;
class HXMSettings;
class HXMStrip;
class HXWindow;
class HXWinBase;

// Where the user is in the menus, by ids of the interface description (-1:
// none): the submenu the main menu opened and the window open (one a row of
// another window may have opened). Ids, not positions, so that a place taken
// on one description can be found again on another.
struct HXMenuPlace {
  int submenuIid = -1;
  int windowIid = -1;
};

class HXMenu : public GLWindow, public HXScroller::Host, public HXKeyScope {
 public:
  static HXMenu* gMain;            // the main menu, or null
  static HXWindow* gWin;           // the open window, or null
  static HXWINDOWDESC* gWinPDesc;  // window to open once the open one has left
  static HXMenu* gMenu;            // the open submenu, or null
  static HXMENUDESC* gMenuDesc;    // submenu to open once the open one has left
  static bool gIconsReady;         // the titles' font loaded (icon pictures: HXIconCells.h)
  static GLText gText;             // keeps the icon title font loaded

  HXMenu(int w, int h, int x, int y, HXMENUDESC* desc, bool isMain);
  ~HXMenu() override;

  HXMENUDESC* GetMenuDesc() const { return desc_; }
  bool IsMain() const { return isMain_; }
  bool TitlesShown() const { return titlesShown_; }
  float IconScale() const { return iconScale_; }
  HXMIcon* GetIcon(size_t i) const { return i < icons_.size() ? icons_[i].get() : nullptr; }
  size_t GetIconCount() const { return icons_.size(); }
  HXMIcon* CurrentIcon() const { return currentIcon_; }
  HXMBack* GetBack() const { return back_; }
  HXMStrip* GetStrip() const { return strip_; }
  // The vertical arithmetic of what is shown: the icons' column, or the
  // grid's rows.
  const hxmenu::Column& Column() const { return column_; }
  // Columns of icons shown now (1: a column).
  int Columns() const { return gridShown_ ? grid_.columns : 1; }
  // Where icon i stands now, window pixels (its cell of the grid, or the
  // column's width); out of the window when scrolled out of view.
  GLRect IconRect(size_t i) const;
  // The icon a press at window pixel p picks now, or -1.
  int IconAtPoint(const BiInt& p) const;
  HXScroller& Scroller() { return scroller_; }
  // The icon the keyboard's ring is on, or -1 (the icon count: the settings
  // button after the last icon).
  int KeyFocus() const { return keyFocus_; }
  // Icons continue past the bottom (top) of the view: the column shows a
  // mark there.
  bool MoreBelow() const;
  bool MoreAbove() const;
  // True while a window or submenu transition or the width change plays.
  bool Animating();
  // Opens what icon i opens, as a click on it would; `instead`, when given,
  // is the window to open in place of the icon's own (one that a row of the
  // icon's window opens). Display thread, once created.
  void SelectIcon(size_t i, HXWINDOWDESC* instead = nullptr);
  // The main menu's place now (what is open, or about to open).
  HXMenuPlace Place() const;
  // The main menu goes back to `place` in its own description, as the user's
  // clicks would: the submenu, then the window from the icon that opens it
  // (or the one above it that a row opened it from). At once when the menu
  // is made, else as soon as it is; a submenu does its part once it is made.
  // A window the description no longer holds leaves the plain menu. The way
  // back to the same place after the stage was laid out anew or the interface
  // was built again. Display thread.
  void Reopen(const HXMenuPlace& place);
  // The index of the icon whose window or submenu is open, or -1.
  int CurrentIconIndex() const;

  void OnBack();
  void OnChangeWindow(HXWINDOWDESC* desc);
  void OnReadyWindowOff();
  void OnWindowClose(HXWinBase* window);

  static void _on_back_static(void* user);
  static void _on_change_window_static(HXWINDOWDESC* desc, void* user);
  static void _on_ready_window_off(void* user);
  static void _on_window_close_static(HXWinBase* window, void* user);
  static void _on_end_anim(vAnimation* a, float x, void* user);

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;
  void OnPointerDown(GLWindow* sender, const GLPointerEvent& e) override;
  void OnPointerUp(GLWindow* sender, const GLPointerEvent& e) override;
  void OnPointerClick(GLWindow* sender, const GLPointerEvent& e) override;
  void OnPointerMove(GLWindow* sender, const GLPointerEvent& e) override;
  bool GetScrolls() const override { return true; }
  void OnMouseWheel(GLWindow* sender, const BiInt& p, long a, float delta, long mods) override;

  // HXKeyScope
  bool KeyActive() override;
  bool KeyEscape() override;
  bool KeyOwn(unsigned long code, bool down, bool repeat, long mods) override;

  // HXScroller::Host
  void ScrollTo(float y) override;
  void ScrollCapture(bool take) override;
  void ScrollDragStarted() override;

 private:
  void press(int x, int y);
  // Icons in the grid (on a wide stage) or in the column, window and scroll
  // limits to match.
  void layOut(bool grid);
  // Icon k's offset in the grid from its place in the column (scene units).
  void gridOffset(int k, float& dx, float& dy) const;
  // The grid turning into the column (p 1 -> 0) or back (0 -> 1): each icon
  // between its cell and its place in the column.
  void morphTo(float p);
  void stopMorph();
  // What narrowing does once the icons stand in the column.
  void narrowColumn();
  int rowOf(int i) const { return i / Columns(); }
  void release(bool touch);
  void click();
  void openWindow(HXWINDOWDESC* desc);
  void windowLeaves(float from, float to);
  void openSubmenu(HXMENUDESC* desc);
  void slideSubmenuOut();
  void narrow();
  // The camera while the column widens back at point p of its animation.
  float widenCamera(float p) const;
  void allIconsUp();
  void releasePressedIcon();
  void onEnd(vAnimation* a, float x);
  void drawWindowTransition();
  void drawKeyRing();
  void drawMoreMarks();
  void keyFocusOn(int i);
  // The settings button as the main column's last Tab stop, or null.
  HXMSettings* settingsStop() const;
  // Where icon i sits now: its middle, window pixels from the top and left.
  int iconMiddle(int i) const;
  int iconCentreX(int i) const;
  float stageOut() const;
  // Icon i of this menu, and then `window` in the submenu it opens once that
  // is made (-1: nothing to do there).
  void reopenAt(int i, int subIcon, HXWINDOWDESC* window);
  static void resetNavigation();

  std::vector<std::unique_ptr<HXMIcon>> icons_;
  HXMENUDESC* desc_;
  GLCamera* camera_ = nullptr;
  bool clickPressed_ = false;  // a press that may still become a click
  hxmenu::Column column_;
  HXScroller scroller_;
  int height_, width_, restX_, restY_;
  float iconScale_ = 1.0f;
  bool isMain_;
  bool titlesShown_ = true;
  bool narrowed_ = false;    // narrowed to the strip, or narrowing
  hxmenu::Grid grid_;        // the main menu's grid (columns 1: none)
  bool gridShown_ = false;   // the icons stand in the grid now
  vAnimation morph_;         // between the grid and the column
  float morphShift_ = 0.0f;  // the grid's camera against the column's
  float morphGridY_ = 0.0f;  // the grid's camera once the morph has come back
  bool morphToGrid_ = false;
  // The plain menu's scroll when it narrowed, and the strip's when it began
  // to widen again: the way back ends where the user left the plain menu.
  float plainCameraY_ = 0.0f;
  float widenFromY_ = 0.0f;
  vAnimation width_anim_, winIn_, winOut_, slide_;
  HXMIcon* pressedIcon_ = nullptr;
  HXMIcon* currentIcon_ = nullptr;
  HXMBack* back_ = nullptr;
  HXMStrip* strip_ = nullptr;
  GLTex* winPicture_ = nullptr;
  int keyFocus_ = -1;
  int keyPressed_ = -1;  // the icon Space or Return pressed
  unsigned long keyPressCode_ = 0;
  GLObj ring_;
  GLObj more_;
  bool made_ = false;           // OnCreate has made the icons
  bool reopenPending_ = false;  // Reopen came before the icons
  HXMenuPlace reopenPlace_;
  int selectWhenMade_ = -1;  // a submenu: the icon to select once made
  HXWINDOWDESC* selectWindow_ = nullptr;
  HXWINDOWDESC* openInstead_ = nullptr;  // the window the next icon click opens
};
