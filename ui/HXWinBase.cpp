/*
 * Draws a window's frame, background, title, close mark and picture from one skin shared through
 * static tables, and passes close requests to the owner. OnCreate loads the skin and font, fixes
 * the title bar height and calls shape(), which OnResize runs again to place the frame quads in
 * window pixels. Setters for title and colour only store values and raise dirty flags; OnDraw
 * picks these up and rebuilds the background mesh and title position. Without a readable skin,
 * skinOk_ stays false and drawing, resizing and the close mark's key rectangle are all skipped.
 */
#include "ui/HXWinBase.h"

#include <algorithm>
#include <cstring>

#include "model/HXDEF.h"
#include "model/XMLString.h"
#include "model/vglobe.h"
#include "ui/HXQuad.h"
#include "gl/GLRelease.h"

GLTex HXWinBase::gWGfx;
uint32_t HXWinBase::gWGfxData[hxwin::kDataCount];
float HXWinBase::gWTexData[hxwin::kPartCount * 4];

namespace {
std::string resource(const std::string& name) {
  return std::string(vglobe::gdata) + name;
}
}  // namespace

// The atlas must be loaded before TexTable runs, because the texture coordinates are worked out
// from its texture and bitmap sizes. The tables are zeroed first, so a part the catalogue lacks
// has width and height 0.
bool HXWinBase::LoadSkin() {
  if (gWGfx.GetTexture() != 0) return true;
  std::memset(gWGfxData, 0, sizeof(gWGfxData));
  std::memset(gWTexData, 0, sizeof(gWTexData));
  gWGfx.Load(resource(HXDEF::hxwingfx).c_str());
  glrelease::Register(&gWGfx, [] { gWGfx.Dispose(); });
  XMLString cat;
  if (!cat.Load(resource(HXDEF::hxwinxml).c_str())) return false;
  hxwin::ParseCatalogue(cat.c_str(), gWGfxData);
  hxwin::TexTable(gWGfxData, gWGfx.GetTextureWidth(), gWGfx.GetTextureHeight(), gWGfx.GetBitmapHeight(), gWTexData);
  return true;
}

HXWinBase::HXWinBase(GLTex* picture) {
  init(picture);
}

HXWinBase::HXWinBase(GLTex* picture, bool showClose) : showClose_(showClose) {
  init(picture);
}

HXWinBase::HXWinBase(GLTex* picture, ReadyEvent ready, void* user) : ready_(ready), readyUser_(user) {
  init(picture);
}

HXWinBase::~HXWinBase() = default;

// Takes over the look of the caller's picture: geometry, texture, draw mode and colour, unpacked
// with red in the lowest byte. With a null picture, picture_ keeps no texture and shape() leaves
// it alone.
void HXWinBase::init(GLTex* picture) {
  if (!picture) return;
  picture_.SetVertex(&picture->GetVertex());
  if (picture->GetTexture() != 0) picture_.AssignTexture(picture->GetTexture());
  const uint32_t c = picture->GetColor();
  picture_.SetColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff, c >> 24);
  picture_.SetDrawMode(picture->GetDrawMode());
}

// The text is converted before the lock is taken, so a drawing thread waits only for a swap. Null
// gives an empty text and hasTitle_ false, while an empty string still counts as a title. The
// alignment lasts until the next shape(), so centre or right must be asked for again after a
// resize.
void HXWinBase::SetTitle(const wchar_t* title, int align) {
  std::wstring t;
  // The fonts draw the euro sign at 0x80.
  for (const wchar_t* c = title; c && *c; ++c) t.push_back(*c == 0x20AC ? wchar_t(0x80) : *c);
  vMutexLocker lock(titleLock_);
  hasTitle_ = title != nullptr;
  title_.swap(t);
  align_ = align;
  titleDirty_ = true;  // laid out by the next frame
}

void HXWinBase::SetTitleInsets(int left, int right) {
  vMutexLocker lock(titleLock_);
  insetLeft_ = std::max(0, left);
  insetRight_ = std::max(0, right);
  titleDirty_ = true;
}

std::wstring HXWinBase::GetTitle() {
  vMutexLocker lock(titleLock_);
  return title_;
}

void HXWinBase::SetBackColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  vMutexLocker lock(backLock_);
  backColor_ = VRGBA{r, g, b, a};
  backDirty_ = true;  // rebuilt by the next frame
}

uint32_t HXWinBase::GetBackColor() {
  vMutexLocker lock(backLock_);
  // The default colour {30, 30, 30, 255} packs to 0xFF1E1E1E. Alpha is widened before the shift
  // because 255 << 24 does not fit in a signed int.
  return backColor_.r | backColor_.g << 8 | backColor_.b << 16 | static_cast<uint32_t>(backColor_.a) << 24;
}

GLRect HXWinBase::GetClientArea() const {
  const BiInt s = GetSize();
  // The 2 pixels left out at each side are the columns of the two side lines. titleBar_ is 0 until
  // OnCreate has run with a readable skin, so the area is only meaningful after that.
  return GLRect{2, titleBar_, s.x - 2, s.y - hxwin::PartHeight(gWGfxData, hxwin::kDownCorner)};
}

void HXWinBase::OnCreate(GLWindow*, GLCamera*) {
  skinOk_ = LoadSkin();
  if (!skinOk_) return;
  const unsigned tex = gWGfx.GetTexture();
  for (GLTex* q : {&upLeft_, &upStrip_, &upRight_, &downLeft_, &downStrip_, &downRight_, &closeMark_}) {
    if (tex) q->AssignTexture(tex);
    q->SetDrawMode(hxquad::kReplace);
  }
  fontLoaded_ = titleText_.Load(resource(HXDEF::hxfontbold).c_str(), HXDEF::hxwtitle_height);
  // A wall panel's title bar takes presses down to its least touch target;
  // the client area starts below it.
  titleBar_ = std::max(hxwin::PartHeight(gWGfxData, hxwin::kUpCorner), HXDEF::hxtouch_min);
  shape();
}

void HXWinBase::OnResize(GLWindow*, GLCamera*) {
  if (skinOk_) shape();
}

// Needs the skin tables and a size above zero. The catalogue holds only left corners, and the
// right ones are the same pictures mirrored. Strips fill what the corners leave: with W = 400 and
// corners 20 wide, the top strip starts at 20 and is 360 wide.
void HXWinBase::shape() {
  using hxquad::RectPx;
  using hxquad::Tex;
  const BiInt s = GetSize();
  const int W = s.x, H = s.y;
  if (W <= 0 || H <= 0) return;
  const int cw = hxwin::PartWidth(gWGfxData, hxwin::kUpCorner);
  const int ch = hxwin::PartHeight(gWGfxData, hxwin::kUpCorner);
  const int sh = hxwin::PartHeight(gWGfxData, hxwin::kUpStrip);
  const int dw = hxwin::PartWidth(gWGfxData, hxwin::kDownCorner);
  const int dh = hxwin::PartHeight(gWGfxData, hxwin::kDownCorner);
  const int dsh = hxwin::PartHeight(gWGfxData, hxwin::kDownStrip);
  const Tex up(SkinTex(hxwin::kUpCorner)), down(SkinTex(hxwin::kDownCorner));
  RectPx(upLeft_, W, H, 0, 0, cw, ch, up);
  RectPx(upRight_, W, H, W - cw, 0, cw, ch, up.Mirrored());
  RectPx(upStrip_, W, H, cw, 0, W - 2 * cw, sh, Tex(SkinTex(hxwin::kUpStrip)));
  RectPx(downLeft_, W, H, 0, H - dh, dw, dh, down);
  RectPx(downRight_, W, H, W - dw, H - dh, dw, dh, down.Mirrored());
  RectPx(downStrip_, W, H, dw, H - dsh, W - 2 * dw, dsh, Tex(SkinTex(hxwin::kDownStrip)));
  {
    vMutexLocker lock(backLock_);
    backDirty_ = true;
  }
  // Side lines half and one and a half pixels inside each edge.
  const float a = GetAspect();
  // Here x runs from -a to a and y from -1 to 1, so one pixel is 2a/W wide. For a 400 by 200
  // window a is 2 and px is 0.01, which puts the left lines at -1.995 and -1.985.
  const float px = 2.0f * a / static_cast<float>(W);
  const float top = 1.0f - 2.0f * static_cast<float>(sh) / static_cast<float>(H);
  const float bottom = -1.0f + 2.0f * static_cast<float>(dsh) / static_cast<float>(H);
  const float lines[16] = {-a + 0.5f * px, top, -a + 0.5f * px, bottom, -a + 1.5f * px, top, -a + 1.5f * px, bottom,
                           a - 0.5f * px,  top, a - 0.5f * px,  bottom, a - 1.5f * px,  top, a - 1.5f * px,  bottom};
  hxquad::ColorLines(sides_, VRGBA{108, 108, 108, 255}, lines, 8);

  const uint32_t* closePos = gWGfxData + hxwin::kOffClosePos;
  // The position comes straight from the catalogue, in pixels from the top left corner.
  // KeyCloseRect reads the same numbers and must stay in step with this.
  RectPx(closeMark_, W, H, static_cast<float>(closePos[0]), static_cast<float>(closePos[1]),
         hxwin::PartWidth(gWGfxData, hxwin::kClose), hxwin::PartHeight(gWGfxData, hxwin::kClose),
         Tex(SkinTex(hxwin::kClose)));

  Tex pic;
  // The texture rectangle is read back from picture_ first, since RectPx then gives the quad a new
  // place: 2 pixels from the top, its right edge 5 pixels from the window's.
  if (picture_.GetTexture() != 0 && hxquad::TexOf(picture_, pic)) {
    const float pw = static_cast<float>(hxwin::PartHeight(gWGfxData, hxwin::kUpCorner) - 4);
    const float ph = pw * static_cast<float>(HXDEF::hxicon_width) / static_cast<float>(HXDEF::hxicon_height);
    RectPx(picture_, W, H, static_cast<float>(W) - 5.0f - pw, 2.0f, pw, ph, pic);
  }
  // After any reshaping the title sits at the left, whatever SetTitle asked.
  vMutexLocker lock(titleLock_);
  align_ = -1;
  titleDirty_ = true;
}

// Fills only the height between the top and bottom strips. The colour comes as a copy, so
// backLock_ need not be held here.
void HXWinBase::buildBackground(const VRGBA& color) {
  const BiInt s = GetSize();
  if (s.x <= 0 || s.y <= 0) return;
  const float a = static_cast<float>(s.x) / static_cast<float>(s.y);
  const float H = static_cast<float>(s.y);
  const float top = 1.0f - 2.0f * static_cast<float>(hxwin::PartHeight(gWGfxData, hxwin::kUpStrip)) / H;
  const float bottom = -1.0f + 2.0f * static_cast<float>(hxwin::PartHeight(gWGfxData, hxwin::kDownStrip)) / H;
  hxquad::ColorRect(back_, color, -a, bottom, a, top);
}

void HXWinBase::layoutTitle(const std::wstring& title, int align) {
  const BiInt s = GetSize();
  if (s.x <= 0 || s.y <= 0) return;
  const float W = static_cast<float>(s.x), H = static_cast<float>(s.y);
  const float a = W / H;
  const float cw = static_cast<float>(hxwin::PartWidth(gWGfxData, hxwin::kUpCorner));
  // A title longer than the bar between its corners (and the window's own
  // keys there) ends in an ellipsis.
  float leftPx = 1.25f * cw, maxWidth = W - 5.0f * cw;
  int insetLeft, insetRight;
  {
    // The insets are copied under a short lock of their own. If they change right after,
    // SetTitleInsets has raised titleDirty_ again and the next frame repeats the layout.
    vMutexLocker lock(titleLock_);
    insetLeft = insetLeft_;
    insetRight = insetRight_;
  }
  if (insetLeft > 0 || insetRight > 0) {
    // Insets can only shrink the room. With W = 400 and cw = 20 the title starts at 25 and may be
    // 300 wide; insets of 60 and 50 move the start to 60 and cut the width to 290.
    leftPx = std::max(leftPx, static_cast<float>(insetLeft));
    maxWidth = std::min(maxWidth, W - leftPx - static_cast<float>(insetRight));
  }
  // On a narrow window the width can go negative, for instance 80 - 5 * 20 = -20, hence the floor
  // of 1.
  titleText_.SetMaxWidth(std::max(1, static_cast<int>(maxWidth)));
  // The shortened text is measured, not the full title, so the alignment below matches what fits
  // in the bar.
  const float sw =
      static_cast<float>(titleText_.GetStringSize(titleText_.Fit(title, titleText_.GetMaxWidth()).c_str()));
  // In the skin's bar, which a wall panel's taller title bar starts with.
  const int bar = hxwin::PartHeight(gWGfxData, hxwin::kUpCorner);
  // Middle of the skin's bar, raised by a quarter of the title height. With H = 200, a bar of 30
  // and a title height of 16 this is 0.04 + 1 - 0.15 = 0.89, or 11 pixels from the top.
  titleY_ = static_cast<float>(HXDEF::hxwtitle_height) / H * 0.5f + 1.0f - static_cast<float>(bar) / H;
  if (align == 0)
    titleX_ = 0.0f;
  else if (align == 1)
    titleX_ = a - sw * a / W - 2.5f * cw * a / W;
  else
    titleX_ = -a + sw * a / W + 2.0f * leftPx * a / W;
  shadowX_ = titleX_;
  shadowY_ = titleY_ + 2.0f / H;
}

// Colours and titles may be set from any thread: they are copied under their
// locks, and the meshes are rebuilt and drawn here without holding them.
void HXWinBase::OnDraw(GLWindow*, GLCamera*, long) {
  if (!skinOk_) return;
  bool rebuild = false;
  VRGBA color;
  {
    vMutexLocker lock(backLock_);
    rebuild = backDirty_;
    // Flag and colour are taken under one lock. A colour set after this point raises the flag
    // again and is picked up by the next frame.
    backDirty_ = false;
    color = backColor_;
  }
  if (rebuild) buildBackground(color);
  // The background goes first so that the frame, the close mark and the picture lie over it.
  back_.Draw();
  sides_.Draw();
  upStrip_.Draw();
  downStrip_.Draw();
  upLeft_.Draw();
  upRight_.Draw();
  downLeft_.Draw();
  downRight_.Draw();
  if (showClose_) closeMark_.Draw();
  picture_.Draw();

  bool hasTitle, relayout;
  int align;
  {
    vMutexLocker lock(titleLock_);
    hasTitle = hasTitle_;
    relayout = titleDirty_;
    titleDirty_ = false;
    align = align_;
    if (relayout) drawnTitle_ = title_;
  }
  if (!hasTitle || !fontLoaded_) return;
  if (relayout) layoutTitle(drawnTitle_, align);
  // The black shadow is drawn first, one pixel higher, and the white text then covers it.
  titleText_.SetColor(0, 0, 0, 255);
  titleText_.Translate(shadowX_, shadowY_, 0.0f);
  titleText_.Draw(drawnTitle_.c_str());
  titleText_.SetColor(255, 255, 255, 255);
  titleText_.Translate(titleX_, titleY_, 0.0f);
  titleText_.Draw(drawnTitle_.c_str());
}

// The whole width of the bar counts, so the close mark needs no hit test of its own, and hiding it
// does not stop a click here from closing.
void HXWinBase::titleClick(int y) {
  if (y < titleBar_ && close_) close_(this, closeUser_);
}

void HXWinBase::OnPointerClick(GLWindow*, const GLPointerEvent& e) {
  if (e.IsPrimary()) titleClick(e.point.y);
}

// Works even when the close mark is hidden. The result tells whether a close request was made.
bool HXWinBase::KeyEscape() {
  if (!close_) return false;
  close_(this, closeUser_);
  return true;
}

GLRect HXWinBase::KeyCloseRect() {
  // Gives a default rectangle when the mark is not shown or would have nothing to call.
  if (!showClose_ || !close_ || !skinOk_) return GLRect();
  const uint32_t* closePos = gWGfxData + hxwin::kOffClosePos;
  const int x = static_cast<int>(closePos[0]), y = static_cast<int>(closePos[1]);
  return GLRect{x, y, x + static_cast<int>(hxwin::PartWidth(gWGfxData, hxwin::kClose)),
                y + static_cast<int>(hxwin::PartHeight(gWGfxData, hxwin::kClose))};
}

void HXWinBase::KeyClose() {
  if (close_) close_(this, closeUser_);
}
