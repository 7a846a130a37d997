/*
 * Wraps a message to the box's width and either centres it or scrolls it between the title bar and
 * the button row. Setting a text only stores it and marks the layout stale; layout() rebuilds
 * lines and renderers on the display thread, from OnCreate or the next OnDraw. Pages build on
 * this: ShowPage passes a page's title, colour and text to the ordinary setters, so one text is
 * laid out at a time. m_lock covers the text, lines, renderers and scroll position, but not the
 * pages or the pager.
 */
#include "elements/HXMessageBox.h"

#include <algorithm>

#include "base/VTranslate.h"
#include "model/HXDEF.h"
#include "model/vglobe.h"
#include "elements/HXButton.h"
#include "gl/GLEnv.h"

namespace {
constexpr int kOkWidth = 80;
constexpr int kArrowWidth = 40;
// Room kept between the text and the title bar above it or the button row
// below it, in pixels.
constexpr int kBandMargin = 4;
// Room kept between a text line and each side frame, in pixels.
constexpr int kTextMargin = 6;

// The result has at least one entry: an empty text gives one empty line, and a trailing break adds
// an empty last one, so "a\nb\n" becomes "a", "b" and "".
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

// Words are added to cur until the next one no longer fits. If width() counts characters and
// maxWidth is 5, "ab cd efghijk" gives "ab cd", "efghi" and "jk".
std::vector<std::wstring> HXMessageBox::WrapLines(const std::wstring& text, int maxWidth,
                                                  const std::function<int(const std::wstring&)>& width) {
  std::vector<std::wstring> out;
  for (const std::wstring& line : splitLines(text)) {
    // A line that fits keeps its spaces as they are; the word loop below joins words with a single
    // space.
    if (maxWidth <= 0 || width(line) <= maxWidth) {
      out.push_back(line);
      continue;
    }
    std::wstring cur;
    size_t pos = 0;
    // After a trailing space pos equals the line's size and substr gives an empty word; the loop
    // ends when pos is size + 1.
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
        // One character is taken even if it alone is too wide, so each pass shortens the word.
        size_t n = 1;
        while (n < word.size() && width(word.substr(0, n + 1)) <= maxWidth) ++n;
        out.push_back(word.substr(0, n));
        word.erase(0, n);
      }
      // The rest of a cut word starts the next line, and following words may still join it.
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
  const uint32_t c = GetBackColor();  // the skin's, before an owner colours the box
  // The packed colour has red in its lowest byte and alpha in its highest: 0x80402010 gives r
  // 0x10, g 0x20, b 0x40 and a 0x80.
  m_base = VRGBA{uint8_t(c & 0xFF), uint8_t(c >> 8 & 0xFF), uint8_t(c >> 16 & 0xFF), uint8_t(c >> 24 & 0xFF)};
  m_text = text ? text : L"";
  m_lines = splitLines(m_text);
  Create(static_cast<int>(width), static_cast<int>(height), 0x1908 /* GL_RGBA */, false, true, nullptr);
  SetPositionLT(static_cast<int>(left), static_cast<int>(top));
}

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
    // Must be set before layout(), because textBottom() measures from it. With a box height of
    // 200, a client bottom of 195 and a button height of 25 it is 200 - 5 - 5 - 25 = 165.
    m_okTop = s.y - bottom - 5 - HXButton::GetButtonHeight();
    HXButton* ok = new HXButton(kOkWidth, (s.x - kOkWidth) / 2, m_okTop, trw("OK").c_str(), this);
    ok->SetPointerClickEvent(&onOk, this);
    m_moreLoaded = m_more.Load(m_font, static_cast<unsigned>(HXDEF::hxwtitle_height));
  }
  {
    vMutexLocker lock(m_lock);
    m_dirty = true;
    layout();
  }
  // Set before updatePager(), which returns early on a box not yet created; notices added before
  // this point get their arrows from the call below.
  m_created = true;
  updatePager();
}

int HXMessageBox::linePitch() const {
  // Lines are LineY's step apart: d scene units, half the box's height each.
  const int ctxH = static_cast<int>(GLEnv::MainSize().height);
  const int h = GetSize().y;
  if (ctxH <= 0 || h <= 0) return HXDEF::hxwtitle_height;
  const float d = static_cast<float>(HXDEF::hxwtitle_height) / static_cast<float>(ctxH) * 5.0f;
  // At least 1, since callers divide by the pitch. A title height of 16, a context height of 1024
  // and a box height of 256 give d = 0.078125 and a pitch of 10 pixels.
  return std::max(1, static_cast<int>(d * static_cast<float>(h) / 2.0f));
}

int HXMessageBox::textTop() const {
  return GetTitleBarHeight() + kBandMargin;
}

// With m_okTop 165, a pitch of 15 and a count to show, the band ends at 165 - 4 - 15 = 146.
int HXMessageBox::textBottom() const {
  int bottom = m_okTop > 0 ? m_okTop : static_cast<int>(GetClientArea().bottom);
  bottom -= kBandMargin;
  if (!MoreText().empty()) bottom -= linePitch();  // the count's row
  return bottom;
}

int HXMessageBox::VisibleLines() {
  vMutexLocker lock(m_lock);
  // One row is assumed even if the band is too low for it. A band from 34 to 146 with a pitch of
  // 15 has 7 rows.
  const int rows = std::max(1, (textBottom() - textTop()) / linePitch());
  return std::min(rows, static_cast<int>(m_lines.size()));
}

int HXMessageBox::FirstLine() {
  vMutexLocker lock(m_lock);
  return m_scroll;
}

void HXMessageBox::ScrollLines(int delta) {
  {
    vMutexLocker lock(m_lock);
    const int rows = std::max(1, (textBottom() - textTop()) / linePitch());
    const int most = std::max(0, static_cast<int>(m_lines.size()) - rows);
    // Clamping lets callers pass steps that are too large: with 12 lines and 7 rows the position
    // stays within 0 to 5.
    const int to = std::clamp(m_scroll + delta, 0, most);
    if (to == m_scroll) return;
    m_scroll = to;  // the renderers stay: they draw the lines from here on
  }
  Invalidate();
}

std::wstring HXMessageBox::MoreText() const {
  // The page on show is not counted: four pages and two dropped notices give 3 + 2 = 5. m_pages
  // stays empty until the first AddPage, so a plain box counts only dropped notices.
  const uint64_t more = (m_pages.empty() ? 0 : m_pages.size() - 1) + m_dropped;
  if (more == 0) return L"";
  return trwf("%llu more", static_cast<unsigned long long>(more));
}

void HXMessageBox::AddPage(Page page) {
  if (m_pages.empty()) {
    // The text the box was made with, in the colour it has now.
    Page first;
    first.title = GetTitle();
    first.text = GetMsgText();
    first.coloured = true;
    const uint32_t c = GetBackColor();
    first.back = VRGBA{uint8_t(c & 0xFF), uint8_t(c >> 8 & 0xFF), uint8_t(c >> 16 & 0xFF), uint8_t(c >> 24 & 0xFF)};
    m_pages.push_back(std::move(first));
  }
  // Uses the colour saved at construction, as the current background may belong to the page shown
  // before.
  if (!page.coloured) page.back = m_base;
  page.coloured = true;
  // The oldest entry goes first, which can be the box's original text. With 101 texts in all, 100
  // are kept and one is dropped, so the count reads 99 + 1 = 100.
  if (m_pages.size() >= kMaxPages) {
    m_pages.erase(m_pages.begin());
    ++m_dropped;
  }
  m_pages.push_back(std::move(page));
  // Also renews m_shown, whose old index may point to another page after the erase.
  ShowPage(m_pages.size() - 1);
  updatePager();
}

void HXMessageBox::AddDropped(uint64_t n) {
  if (n == 0) return;
  m_dropped += n;
  {
    vMutexLocker lock(m_lock);
    // The count may now appear for the first time, and its row shortens the band.
    m_dirty = true;
  }
  updatePager();
  Invalidate();
}

void HXMessageBox::ShowPage(size_t i) {
  if (i >= m_pages.size()) return;
  m_shown = i;
  const Page& p = m_pages[i];
  SetTitle(p.title.c_str());
  SetBackColor(p.back.r, p.back.g, p.back.b, p.back.a);
  {
    vMutexLocker lock(m_lock);
    m_scroll = 0;
  }
  SetMsgText(p.text.c_str());
  Invalidate();
}

void HXMessageBox::updatePager() {
  // The arrows are made once, when there is first something to count; a set m_prev means they
  // exist.
  if (!m_created || !m_withOk || m_prev || MoreText().empty()) return;
  const BiInt s = GetSize();
  const GLRect ca = GetClientArea();
  const int side = static_cast<int>(ca.left) + kTextMargin;
  m_prev = new HXButton(kArrowWidth, side, m_okTop, L"<", this);
  m_prev->SetPointerClickEvent(&onPrev, this);
  m_next = new HXButton(kArrowWidth, s.x - side - kArrowWidth, m_okTop, L">", this);
  m_next->SetPointerClickEvent(&onNext, this);
  vMutexLocker lock(m_lock);
  m_dirty = true;  // the count's row narrows the text's band
}

void HXMessageBox::layout() {
  if (!m_dirty) return;
  m_dirty = false;
  m_renderers.clear();
  m_lineY.clear();
  GLText measure;
  // If the font does not load, m_lines stays as it was, without new wrapping.
  if (measure.Load(m_font, static_cast<unsigned>(HXDEF::hxwtitle_height))) {
    const GLRect ca = GetClientArea();
    const int room = static_cast<int>(ca.right - ca.left) - 2 * kTextMargin;
    m_lines = WrapLines(m_text, room, [&](const std::wstring& t) { return measure.GetStringSize(t.c_str()); });
  }
  const int n = static_cast<int>(m_lines.size());
  const int ctxH = static_cast<int>(GLEnv::MainSize().height);
  const int pitch = linePitch();
  const int rows = std::max(1, (textBottom() - textTop()) / pitch);
  // A text that fits is centred; a taller one fills the band from its top
  // and scrolls, one renderer per row shown.
  const bool fits = n <= rows;
  // The line count or the band may have changed since the last layout, so the old position is
  // brought back into range.
  m_scroll = fits ? 0 : std::clamp(m_scroll, 0, n - rows);
  const int shown = fits ? n : rows;
  const float h = static_cast<float>(GetSize().y);
  for (int i = 0; i < shown; ++i) {
    auto r = std::make_unique<GLText>();
    r->Load(m_font, static_cast<unsigned>(HXDEF::hxwtitle_height));
    r->SetColor(&m_color);
    m_renderers.push_back(std::move(r));
    if (fits) {
      m_lineY.push_back(LineY(i, n, HXDEF::hxwtitle_height, ctxH));
    } else {
      // Pixel 0 is scene height 1 and pixel h is -1. With a band top of 34, a pitch of 15 and h =
      // 200, the first row's centre is 41.5, which maps to 0.585.
      const float centre = static_cast<float>(textTop()) + static_cast<float>(pitch) * (static_cast<float>(i) + 0.5f);
      m_lineY.push_back(1.0f - 2.0f * centre / h);
    }
  }
}

void HXMessageBox::SetMsgText(const wchar_t* text) {
  // No need to wait for the box to be created: OnCreate lays out whatever
  // text is set by then. (Callers hold the window lock, which the creating
  // pass needs, so waiting here could only stall.)
  vMutexLocker lock(m_lock);
  m_text = text ? text : L"";
  m_lines = splitLines(m_text);
  m_scroll = 0;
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
  // Existing renderers are recoloured in place, so a new colour needs no layout.
  for (auto& t : m_renderers) t->SetColor(&m_color);
}

void HXMessageBox::OnDraw(GLWindow* sender, GLCamera* cam, long arg) {
  HXWinBase::OnDraw(sender, cam, arg);
  {
    vMutexLocker lock(m_lock);
    // Layout and drawing share one hold of the lock, so no other thread can replace the lines
    // between them.
    layout();
    const size_t first = static_cast<size_t>(m_scroll);
    for (size_t i = 0; i < m_renderers.size() && first + i < m_lines.size(); ++i) {
      const std::wstring& line = m_lines[first + i];
      if (line.empty()) continue;
      m_renderers[i]->Translate(0.0f, m_lineY[i], 0.0f);
      m_renderers[i]->Draw(line);
    }
  }
  const std::wstring more = MoreText();
  if (!more.empty() && m_moreLoaded && m_okTop > 0) {
    // The count is centred in the row that textBottom() leaves free: with m_okTop 165 and a pitch
    // of 15 the centre is 153.5.
    const float centre = static_cast<float>(m_okTop - kBandMargin) - static_cast<float>(linePitch()) / 2.0f;
    m_more.SetColor(&m_color);
    m_more.Translate(0.0f, 1.0f - 2.0f * centre / static_cast<float>(GetSize().y), 0.0f);
    m_more.Draw(more);
  }
}

void HXMessageBox::OnMouseWheel(GLWindow*, const BiInt&, long, float delta, long) {
  ScrollLines(delta > 0 ? -3 : 3);
}

bool HXMessageBox::KeyEscape() {
  if (m_withOk) {
    Destroy();  // as the OK button does
    return true;
  }
  if (!m_escape) return false;
  m_escape();
  return true;
}

bool HXMessageBox::KeyOwn(unsigned long code, bool down, bool repeat, long mods) {
  if (!down || (mods & (vKEY::vKM_CONTROL | vKEY::vKM_ALT | vKEY::vKM_SUPER))) return false;
  // VisibleLines() takes m_lock itself, so it is called before the block that locks it.
  const int rows = VisibleLines();
  int lines = 0;
  {
    vMutexLocker lock(m_lock);
    lines = static_cast<int>(m_lines.size());
  }
  const bool scrolls = lines > rows;
  switch (code) {
    case vKEY::vK_RETURN:
      if (!m_withOk) return false;
      // A held key's repeats are consumed without closing the box.
      if (!repeat) Destroy();  // every notice it holds, as "OK"
      return true;
    case vKEY::vK_LEFT:
    case vKEY::vK_RIGHT:
      // With two or more pages the arrow keys are consumed even at the first or last page, where
      // nothing moves.
      if (m_pages.size() < 2) return false;
      if (code == vKEY::vK_LEFT && m_shown > 0) ShowPage(m_shown - 1);
      if (code == vKEY::vK_RIGHT && m_shown + 1 < m_pages.size()) ShowPage(m_shown + 1);
      return true;
    case vKEY::vK_UP:
    case vKEY::vK_DOWN:
      if (!scrolls) return false;
      ScrollLines(code == vKEY::vK_UP ? -1 : 1);
      return true;
    case vKEY::vK_PAGE_UP:
    case vKEY::vK_PAGE_DOWN:
      if (!scrolls) return false;
      ScrollLines(code == vKEY::vK_PAGE_UP ? -rows : rows);
      return true;
    case vKEY::vK_HOME:
    case vKEY::vK_END:
      if (!scrolls) return false;
      // The full line count is at least the distance to either end, and ScrollLines() clamps it.
      ScrollLines(code == vKEY::vK_HOME ? -lines : lines);
      return true;
    default:
      return false;
  }
}

void HXMessageBox::onOk(GLWindow*, const GLPointerEvent& e, void* self) {
  if (e.IsPrimary()) static_cast<HXMessageBox*>(self)->Destroy();
}

void HXMessageBox::onPrev(GLWindow*, const GLPointerEvent& e, void* self) {
  auto* box = static_cast<HXMessageBox*>(self);
  if (e.IsPrimary() && box->m_shown > 0) box->ShowPage(box->m_shown - 1);
}

void HXMessageBox::onNext(GLWindow*, const GLPointerEvent& e, void* self) {
  auto* box = static_cast<HXMessageBox*>(self);
  if (e.IsPrimary() && box->m_shown + 1 < box->m_pages.size()) box->ShowPage(box->m_shown + 1);
}
