/*
 * Turns a horizontal pointer position into a colour read from the skin's bitmap. Press and move
 * both go through pick(), which remembers the colour and reports it as a preview; the release
 * hands the remembered colour to the change event. Keys work out a position and replay it as a
 * pointer tap, so they do no reporting of their own. Without a usable strip picture only the red
 * background is drawn and no colour is reported.
 */
#include "elements/HXRGBHueStrip.h"

#include <algorithm>

#include "elements/HXRGBSkin.h"
#include "ui/HXQuad.h"

HXRGBHueStrip::HXRGBHueStrip(int width, int height, int left, int top, GLWindow* parent) : width_(width) {
  SetCanFocus(false);
  Create(width, height, parent);
  SetPositionLT(left, top);
}

bool HXRGBHueStrip::PickAt(int x, int windowWidth, VRGBA& out) {
  const hxrgb::Skin& skin = hxrgb::GetSkin();
  const VBitmap& bm = skin.spectrumBits;
  const unsigned char* bits = bm.Bits();
  const int bw = bm.Width(), bpp = bm.Depth() / 8;
  if (!skin.spectrumOk || !bits || bw <= 0 || windowWidth <= 0 || (bpp != 3 && bpp != 4)) return false;
  // Hit tests include the right edge (x == width): that is the last column, not
  // one past the row.
  long col = static_cast<long>(x) * bw / windowWidth;
  // With a 50 pixel bitmap in a 200 pixel window, x = 100 reads column 25, and x = 200 gives 50,
  // held to 49.
  if (col < 0) col = 0;
  if (col > bw - 1) col = bw - 1;
  const unsigned char* p = bits + col * bpp;  // first row stored (all rows are alike)
  out = VRGBA{p[0], p[1], p[2], static_cast<unsigned char>(bpp == 4 ? p[3] : 255)};
  return true;
}

void HXRGBHueStrip::OnCreate(GLWindow*, GLCamera*) {
  const float a = GetAspect();
  hxquad::ColorRect(back_, VRGBA{255, 0, 0, 255}, -a, -1.0f, a, 1.0f);
  hxrgb::Skin& skin = hxrgb::GetSkin();
  if (!skin.spectrumOk) return;
  hxquad::Rect(strip_, -a, -1.0f, a, 1.0f, hxquad::Tex(0.0f, 0.0f, skin.spectrum.GetTexU(), skin.spectrum.GetTexV()));
  strip_.AssignTexture(skin.spectrum.GetTexture());
  strip_.SetDrawMode(hxquad::kReplace);
}

void HXRGBHueStrip::OnDraw(GLWindow*, GLCamera*, long) {
  back_.Draw();
  if (hxrgb::GetSkin().spectrumOk) strip_.Draw();
}

void HXRGBHueStrip::pick(int x) {
  VRGBA c;
  // A press that finds no colour leaves pressed_ false, so the moves and the release after it do
  // nothing.
  if (!PickAt(x, width_, c)) return;
  pressed_ = true;
  picked_ = c;
  if (colour_) colour_(c, colourUser_);
}

void HXRGBHueStrip::DragMove(int x) {
  if (pressed_) pick(x);
}

void HXRGBHueStrip::DragRelease() {
  if (!pressed_) return;
  pressed_ = false;
  if (change_) change_(picked_, changeUser_);
}

bool HXRGBHueStrip::KeyStep(Step step, bool down, bool) {
  if (!down) return true;
  const int w = GetSize().x;
  if (w <= 0) return true;
  // The first key starts from the middle: on a 300 pixel strip, Right picks 150 + 3 = 153.
  if (keyX_ < 0) keyX_ = w / 2;
  // At least one pixel, since w / 100 is 0 on a strip narrower than 100 and the keys would not
  // move.
  const int one = std::max(1, w / 100);
  switch (step) {
    case kLess:
      keyX_ -= one;
      break;
    case kMore:
      keyX_ += one;
      break;
    case kPageLess:
      keyX_ -= 10 * one;
      break;
    case kPageMore:
      keyX_ += 10 * one;
      break;
    case kFirst:
      keyX_ = 0;
      break;
    case kLast:
      keyX_ = w - 1;
      break;
  }
  keyX_ = std::min(std::max(keyX_, 0), w - 1);
  const BiInt p(keyX_, GetSize().y / 2);
  hxkeynav::PointerDown(this, p);
  hxkeynav::PointerUp(this, p, false);
  return true;
}
