/*
 * Builds and draws the stage-wide veil, the bar with its two lines, and the button that leads back
 * to the login. OnCreate makes the shapes, fonts and button from the stage's size, and OnDraw
 * paints them back to front. The lines are the state shared between threads: SetLines stores them
 * under lock_ and OnDraw takes copies. A press on the button reaches the callback given to
 * SetLoginEvent.
 */
#include "app/HXReconnectBar.h"

#include "base/VTranslate.h"
#include "elements/HXButton.h"
#include "model/HXDEF.h"
#include "model/vglobe.h"
#include "ui/HXQuad.h"

namespace {
constexpr int kButtonWidth = 80;
constexpr int kLineGap = 4;
constexpr int kSideMargin = 6;  // a line keeps this far from the stage's edges
}  // namespace

int HXReconnectBar::BarHeight() {
  // Two text lines, the button and three gaps. With a title height of 20 and a button of 24 this
  // is 48 + 24 + 12 = 84; OnCreate puts the button at 56, which leaves one gap of 4 below it, so
  // the two sums must change together.
  return 2 * (HXDEF::hxwtitle_height + kLineGap) + HXButton::GetButtonHeight() + 3 * kLineGap;
}

HXReconnectBar::HXReconnectBar(int width, int height) {
  Create(width, height, 0x1908 /* GL_RGBA */, false, true, nullptr);
  SetPositionLT(0, 0);
}

HXReconnectBar::~HXReconnectBar() = default;

void HXReconnectBar::SetLines(const std::wstring& first, const std::wstring& second) {
  vMutexLocker lock(lock_);
  first_ = first;
  second_ = second;
}

std::wstring HXReconnectBar::GetFirstLine() {
  vMutexLocker lock(lock_);
  return first_;
}

std::wstring HXReconnectBar::GetSecondLine() {
  vMutexLocker lock(lock_);
  return second_;
}

void HXReconnectBar::OnCreate(GLWindow* sender, GLCamera* cam) {
  GLWindow::OnCreate(sender, cam);
  const BiInt s = GetSize();
  const float a = static_cast<float>(s.x) / static_cast<float>(s.y);
  // The stage's height spans 2 units from 1 at the top to -1, so an 84 pixel bar on a 600 pixel
  // stage ends at 1 - 168 / 600 = 0.72. The veil starts there and does not overlap the bar.
  const float barBottom = 1.0f - 2.0f * static_cast<float>(BarHeight()) / static_cast<float>(s.y);
  hxquad::ColorRect(veil_, VRGBA{0, 0, 0, 150}, -a, -1.0f, a, barBottom);
  hxquad::ColorRect(bar_, VRGBA{36, 40, 48, 235}, -a, barBottom, a, 1.0f);
  const std::string font = std::string(vglobe::gdata) + HXDEF::hxfont;
  fontLoaded_ = text_.Load(font, static_cast<unsigned>(HXDEF::hxwtitle_height));
  smallLoaded_ = small_.Load(font, static_cast<unsigned>(HXDEF::hxwtitle_height * 3 / 4));
  VRGBA white{255, 255, 255, 255};
  text_.SetColor(&white);
  small_.SetColor(&white);
  const int top = 2 * (HXDEF::hxwtitle_height + kLineGap) + 2 * kLineGap;
  loginButton_ = new HXButton(kButtonWidth, (s.x - kButtonWidth) / 2, top, trw("Login").c_str(), this);
  loginButton_->SetPointerClickEvent(&onLogin, this);
}

void HXReconnectBar::OnDraw(GLWindow*, GLCamera*, long) {
  veil_.Draw();
  bar_.Draw();
  if (!fontLoaded_) return;
  std::wstring first, second;
  {
    // Copied so that the lock is not held while text is measured and drawn, and SetLines need not
    // wait for a frame.
    vMutexLocker lock(lock_);
    first = first_;
    second = second_;
  }
  const float H = static_cast<float>(GetSize().y);
  const float line = static_cast<float>(HXDEF::hxwtitle_height + kLineGap);
  // Each line's centre, from the top of the bar down.
  const float y1 = 1.0f - 2.0f * (static_cast<float>(kLineGap) + line * 0.5f) / H;
  const float y2 = y1 - 2.0f * line / H;
  drawLine(first, y1);
  drawLine(second, y2);
}

void HXReconnectBar::drawLine(const std::wstring& line, float y) {
  const int room = GetSize().x - 2 * kSideMargin;
  // Without the small font a line that is too wide stays in the large one, and Fit has to make it
  // suit the room.
  if (text_.GetStringSize(line.c_str()) <= room || !smallLoaded_) {
    text_.Translate(0.0f, y, 0.0f);
    text_.Draw(text_.Fit(line, room));
    return;
  }
  small_.Translate(0.0f, y, 0.0f);
  small_.Draw(small_.Fit(line, room));
}

void HXReconnectBar::onLogin(GLWindow*, const GLPointerEvent& e, void* self) {
  if (!e.IsPrimary()) return;
  HXReconnectBar* bar = static_cast<HXReconnectBar*>(self);
  if (bar->login_) bar->login_(bar->loginUser_);
}
