// HXReconnectBar — shown while the link is down and the shell reconnects by
// itself: it covers the whole stage with a dark veil, so the interface under
// it stays in sight but dimmed and takes no press, and carries a small bar at
// the top with two lines ("Connection lost — reconnecting…", the time to the
// next try) and a "Login" button, the way back to the login window.
#pragma once

#include <memory>
#include <string>

#include "base/vMutex.h"
#include "gl/GLObj.h"
#include "gl/GLText.h"
#include "gl/GLWindow.h"

class HXButton;

class HXReconnectBar : public GLWindow {
 public:
  typedef void (*LoginEvent)(void* user);

  // Covers a stage of width × height. Display thread or under the window lock.
  HXReconnectBar(int width, int height);
  ~HXReconnectBar() override;

  void SetLoginEvent(LoginEvent fn, void* user) {
    login_ = fn;
    loginUser_ = user;
  }
  // Any thread: the lines are drawn in the next pass.
  void SetLines(const std::wstring& first, const std::wstring& second);
  std::wstring GetFirstLine();
  std::wstring GetSecondLine();
  // Null before the bar is created.
  HXButton* GetLoginButton() const { return loginButton_; }
  // The bar's height in pixels (the veil covers the rest).
  static int BarHeight();

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;

 private:
  static void onLogin(GLWindow*, const GLPointerEvent& e, void* self);

  vMutex lock_;  // the lines
  std::wstring first_, second_;
  GLObj veil_, bar_;
  // Draws `line` centred at y: in the small font when it is wider than the
  // bar, and cut with "…" only when even that is too wide.
  void drawLine(const std::wstring& line, float y);

  GLText text_;
  GLText small_;  // for a line too wide for the bar (a long language or cause)
  bool fontLoaded_ = false, smallLoaded_ = false;
  HXButton* loginButton_ = nullptr;
  LoginEvent login_ = nullptr;
  void* loginUser_ = nullptr;
};
