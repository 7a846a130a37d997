// HXVKeyboard — the on-screen keyboard shown under the login window: four rows
// of keys over a background picture, 26 character keys from the current key
// set of "keyboard.xml", shift, func (next key set), space, canc, back, enter
// and the two caret arrows. It never takes the focus: its keys inject key
// events that the focused text field receives.
#pragma once

#include <array>

#include "elements/HXVKey.h"
#include "elements/HXVKeyLayout.h"
#include "gl/GLTex.h"
#include "gl/GLWindow.h"

class HXVKeyboard : public GLWindow {
 public:
  // The pictures of the keyboard atlas, in catalogue order.
  enum Picture {
    kBackground,
    kKey,
    kKeyLarge,
    kKeySpace,
    kIconShift,
    kIconFunc,
    kIconCanc,
    kIconBack,
    kIconEnter,
    kIconRight,
    kIconLeft,
    kPictureCount
  };

  // Class-wide, loaded once per run: the layout on the first construction,
  // the pictures on the first creation (display thread).
  static HXVKeyLayout gLayout;
  static HXVKeyPicture gPictures[kPictureCount];

  HXVKeyboard(int width, int height, int left, int top, GLWindow* parent);
  ~HXVKeyboard() override;

  int GetKeySet() const { return m_set; }
  bool GetShift() const { return m_shiftOn; }
  // For tests and the layout: a character key (0..25) or null before creation.
  HXVKey* GetCharKey(int i) const;
  HXVKey* GetShiftKey() const { return m_shift; }
  HXVKey* GetFuncKey() const { return m_func; }

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;

  // Shift and func act on a click of their key (the primary button or a touch).
  void ToggleShift();
  void NextKeySet();

 private:
  static bool loadPictures();
  static void onShift(GLWindow*, const GLPointerEvent&, void* self);
  static void onFunc(GLWindow*, const GLPointerEvent&, void* self);
  const HXVKEYDATA* charKeyData(int i) const;

  int m_set = 0;
  bool m_shiftOn = false;
  std::array<HXVKey*, HXVKeyLayout::kCharKeys> m_chars{};
  HXVKey* m_shift = nullptr;
  HXVKey* m_func = nullptr;
  HXVKey* m_space = nullptr;
  HXVKey* m_canc = nullptr;
  HXVKey* m_back = nullptr;
  HXVKey* m_enter = nullptr;
  HXVKey* m_left = nullptr;
  HXVKey* m_right = nullptr;
  GLTex m_background;
};
