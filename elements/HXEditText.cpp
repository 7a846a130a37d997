#include "elements/HXEditText.h"

#include <algorithm>
#include <utility>

HXEditText::HXEditText(int fieldWidth, Measure measure) : m_fieldWidth(fieldWidth), m_measure(std::move(measure)) {
  m_last = static_cast<float>(fieldWidth);
}

void HXEditText::SetFieldWidth(int fieldWidth) {
  m_fieldWidth = fieldWidth;
  m_first = 0;
  m_last = static_cast<float>(fieldWidth);
  m_cameraColumn = 0;
  scroll();
}

void HXEditText::SetPassword(bool on) {
  m_password = on;
  // The mask is kept up to date with the password mode off as well, so Shown() can switch between
  // the two strings at any time.
  m_mask.assign(m_text.size(), L'*');
}

void HXEditText::SetText(const std::wstring& text) {
  m_text.clear();
  m_text.reserve(text.size());
  for (wchar_t c : text) m_text.push_back(c == kEuro ? kFontEuro : c);
  m_mask.assign(m_text.size(), L'*');
  m_caret = m_text.size();
  if (m_text.empty()) {
    m_first = 0;
    m_last = static_cast<float>(m_fieldWidth);
    m_cameraColumn = 0;
    return;
  }
  scroll();
}

std::wstring HXEditText::GetText() const {
  std::wstring out = m_text;
  for (wchar_t& c : out)
    if (c == kFontEuro) c = kEuro;
  return out;
}

void HXEditText::insert(wchar_t c) {
  m_text.insert(m_caret, 1, c == kEuro ? kFontEuro : c);
  m_mask.push_back(L'*');
  ++m_caret;
}

void HXEditText::erase(size_t at) {
  m_text.erase(at, 1);
  // The mask always has one '*' per character, wherever the edit happened.
  if (!m_mask.empty()) m_mask.pop_back();
}

bool HXEditText::OnKey(unsigned long code, const wchar_t* wchars) {
  switch (code) {
    case kReturn:
    case kTab:
    case 50:
    case 52:
    case kEscape:
    case kDown:
    case kUp:
      return false;
    case kBack:
      if (m_caret == 0 || m_text.empty()) break;
      erase(m_caret - 1);
      --m_caret;
      break;
    case kCanc:
      if (m_caret < m_text.size()) erase(m_caret);
      break;
    case kLeft:
      moveVisually(-1);
      break;
    case kRight:
      moveVisually(+1);
      break;
    default:
      if (!wchars || wchars[0] == 0) return false;
      insert(wchars[0]);
      break;
  }
  scroll();
  return true;
}

float HXEditText::width(const std::wstring& s) const {
  return m_measure ? m_measure(s) : 0.0f;
}

float HXEditText::caretColumn() const {
  if (!m_carets) return width(Shown().substr(0, m_caret));
  const std::vector<float> columns = m_carets(Shown());
  return m_caret < columns.size() ? columns[m_caret] : 0.0f;
}

// The places a caret can stand, ordered across the screen: by column, then
// (where a left-to-right and a right-to-left stretch meet, two indices share
// a column) by index, so that every index stays reachable. A left-to-right
// line gives the logical order.
void HXEditText::moveVisually(int towards) {
  const size_t n = Shown().size();
  if (!m_carets) {
    if (towards < 0 && m_caret > 0) --m_caret;
    if (towards > 0 && m_caret < n) ++m_caret;
    return;
  }
  const std::vector<float> columns = m_carets(Shown());
  if (columns.size() != n + 1) return;
  std::vector<std::pair<float, size_t>> stops;
  stops.reserve(n + 1);
  for (size_t i = 0; i <= n; ++i) stops.emplace_back(columns[i], i);
  std::sort(stops.begin(), stops.end());
  const auto at = std::find_if(stops.begin(), stops.end(), [&](const auto& s) { return s.second == m_caret; });
  if (at == stops.end()) return;
  if (towards < 0 && at != stops.begin()) m_caret = std::prev(at)->second;
  if (towards > 0 && std::next(at) != stops.end()) m_caret = std::next(at)->second;
}

float HXEditText::TextOffset(float aspect) const {
  if (m_fieldWidth <= 0) return -aspect;
  // The string is drawn around its centre. With aspect 4, 50 pixels of text in a 200-pixel field
  // give 50 / 200 × 4 - 4 = -3, so the text spans -4 to -2 and starts at the left edge.
  return width(Shown()) / static_cast<float>(m_fieldWidth) * aspect - aspect;
}

float HXEditText::CaretX(float aspect) const {
  if (m_fieldWidth <= 0) return 0;
  return 2.0f * aspect * (caretColumn() / static_cast<float>(m_fieldWidth));
}

float HXEditText::CameraX(float aspect) const {
  if (m_fieldWidth <= 0) return 0;
  return 2.0f * aspect / static_cast<float>(m_fieldWidth) * m_cameraColumn;
}

// Keeps the caret inside the visible pixel window: the window jumps so that the
// caret sits at its right edge when it ran past it, or at its left edge when it
// went before it.
void HXEditText::scroll() {
  const float p = caretColumn();
  const float w = static_cast<float>(m_fieldWidth);
  if (p > m_last) {
    m_last = p;
    m_first = p - w;
    m_cameraColumn = m_first + 1;
  } else if (p < m_first) {
    m_first = p;
    m_last = p + w;
    m_cameraColumn = m_first;
  }
}
