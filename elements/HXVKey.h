// HXVKey — one key of the on-screen keyboard. A key that sends keys injects a
// key-down on press and a key-up on release through the main environment's
// event manager, exactly where a hardware key arrives, so the focused text
// field handles it. Keys never take the focus themselves. A key acts on the
// press itself rather than on the click, as a hardware key does; keys without
// keys to send (shift, func) act through their owner's click callbacks.
#pragma once

#include <string>

#include "elements/HXVKeyLayout.h"
#include "gl/GLTex.h"
#include "gl/GLText.h"
#include "ui/HXPressable.h"

class GLEventMng;

// One picture of the keyboard atlas: the shared texture, its texture
// rectangle (s left, t bottom, s right, t top) and its size in atlas pixels.
struct HXVKeyPicture {
  unsigned texture = 0;
  float tex[4] = {0, 0, 0, 0};
  int width = 0, height = 0;
};

class HXVKey : public HXPressable {
 public:
  // face and icon are copied; a null icon draws none.
  HXVKey(int width, int height, int left, int top, const HXVKeyPicture* face, const HXVKeyPicture* icon,
         bool sends_keys, const HXVKEYDATA* key, GLWindow* parent);
  ~HXVKey() override;

  void SetKey(const HXVKEYDATA* key);
  void SetShift(bool on) { m_shift = on; }
  // The colour the face shows when the key is not pressed.
  void SetBackColor(const VRGBA* c);
  const HXVKEYDATA& GetKey() const { return m_key; }
  // The caption as drawn (always the shifted character), empty for none.
  std::wstring GetCaption() const;

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;

 protected:
  // Key-down with the press, the matching key-up when it ends.
  void OnPressChanged(bool pressed) override;

 private:
  bool sends() const;

  HXVKeyPicture m_faceInfo, m_iconInfo;
  bool m_hasIcon = false;
  GLTex m_face, m_icon;
  HXVKEYDATA m_key{};
  bool m_sendsKeys;
  bool m_shift = false;
  bool m_keyDown = false;  // a key-down went out and its key-up is owed
  unsigned long m_sentCode = 0;
  wchar_t m_sentChar[2] = {0, 0};
  VRGBA m_back{255, 255, 255, 255};
  GLText m_caption;
  bool m_captionLoaded = false;
  GLEventMng* m_events = nullptr;
};
