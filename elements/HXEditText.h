// The editing state of a single-line text field, apart from any drawing: the
// text, the password mask, the caret and the horizontal scroll window. The
// field window (HXEdit) owns one and turns its numbers into GL units.
//
// The caret is a logical index into the text; it is drawn where the line
// shows it (Carets: right-to-left and mixed lines are reordered), and Left and
// Right move it to the next place on screen to the left or right, as the
// arrows point, whatever the direction of the text under it.
//
// Texts are UTF-32. The program's fonts draw the euro sign at code 128, so
// the field stores U+20AC as 128 and gives it back as U+20AC.
#pragma once

#include <functional>
#include <string>
#include <vector>

class HXEditText {
 public:
  // Pixel width of a string as the field's font draws it.
  using Measure = std::function<float(const std::wstring&)>;
  // Pixel column of a caret before every index 0..size of a string, as the
  // field's font lays it out (GLText::CaretColumns). Without one, the width
  // of the text before the caret (a left-to-right line).
  using Carets = std::function<std::vector<float>(const std::wstring&)>;

  // Key codes the field acts on (desktop virtual key codes).
  enum : unsigned long {
    kReturn = 36,
    kTab = 48,
    kSpace = 49,
    kBack = 51,
    kEscape = 53,
    kCanc = 117,
    kLeft = 123,
    kRight = 124,
    kDown = 125,
    kUp = 126,
  };

  static constexpr wchar_t kEuro = 0x20AC;
  static constexpr wchar_t kFontEuro = 128;

  // fieldWidth: the field's width in pixels (it is also the width of the
  // visible pixel window of the text).
  explicit HXEditText(int fieldWidth = 0, Measure measure = Measure());

  void SetFieldWidth(int fieldWidth);
  void SetMeasure(Measure measure) { m_measure = std::move(measure); }
  void SetCarets(Carets carets) { m_carets = std::move(carets); }
  void SetPassword(bool on);
  bool GetPassword() const { return m_password; }

  // Replaces the text; the caret goes to the end.
  void SetText(const std::wstring& text);
  // The text with 128 turned back into U+20AC.
  std::wstring GetText() const;
  // What the field draws: the text (font codes) or, for a password, the mask.
  const std::wstring& Shown() const { return m_password ? m_mask : m_text; }

  // One key. False when the field ignores the code (Return, Tab, Escape,
  // up/down and the like are left to the window that hosts the field).
  bool OnKey(unsigned long code, const wchar_t* wchars);

  size_t Caret() const { return m_caret; }

  // Geometry after the last change, in the field's scene units (x from
  // -aspect to +aspect over its width).
  float TextOffset(float aspect) const;  // centre of the shown string
  float CaretX(float aspect) const;      // caret, measured from the left edge
  // Scroll window in pixel columns of the text, and the camera x that shows it.
  float FirstColumn() const { return m_first; }
  float LastColumn() const { return m_last; }
  float CameraX(float aspect) const;

 private:
  void insert(wchar_t c);
  void erase(size_t at);
  float width(const std::wstring& s) const;
  float caretColumn() const;
  void moveVisually(int towards);
  void scroll();

  std::wstring m_text;  // font codes (euro as 128)
  std::wstring m_mask;  // one '*' per character
  size_t m_caret = 0;
  bool m_password = false;
  int m_fieldWidth = 0;
  Measure m_measure;
  Carets m_carets;
  float m_first = 0;  // first visible pixel column
  float m_last = 0;   // last visible pixel column
  float m_cameraColumn = 0;
};
