/*
 * Lays out the on-screen keys and keeps the shift state and the current key set for them. The
 * first construction loads the shared layout, and OnCreate loads the shared pictures and then
 * creates the keys from both. After that the keys send their own events; a click on shift or func
 * comes back through a static callback, which pushes the new state or key data into the character
 * keys.
 */
#include "elements/HXVKeyboard.h"

#include <atomic>
#include <cstdlib>

#include "model/HXDEF.h"
#include "model/XMLString.h"
#include "model/vglobe.h"
#include "gl/GLRelease.h"
#include "gl/GLEnv.h"
#include "ui/HXQuad.h"
#include "ui/HXWinSkin.h"

HXVKeyLayout HXVKeyboard::gLayout;
HXVKeyPicture HXVKeyboard::gPictures[HXVKeyboard::kPictureCount];

namespace {

std::atomic<bool> gLayoutLoaded{false};
bool gPicturesLoaded = false;  // display thread only
GLTex gKeyGfx;                 // the keyboard atlas, kept for the whole run

const char* const kPictureTags[HXVKeyboard::kPictureCount] = {"background", "key",        "key_large", "key_space",
                                                              "icon_shift", "icon_func",  "icon_canc", "icon_backspace",
                                                              "icon_enter", "icon_right", "icon_left"};

const VRGBA kWhite{255, 255, 255, 255};
const VRGBA kShiftOn{197, 216, 255, 255};

uint32_t num(XMLString& x, const char* tag) {
  return static_cast<uint32_t>(std::strtoul(x.ExtractTAG(tag).c_str(), nullptr, 10));
}

}  // namespace

bool HXVKeyboard::loadPictures() {
  // One attempt counts as loaded even when it fails, so a later keyboard gets the same false
  // answer instead of reading the files again.
  if (gPicturesLoaded) return gKeyGfx.GetTexture() != 0;
  gPicturesLoaded = true;
  // The catalogue and the atlas switch together, because the catalogue's pixel coordinates belong
  // to one atlas.
  const bool big = GLEnv::MainSize().width > 640;
  const std::string dir = vglobe::gdata;
  XMLString cat;
  if (!cat.Load(dir + (big ? "keyboard_gfx_big.xml" : "keyboard_gfx.xml"))) return false;
  if (!gKeyGfx.Load(dir + (big ? "keyboard_big.vpg" : "keyboard.vpg"))) return false;
  // The callback clears the flag along with the texture, so the next OnCreate loads the atlas
  // again and renews the texture number in every picture.
  glrelease::Register(&gKeyGfx, [] { gKeyGfx.Dispose(), gPicturesLoaded = false; });
  XMLString all;
  all.Assign(cat.ExtractTAG("gfx_elements"));
  for (int i = 0; i < kPictureCount; ++i) {
    XMLString part;
    part.Assign(all.ExtractTAG(kPictureTags[i]));
    uint32_t r[4] = {num(part, "x"), num(part, "y"), num(part, "x1"), num(part, "y1")};
    HXVKeyPicture& p = gPictures[i];
    p.texture = gKeyGfx.GetTexture();
    hxwin::TexRect(r, gKeyGfx.GetTextureWidth(), gKeyGfx.GetTextureHeight(), gKeyGfx.GetBitmapHeight(), p.tex);
    // The catalogue gives corners, not sizes: x 10 and x1 58 make a width of 48. Casting before
    // subtracting keeps reversed corners from wrapping around as unsigned.
    p.width = static_cast<int>(r[2]) - static_cast<int>(r[0]);
    p.height = static_cast<int>(r[3]) - static_cast<int>(r[1]);
  }
  return true;
}

HXVKeyboard::HXVKeyboard(int width, int height, int left, int top, GLWindow* parent) {
  bool expected = false;
  // The exchange succeeds for one caller only, so the file is read once, before Create, and a
  // failed read is not retried.
  if (gLayoutLoaded.compare_exchange_strong(expected, true))
    HXVKeyLayout::Load(std::string(vglobe::gdata) + "keyboard.xml", gLayout);
  SetCanFocus(false);
  Create(width, height, parent);
  SetPositionLT(left, top);
}

HXVKeyboard::~HXVKeyboard() = default;

HXVKey* HXVKeyboard::GetCharKey(int i) const {
  return i >= 0 && i < HXVKeyLayout::kCharKeys ? m_chars[static_cast<size_t>(i)] : nullptr;
}

const HXVKEYDATA* HXVKeyboard::charKeyData(int i) const {
  // Null stands for no layout; HXVKey then holds a blank key that draws no caption and sends
  // nothing.
  if (gLayout.sets.empty()) return nullptr;
  return &gLayout.sets[static_cast<size_t>(m_set) % gLayout.sets.size()][static_cast<size_t>(i)];
}

void HXVKeyboard::OnCreate(GLWindow*, GLCamera*) {
  loadPictures();
  const BiInt size = GetSize();
  const float a = GetAspect();
  hxquad::Rect(m_background, -a, -1.0f, a, 1.0f, hxquad::Tex(gPictures[kBackground].tex));
  if (gPictures[kBackground].texture) m_background.AssignTexture(gPictures[kBackground].texture);
  m_background.SetDrawMode(hxquad::kReplace);

  const int kw = HXDEF::hxkey_width, kh = HXDEF::hxkey_height;
  // Ten key widths by four key heights, centred: a window 640 wide with keys 60 wide starts at 20.
  const int x0 = (size.x - 10 * kw) / 2;
  const int y0 = (size.y - 4 * kh) / 2;
  const HXVKeyPicture* key = &gPictures[kKey];
  const HXVKeyPicture* large = &gPictures[kKeyLarge];
  for (int i = 0; i < HXVKeyLayout::kCharKeys; ++i) {
    int col, row;
    // Twenty keys fill two rows of ten; the last six take columns 2 to 7 of the third row, between
    // shift and the arrows. Key 23 lands in column 5.
    if (i < 20) {
      col = i % 10;
      row = i / 10;
    } else {
      col = 2 + (i - 20);
      row = 2;
    }
    m_chars[static_cast<size_t>(i)] =
        new HXVKey(kw, kh, x0 + col * kw, y0 + row * kh, key, nullptr, true, charKeyData(i), this);
  }
  m_shift = new HXVKey(2 * kw, kh, x0, y0 + 2 * kh, large, &gPictures[kIconShift], false, nullptr, this);
  m_left = new HXVKey(kw, kh, x0 + 8 * kw, y0 + 2 * kh, key, &gPictures[kIconLeft], true, &gLayout.left, this);
  m_right = new HXVKey(kw, kh, x0 + 9 * kw, y0 + 2 * kh, key, &gPictures[kIconRight], true, &gLayout.right, this);
  m_func = new HXVKey(2 * kw, kh, x0, y0 + 3 * kh, large, &gPictures[kIconFunc], false, nullptr, this);
  m_space =
      new HXVKey(4 * kw, kh, x0 + 2 * kw, y0 + 3 * kh, &gPictures[kKeySpace], nullptr, true, &gLayout.space, this);
  m_canc = new HXVKey(kw, kh, x0 + 6 * kw, y0 + 3 * kh, key, &gPictures[kIconCanc], true, &gLayout.canc, this);
  m_back = new HXVKey(kw, kh, x0 + 7 * kw, y0 + 3 * kh, key, &gPictures[kIconBack], true, &gLayout.back, this);
  m_enter = new HXVKey(2 * kw, kh, x0 + 8 * kw, y0 + 3 * kh, large, &gPictures[kIconEnter], true, &gLayout.enter, this);

  m_shift->SetPointerClickEvent(&onShift, this);
  m_func->SetPointerClickEvent(&onFunc, this);
}

void HXVKeyboard::OnDraw(GLWindow*, GLCamera*, long) {
  m_background.Draw();
}

void HXVKeyboard::ToggleShift() {
  m_shiftOn = !m_shiftOn;
  // Only the character keys are told about shift, so space, the arrows and the editing keys keep
  // sending their unshifted codes. The array holds nulls until OnCreate has run.
  for (HXVKey* k : m_chars)
    if (k) k->SetShift(m_shiftOn);
  if (m_shift) m_shift->SetBackColor(m_shiftOn ? &kShiftOn : &kWhite);
}

void HXVKeyboard::NextKeySet() {
  if (gLayout.sets.empty()) return;
  m_set = (m_set + 1) % static_cast<int>(gLayout.sets.size());
  for (int i = 0; i < HXVKeyLayout::kCharKeys; ++i)
    if (m_chars[static_cast<size_t>(i)]) m_chars[static_cast<size_t>(i)]->SetKey(charKeyData(i));
}

void HXVKeyboard::onShift(GLWindow*, const GLPointerEvent&, void* self) {
  static_cast<HXVKeyboard*>(self)->ToggleShift();
}
void HXVKeyboard::onFunc(GLWindow*, const GLPointerEvent&, void* self) {
  static_cast<HXVKeyboard*>(self)->NextKeySet();
}
