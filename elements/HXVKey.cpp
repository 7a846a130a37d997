/*
 * Builds a key's face, icon and caption from data copied at construction, and turns its press
 * state into key events. OnCreate prepares the quads and the font, OnDraw only draws them, and
 * OnPressChanged does the sending. It stores the code and character sent with the key-down, so
 * SetKey and SetShift may change the key while it is held.
 */
#include "elements/HXVKey.h"

#include <algorithm>

#include "model/HXDEF.h"
#include "model/vglobe.h"
#include "gl/GLEnv.h"
#include "gl/GLEventMng.h"
#include "ui/HXQuad.h"

namespace {
const VRGBA kPressedTint{197, 216, 255, 255};
}

HXVKey::HXVKey(int width, int height, int left, int top, const HXVKeyPicture* face, const HXVKeyPicture* icon,
               bool sends_keys, const HXVKEYDATA* key, GLWindow* parent)
    : m_sendsKeys(sends_keys) {
  if (face) m_faceInfo = *face;
  if (icon) {
    m_iconInfo = *icon;
    m_hasIcon = true;
  }
  if (key) m_key = *key;
  if (GLEnv* env = GLEnv::GetMainEnv()) m_events = env->GetEventManager();
  SetCanFocus(false);
  Create(width, height, parent);
  SetPositionLT(left, top);
}

HXVKey::~HXVKey() = default;

void HXVKey::SetKey(const HXVKEYDATA* key) {
  m_key = key ? *key : HXVKEYDATA{};
}

void HXVKey::SetBackColor(const VRGBA* c) {
  if (!c) return;
  m_back = *c;
  // A held key keeps its pressed tint; the release then applies the new colour from m_back.
  if (!GetPressed()) m_face.SetColor(&m_back);
}

std::wstring HXVKey::GetCaption() const {
  // The unshifted character decides whether there is a caption, although the shifted one is
  // returned.
  if (m_key.chr[0] == 0) return std::wstring();
  return std::wstring(1, m_key.chr_shift[0]);
}

void HXVKey::OnCreate(GLWindow*, GLCamera*) {
  const float a = GetAspect();
  const hxquad::Tex ft(m_faceInfo.tex);
  hxquad::Rect(m_face, -a, -1.0f, a, 1.0f, ft);
  if (m_faceInfo.texture) m_face.AssignTexture(m_faceInfo.texture);
  m_face.SetColor(&m_back);

  if (m_hasIcon && m_iconInfo.texture) {
    // The icon keeps its proportions and fits inside the key with a margin.
    const BiInt sz = GetSize();
    float w = static_cast<float>(m_iconInfo.width), h = static_cast<float>(m_iconInfo.height);
    // The cap of 1.0 keeps a small icon from being enlarged, and the lower bound of 1 avoids
    // dividing by zero. A 40x40 icon on a 30x60 key gets min(1, 24/40, 48/40) = 0.6 and is drawn
    // 24x24.
    const float fit = std::min({1.0f, (sz.x * 0.8f) / std::max(w, 1.0f), (sz.y * 0.8f) / std::max(h, 1.0f)});
    w *= fit;
    h *= fit;
    hxquad::RectPx(m_icon, sz.x, sz.y, (sz.x - w) * 0.5f, (sz.y - h) * 0.5f, w, h, hxquad::Tex(m_iconInfo.tex));
    m_icon.AssignTexture(m_iconInfo.texture);
    m_icon.SetDrawMode(hxquad::kReplace);
  }

  int size = HXDEF::hxwtitle_height;
  if (GLEnv::MainSize().width > 640) size = static_cast<int>(static_cast<float>(size) * 1.3f);
  m_captionLoaded = m_caption.Load(std::string(vglobe::gdata) + HXDEF::hxfontbold, static_cast<unsigned>(size));
  m_caption.SetColor(0, 0, 0, 255);
}

void HXVKey::OnDraw(GLWindow*, GLCamera*, long) {
  m_face.Draw();
  if (m_hasIcon) m_icon.Draw();
  if (m_captionLoaded && m_key.chr[0] != 0) {
    const wchar_t text[2] = {m_key.chr_shift[0], 0};
    m_caption.Translate(0.0f, 0.1f, 0.0f);
    m_caption.Draw(text);
  }
}

bool HXVKey::sends() const {
  return m_sendsKeys && (m_key.vkey != 0 || m_key.chr[0] != 0);
}

void HXVKey::OnPressChanged(bool pressed) {
  m_face.SetColor(pressed ? &kPressedTint : &m_back);
  // Without an event manager the key still changes colour but sends nothing.
  if (!m_events) return;
  if (pressed && sends()) {
    m_sentCode = static_cast<unsigned long>(m_shift ? m_key.vkey_shift : m_key.vkey);
    m_sentChar[0] = m_shift ? m_key.chr_shift[0] : m_key.chr[0];
    m_keyDown = true;
    m_events->SendKeyDown(m_sentCode, nullptr, m_sentChar);
  } else if (!pressed && m_keyDown) {
    // The key-up matches the key-down even if the key or shift changed in between.
    m_keyDown = false;
    m_events->SendKeyUp(m_sentCode, nullptr, m_sentChar);
  }
}
