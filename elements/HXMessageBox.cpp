/*
 * Shows a wrapped message in a window, with an optional OK button that destroys it. The raw text
 * in m_text is the source; m_lines, m_renderers and m_lineY are derived from it by layout(), which
 * runs when m_dirty is set. Setting a text just stores it and marks it dirty, and the next OnDraw
 * rebuilds the rest. m_lock guards all of these.
 */
#include "elements/HXMessageBox.h"

#include "model/HXDEF.h"
#include "model/vglobe.h"
#include "elements/HXButton.h"
#include "gl/GLEnv.h"

namespace {
constexpr int kOkWidth = 80;
// Room kept between a text line and each side frame, in pixels.
constexpr int kTextMargin = 6;

// Returns at least one line, even for an empty text, and keeps empty lines: "a\n" gives "a" and
// "".
std::vector<std::wstring> splitLines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  size_t start = 0;
  for (;;) {
    const size_t nl = text.find(L'\n', start);
    lines.push_back(text.substr(start, nl == std::wstring::npos ? std::wstring::npos : nl - start));
    if (nl == std::wstring::npos) break;
    start = nl + 1;
  }
  return lines;
}
}  // namespace

// Fills each line with as many words as fit. At one unit per character and maxWidth 10, "hello big
// world" becomes "hello big" (9) and "world". A line that already fits is kept as it is, spaces
// included, and a maxWidth of 0 or less turns wrapping off.
std::vector<std::wstring> HXMessageBox::WrapLines(const std::wstring& text, int maxWidth,
                                                  const std::function<int(const std::wstring&)>& width) {
  std::vector<std::wstring> out;
  for (const std::wstring& line : splitLines(text)) {
    if (maxWidth <= 0 || width(line) <= maxWidth) {
      out.push_back(line);
      continue;
    }
    std::wstring cur;
    size_t pos = 0;
    // The last word moves pos to size + 1, which ends the loop. A trailing space leaves pos equal
    // to size and yields one empty word, which is skipped.
    while (pos <= line.size()) {
      size_t sp = line.find(L' ', pos);
      if (sp == std::wstring::npos) sp = line.size();
      std::wstring word = line.substr(pos, sp - pos);
      pos = sp + 1;
      if (word.empty()) continue;  // runs of spaces collapse where a line breaks
      const std::wstring joined = cur.empty() ? word : cur + L' ' + word;
      if (width(joined) <= maxWidth) {
        cur = joined;
        continue;
      }
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
      // A word wider than the box: as many characters per line as fit.
      while (width(word) > maxWidth) {
        // Starts at 1 so that a character wider than the box still gets a line; each pass thus
        // shortens the word and the loop ends.
        size_t n = 1;
        while (n < word.size() && width(word.substr(0, n + 1)) <= maxWidth) ++n;
        out.push_back(word.substr(0, n));
        word.erase(0, n);
      }
      // What is left of the word opens the next line, and later words may join it.
      cur = word;
    }
    if (!cur.empty()) out.push_back(cur);
  }
  return out;
}

HXMessageBox::HXMessageBox(long width, long height, long left, long top, const wchar_t* title, const wchar_t* text)
    : HXWinBase(nullptr, false), m_withOk(true) {
  init(width, height, left, top, title, text);
}

HXMessageBox::HXMessageBox(long width, long height, long left, long top, const wchar_t* title, const wchar_t* text,
                           int with_ok)
    : HXWinBase(nullptr, false), m_withOk(with_ok != 0) {
  init(width, height, left, top, title, text);
}

HXMessageBox::~HXMessageBox() = default;

void HXMessageBox::init(long width, long height, long left, long top, const wchar_t* title, const wchar_t* text) {
  SetTitle(title);
  m_text = text ? text : L"";
  // Split at line breaks only, since no font is loaded yet; OnCreate wraps the lines to the
  // window's width.
  m_lines = splitLines(m_text);
  Create(static_cast<int>(width), static_cast<int>(height), 0x1908 /* GL_RGBA */, false, true, nullptr);
  SetPositionLT(static_cast<int>(left), static_cast<int>(top));
}

// Lines lie d apart, the first one highest, and a single line sits at 0. Font height 16 in a
// context 800 high gives d = 0.1, so two lines land at -0.025 and -0.125.
float HXMessageBox::LineY(int i, int n, int fontHeight, int contextHeight) {
  if (n <= 1 || contextHeight <= 0) return 0.0f;
  const float d = static_cast<float>(fontHeight) / static_cast<float>(contextHeight) * 5.0f;
  return static_cast<float>(n) * d / 2.0f - d / 4.0f - d - static_cast<float>(i) * d;
}

void HXMessageBox::OnCreate(GLWindow* sender, GLCamera* cam) {
  HXWinBase::OnCreate(sender, cam);
  m_font = std::string(vglobe::gdata) + HXDEF::hxfont;
  if (m_withOk) {
    const BiInt s = GetSize();
    const int bottom = s.y - GetClientArea().bottom;  // the bottom frame piece
    // Centred across the window, with its lower edge 5 pixels above the bottom frame.
    HXButton* ok =
        new HXButton(kOkWidth, (s.x - kOkWidth) / 2, s.y - bottom - 5 - HXButton::GetButtonHeight(), L"OK", this);
    ok->SetPointerClickEvent(&onOk, this);
  }
  {
    vMutexLocker lock(m_lock);
    m_dirty = true;
    layout();
  }
  m_created = true;
}

// Call with m_lock held and on the display thread, as it creates fonts. It returns at once unless
// the text has changed.
void HXMessageBox::layout() {
  if (!m_dirty) return;
  m_dirty = false;
  m_renderers.clear();
  m_lineY.clear();
  GLText measure;
  // If the font cannot be loaded, m_lines keeps the plain split at line breaks.
  if (measure.Load(m_font, static_cast<unsigned>(HXDEF::hxwtitle_height))) {
    const GLRect ca = GetClientArea();
    const int room = static_cast<int>(ca.right - ca.left) - 2 * kTextMargin;
    m_lines = WrapLines(m_text, room, [&](const std::wstring& t) { return measure.GetStringSize(t.c_str()); });
  }
  const int n = static_cast<int>(m_lines.size());
  const int ctxH = static_cast<int>(GLEnv::MainSize().height);
  for (int i = 0; i < n; ++i) {
    auto r = std::make_unique<GLText>();
    r->Load(m_font, static_cast<unsigned>(HXDEF::hxwtitle_height));
    r->SetColor(&m_color);
    m_renderers.push_back(std::move(r));
    m_lineY.push_back(LineY(i, n, HXDEF::hxwtitle_height, ctxH));
  }
}

void HXMessageBox::SetMsgText(const wchar_t* text) {
  // No need to wait for the box to be created: OnCreate lays out whatever
  // text is set by then. (Callers hold the window lock, which the creating
  // pass needs, so waiting here could only stall.)
  vMutexLocker lock(m_lock);
  m_text = text ? text : L"";
  // Until the next frame wraps the text, GetLines returns this plain split.
  m_lines = splitLines(m_text);
  // The renderers are rebuilt on the display thread, which owns the fonts.
  m_dirty = true;
}

std::wstring HXMessageBox::GetMsgText() {
  vMutexLocker lock(m_lock);
  return m_text;
}

std::vector<std::wstring> HXMessageBox::GetLines() {
  vMutexLocker lock(m_lock);
  return m_lines;
}

void HXMessageBox::SetTxtColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  vMutexLocker lock(m_lock);
  m_color = VRGBA{r, g, b, a};
  // Recolours the renderers that exist now; those built later take m_color in layout().
  for (auto& t : m_renderers) t->SetColor(&m_color);
}

void HXMessageBox::OnDraw(GLWindow* sender, GLCamera* cam, long arg) {
  HXWinBase::OnDraw(sender, cam, arg);
  vMutexLocker lock(m_lock);
  layout();
  for (size_t i = 0; i < m_renderers.size() && i < m_lines.size(); ++i) {
    // An empty line draws nothing but was counted in the positions, so it still leaves a gap.
    if (m_lines[i].empty()) continue;
    m_renderers[i]->Translate(0.0f, m_lineY[i], 0.0f);
    m_renderers[i]->Draw(m_lines[i]);
  }
}

// Without an OK button the box does not close itself: Escape runs the m_escape handler if one is
// set, and otherwise false reports the key as unused.
bool HXMessageBox::KeyEscape() {
  if (m_withOk) {
    Destroy();  // as the OK button does
    return true;
  }
  if (!m_escape) return false;
  m_escape();
  return true;
}

void HXMessageBox::onOk(GLWindow*, const GLPointerEvent& e, void* self) {
  if (e.IsPrimary()) static_cast<HXMessageBox*>(self)->Destroy();
}
