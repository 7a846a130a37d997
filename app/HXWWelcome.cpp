#include "app/HXWWelcome.h"

#include "base/VTranslate.h"

#include "app/RasterPrefetch.h"
#include "app/StartupTrace.h"

#include "model/HXDEF.h"
#include "model/vglobe.h"
#include "ui/HXQuad.h"

namespace {
const char* const kCaptions[3] = {N_("START"), N_("DEMO"), N_("discover OXA")};
const float kButtonTop[3] = {0.422916f, 0.58125f, 0.79375f};  // fractions of the stage height
constexpr int kSloganSize = 10;
constexpr int kSloganBelowTop = 38;
}  // namespace

// One choice: half of a two-face picture (released left, pressed right) and a caption.
class HXWWelcome::Button : public GLWindow {
 public:
  Button(HXWWelcome* owner, int action, GLTex* faces, int left, int top, int w, int h)
      : m_owner(owner), m_action(action), m_faces(faces) {
    SetCanFocus(false);
    Create(w, h, owner);
    SetPositionLT(left, top);
  }
  void OnCreate(GLWindow*, GLCamera*) override {
    const float a = GetAspect();
    const float u = m_faces->GetTexU(), v = m_faces->GetTexV();
    hxquad::Rect(m_up, -a, -1, a, 1, hxquad::Tex(0, 0, u / 2, v));
    hxquad::Rect(m_down, -a, -1, a, 1, hxquad::Tex(u / 2, 0, u, v));
    for (GLTex* t : {&m_up, &m_down}) {
      t->AssignTexture(m_faces->GetTexture());
      t->SetDrawMode(hxquad::kReplace);
    }
    m_caption.Load(std::string(vglobe::gdata) + HXDEF::hxfont, static_cast<unsigned>(HXDEF::hxwtitle_height));
  }
  void OnDraw(GLWindow*, GLCamera*, long) override {
    (m_pressed ? m_down : m_up).Draw();
    m_caption.Translate(0.0f, 0.15f, 0.0f);
    m_caption.Draw(trw(kCaptions[m_action]));
  }
  void OnMouseDown(GLWindow*, vKEY_MOUSE::vMBUTTON b, const BiInt&, long) override {
    if (b == vKEY_MOUSE::vMB_PRIMARY) m_pressed = true;
  }
  void OnMouseUp(GLWindow*, vKEY_MOUSE::vMBUTTON, const BiInt&, long) override { m_pressed = false; }
  void OnTouchDown(GLWindow*, long, const BiInt&, long) override { m_pressed = true; }
  void OnTouchUp(GLWindow*, long, const BiInt&, long) override { m_pressed = false; }
  void OnMouseClick(GLWindow*, vKEY_MOUSE::vMBUTTON, const BiInt&, long) override { m_owner->choose(m_action); }
  void OnTouchClick(GLWindow*, long, const BiInt&) override { m_owner->choose(m_action); }

 private:
  HXWWelcome* m_owner;
  int m_action;
  GLTex* m_faces;
  GLTex m_up, m_down;
  GLText m_caption;
  bool m_pressed = false;
};

HXWWelcome::HXWWelcome(long width, long height, long left, long top, GLWindow* parent) {
  Create(static_cast<int>(width), static_cast<int>(height), parent);
  SetPositionLT(static_cast<int>(left), static_cast<int>(top));
}

HXWWelcome::~HXWWelcome() = default;

GLWindow* HXWWelcome::GetButton(int action) const {
  return action >= 0 && action < 3 ? m_buttons[action] : nullptr;
}

void HXWWelcome::choose(int action) {
  int none = kNone;
  if (m_action.compare_exchange_strong(none, action)) Destroy();
}

void HXWWelcome::OnCreate(GLWindow*, GLCamera*) {
  hx_trace_startup("welcome-create");
  const std::string dir = vglobe::gdata;
  const std::string bold = dir + HXDEF::hxfontbold;
  // Decoded ahead while the window was being opened (RasterPrefetch).
  const bool loaded = hx_load_picture(&m_logo, dir, "oxa.vpg") && hx_load_picture(&m_maker, dir, "obrin.vpg") &&
                      hx_load_picture(&m_gray, dir, "gray-button.vpg") &&
                      hx_load_picture(&m_dark, dir, "dark-button.vpg") && m_slogan1.Load(bold, kSloganSize) &&
                      m_slogan2.Load(bold, kSloganSize);
  if (!loaded) {
    // Without its pictures the screen cannot offer a choice: go on as if
    // START had been chosen rather than leave an empty stage.
    choose(kStart);
    return;
  }
  const BiInt s = GetSize();
  const int W = s.x, H = s.y;
  const float a = GetAspect();
  for (GLTex* t : {&m_logo, &m_maker}) t->SetDrawMode(hxquad::kReplace);

  // Logos at their picture size: the product logo 0.2 units below the top,
  // the maker's mark 0.03 units above the bottom.
  const float lw = static_cast<float>(m_logo.GetBitmapWidth());
  const float lh = static_cast<float>(m_logo.GetBitmapHeight());
  hxquad::RectPx(m_logo, W, H, (W - lw) / 2, 0.1f * H, lw, lh, hxquad::Tex(0, 0, m_logo.GetTexU(), m_logo.GetTexV()));
  const float mw = static_cast<float>(m_maker.GetBitmapWidth());
  const float mh = static_cast<float>(m_maker.GetBitmapHeight());
  hxquad::RectPx(m_maker, W, H, (W - mw) / 2, H - 0.015f * H - mh, mw, mh,
                 hxquad::Tex(0, 0, m_maker.GetTexU(), m_maker.GetTexV()));

  int tops[3];
  for (int i = 0; i < 3; ++i) {
    GLTex* faces = i < 2 ? &m_gray : &m_dark;
    const int bw = static_cast<int>(faces->GetBitmapWidth()) / 2;
    const int bh = static_cast<int>(faces->GetBitmapHeight());
    tops[i] = static_cast<int>(kButtonTop[i] * static_cast<float>(HXDEF::hxstage_height));
    m_buttons[i] = new Button(this, i, faces, (W - bw) / 2, tops[i], bw, bh);
  }
  // Slogans centred 38 pixels below the top of START and of DEMO.
  m_slogan1Y = 1.0f - 2.0f * static_cast<float>(tops[0] + kSloganBelowTop) / static_cast<float>(H);
  m_slogan2Y = 1.0f - 2.0f * static_cast<float>(tops[1] + kSloganBelowTop) / static_cast<float>(H);
  // The band: from the bottom edge up to 3 pixels above the third choice.
  const float bandTop = 1.0f - 2.0f * static_cast<float>(tops[2] - 3) / static_cast<float>(H);
  hxquad::ColorRect(m_band, VRGBA{0, 0, 0, 150}, -a, -1.0f, a, bandTop);
  m_ready = true;
  hx_trace_startup("welcome-loaded");
}

void HXWWelcome::OnDraw(GLWindow*, GLCamera*, long) {
  if (!m_ready) return;
  hx_trace_startup("welcome-drawn");  // the frame that shows it is swapped right after
  m_band.Draw();
  m_logo.Draw();
  m_maker.Draw();
  m_slogan1.Translate(0.0f, m_slogan1Y, 0.0f);
  m_slogan1.Draw(trw("use your remote control now"));
  m_slogan2.Translate(0.0f, m_slogan2Y, 0.0f);
  m_slogan2.Draw(trw("enjoy the difference"));
}
