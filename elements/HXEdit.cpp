/*
 * Joins the editing state in m_text to the screen: keys change the state, and each draw turns its
 * numbers into camera, text and caret positions. Past the constructor, m_text and the waiting text
 * are used under m_lock, and OnDraw copies what it needs before it draws. A text set before
 * OnCreate waits in m_pending, since the font that measures it is not loaded yet.
 */
#include "elements/HXEdit.h"

#include <atomic>

#include "base/VRedraw.h"
#include "base/VTime.h"
#include "gl/GLCamera.h"
#include "ui/HXQuad.h"

namespace {
// Half a blink; tests that compare frames hold the caret still.
std::atomic<uint32_t> gBlinkMs{500};
}  // namespace

HXEdit::HXEdit(long width, long height, long left, long top, const char* font_path, int font_size, GLWindow* parent)
    : m_fontPath(font_path ? font_path : ""), m_fontSize(font_size) {
  m_text.SetFieldWidth(static_cast<int>(width));
  Create(static_cast<int>(width), static_cast<int>(height), parent);
  SetPositionLT(static_cast<int>(left), static_cast<int>(top));
}

HXEdit::~HXEdit() = default;

void HXEdit::SetText(const std::wstring& text) {
  vMutexLocker lock(m_lock);
  // Clearing needs no measuring, so it takes effect at once, and it also drops a text still
  // waiting.
  if (text.empty()) {
    m_text.SetText(text);
    m_hasPending = false;
    return;
  }
  if (!m_created) {
    m_pending = text;
    m_hasPending = true;
    return;
  }
  m_text.SetText(text);
}

std::wstring HXEdit::GetText() {
  vMutexLocker lock(m_lock);
  if (!m_created && m_hasPending) return m_pending;
  return m_text.GetText();
}

std::wstring HXEdit::GetShownText() {
  vMutexLocker lock(m_lock);
  return m_text.Shown();
}

void HXEdit::SetPassword(bool on) {
  vMutexLocker lock(m_lock);
  m_text.SetPassword(on);
}

void HXEdit::SetFontColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  // Kept as well as passed on, because OnCreate sets the colour again after loading the font.
  m_color = VRGBA{r, g, b, a};
  m_render.SetColor(r, g, b, a);
}

void HXEdit::OnCreate(GLWindow*, GLCamera*) {
  m_render.Load(m_fontPath, static_cast<unsigned>(m_fontSize));
  m_render.SetColor(&m_color);
  const float a = GetAspect();
  // Half the caret's height, as the scene runs from -1 to 1 over the field: font size 20 in a
  // field 40 high gives 0.5, a caret of 20 pixels.
  const float h = static_cast<float>(m_fontSize) / static_cast<float>(GetSize().y);
  const float caret[] = {0.0f, -h, 0.0f, h};
  hxquad::ColorLines(m_caret, VRGBA{0, 255, 255, 255}, caret, 2);
  hxquad::ColorRect(m_background, VRGBA{0, 0, 0, 255}, -a, -1.0f, a, 1.0f);

  vMutexLocker lock(m_lock);
  // Both callbacks run inside m_text's methods, where the caller already holds m_lock, so they do
  // not take it. They must be set before the waiting text is applied below, or its width would
  // count as zero and the field would not scroll to the caret.
  m_text.SetMeasure([this](const std::wstring& s) { return static_cast<float>(m_render.GetStringSize(s.c_str())); });
  m_text.SetCarets([this](const std::wstring& s) {
    const std::vector<int> columns = m_render.CaretColumns(s.c_str());
    return std::vector<float>(columns.begin(), columns.end());
  });
  m_created = true;
  if (m_hasPending) {
    m_hasPending = false;
    m_text.SetText(m_pending);
    m_pending.clear();
  }
}

void HXEdit::SetBlinkMsForTesting(uint32_t ms) {
  gBlinkMs.store(ms ? ms : 500);
}

void HXEdit::restartBlink() {
  m_blinkOn = true;
  m_blinkSince = VTime::Time();
}

void HXEdit::OnFocus(GLWindow*) {
  m_focus = true;
  restartBlink();
}

void HXEdit::OnLostFocus(GLWindow*) {
  m_focus = false;
}

void HXEdit::OnKeyDown(GLWindow*, unsigned long code, const char*, const wchar_t* wtext, long) {
  bool handled;
  {
    vMutexLocker lock(m_lock);
    handled = m_text.OnKey(code, wtext);
  }
  if (handled) restartBlink();
}

void HXEdit::OnDraw(GLWindow*, GLCamera* cam, long) {
  const float a = GetAspect();
  float textX, caretX, camX;
  std::wstring shown;
  {
    vMutexLocker lock(m_lock);
    shown = m_text.Shown();
    textX = m_text.TextOffset(a);
    caretX = m_text.CaretX(a);
    camX = m_text.CameraX(a);
  }
  // Scrolling moves the field's camera, never the text.
  const float* pos = cam->GetPosition();
  if (pos[0] != camX) {
    cam->Position(camX, pos[1], GLCamera::kDistance)->LookAt(camX, pos[1], 0.0f);
    cam->Reset();
    cam->Setup();
  }
  // The background follows the camera so that the box stays put while scrolling.
  m_background.Translate(camX, 0.0f, 0.0f);
  m_background.Draw();
  if (!shown.empty()) {
    // The offset is the string's centre: 50 pixels of text in a field of 200 at aspect 5 give
    // -3.75, so the text begins at the left edge, -5.
    m_render.Translate(textX, 0.0f, 0.0f);
    m_render.Draw(shown);
  }
  if (m_focus) {
    const uint32_t now = VTime::Time();
    const uint32_t blinkMs = gBlinkMs.load();
    // Unsigned 32-bit subtraction stays right when the counter wraps: from 4294967196 to 400 is
    // 500.
    if (now - static_cast<uint32_t>(m_blinkSince) >= blinkMs) {
      m_blinkOn = !m_blinkOn;
      m_blinkSince = now;
    }
    // Nothing else may change meanwhile: ask for the frame of the next blink.
    VRedraw::WakeAt(static_cast<uint32_t>(m_blinkSince) + blinkMs);
    if (m_blinkOn) {
      m_caret.Translate(-a + caretX, 0.0f, 0.0f);
      m_caret.Draw();
    }
  }
}
