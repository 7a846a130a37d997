// HXWWelcome — the start screen over the whole stage: the product logo, three
// choices (START, DEMO, "discover OXA") with their slogans, and our maker's
// mark. A click on a choice records it and closes the window; the shell reads
// the choice in its destroy handler.
#pragma once

#include <atomic>
#include <string>

#include "gl/GLObj.h"
#include "gl/GLTex.h"
#include "gl/GLText.h"
#include "gl/GLWindow.h"

class HXWWelcome : public GLWindow {
 public:
  enum Action { kNone = -1, kStart = 0, kDemo = 1, kDiscover = 2 };

  HXWWelcome(long width, long height, long left, long top, GLWindow* parent);
  ~HXWWelcome() override;

  int GetWelcomeAction() const { return m_action.load(); }
  // The three choices (null until created), for tests.
  GLWindow* GetButton(int action) const;

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;

 private:
  class Button;
  void choose(int action);

  GLTex m_logo, m_maker, m_gray, m_dark;
  GLText m_slogan1, m_slogan2;
  float m_slogan1Y = 0, m_slogan2Y = 0;
  GLObj m_band;
  Button* m_buttons[3] = {nullptr, nullptr, nullptr};
  std::atomic<int> m_action{kNone};
  bool m_ready = false;
};
