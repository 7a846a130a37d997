// HXMessageBox — the program's only dialog: a framed window with a title, a
// text of one or more lines ("\n" breaks a line) and, for notices, an "OK"
// button that closes it. Progress boxes have no button; the program closes
// them. The text may be changed from any thread while the box is shown.
// Escape acts as a notice's "OK"; on a box without a button it does nothing
// unless the owner gave the box an escape action (its "Cancel").
//
// A notice box can take further notices (AddPage): it shows the newest, says
// under its text how many more it holds ("3 more"), and two arrows (and the
// Left and Right keys) page through them; "OK", Return and Escape dismiss them
// all. It keeps at most kMaxPages and counts the oldest it let go. A text
// taller than the box scrolls within it (wheel, Up and Down, Page Up and Page
// Down, Home and End) while the button row stays where it is.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/vMutex.h"
#include "gl/GLText.h"
#include "ui/HXWinBase.h"

class HXButton;

class HXMessageBox : public HXWinBase {
 public:
  static constexpr size_t kMaxPages = 100;
  struct Page {
    std::wstring title, text;
    bool coloured = false;  // back: the box's background while it shows
    VRGBA back{0, 0, 0, 0};
  };

  // A notice: with an "OK" button.
  HXMessageBox(long width, long height, long left, long top, const wchar_t* title, const wchar_t* text);
  // with_ok 0: no button (a progress box the program closes).
  HXMessageBox(long width, long height, long left, long top, const wchar_t* title, const wchar_t* text, int with_ok);
  ~HXMessageBox() override;

  // Waits (briefly) for the box to be created so that a worker does not race
  // its first layout; the text is kept in any case and drawn once it can be.
  void SetMsgText(const wchar_t* text);
  std::wstring GetMsgText();
  void SetTxtColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
  bool HasOkButton() const { return m_withOk; }
  // What Escape does on a box without a button (a progress box that can be
  // cancelled); null: Escape is ignored. Display thread.
  void SetEscapeAction(std::function<void()> action) { m_escape = std::move(action); }
  bool KeyEscape() override;
  bool KeyOwn(unsigned long code, bool down, bool repeat, long mods) override;
  // Pages (display thread): the new one is shown; the first is the text the
  // box was made with.
  void AddPage(Page page);
  void ShowPage(size_t i);
  size_t PageCount() const { return m_pages.size(); }
  size_t PageShown() const { return m_shown; }
  uint64_t PagesDropped() const { return m_dropped; }
  // Notices let go before they reached the box (counted with the others).
  void AddDropped(uint64_t n);
  // "3 more", or "" when the box holds one notice.
  std::wstring MoreText() const;
  // The first line shown and how many fit (all of them when the text fits).
  int FirstLine();
  int VisibleLines();
  void ScrollLines(int delta);
  bool IsCreated() const { return m_created.load(); }
  // The lines as laid out (for tests and tools).
  std::vector<std::wstring> GetLines();
  // Splits the text at its line breaks, then wraps each line at spaces so no
  // line is wider than maxWidth (width() measures a text in the same unit).
  // A single word wider than that is cut into pieces that fit; nothing is
  // dropped. A non-positive maxWidth only splits at line breaks.
  static std::vector<std::wstring> WrapLines(const std::wstring& text, int maxWidth,
                                             const std::function<int(const std::wstring&)>& width);
  // Vertical centre of line i of n, in the box's scene units.
  static float LineY(int i, int n, int fontHeight, int contextHeight);

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;
  void OnMouseWheel(GLWindow* sender, const BiInt& p, long a, float delta, long mods) override;

 private:
  void init(long width, long height, long left, long top, const wchar_t* title, const wchar_t* text);
  void layout();  // display thread, lock held
  static void onOk(GLWindow*, const GLPointerEvent& e, void* self);
  static void onPrev(GLWindow*, const GLPointerEvent& e, void* self);
  static void onNext(GLWindow*, const GLPointerEvent& e, void* self);
  void updatePager();  // display thread
  // The band the text may use, in window pixels from the top.
  int textTop() const;
  int textBottom() const;
  int linePitch() const;

  vMutex m_lock;  // the text, its lines and their renderers
  std::wstring m_text;
  std::vector<std::wstring> m_lines;
  std::vector<std::unique_ptr<GLText>> m_renderers;
  std::vector<float> m_lineY;
  bool m_dirty = true;
  VRGBA m_color{255, 255, 255, 255};
  bool m_withOk;
  std::function<void()> m_escape;
  std::atomic<bool> m_created{false};
  std::string m_font;
  // Pages and the pager: display thread.
  std::vector<Page> m_pages;
  size_t m_shown = 0;
  uint64_t m_dropped = 0;
  HXButton* m_prev = nullptr;
  HXButton* m_next = nullptr;
  int m_okTop = 0;  // the button row's top, window pixels (0: no button)
  GLText m_more;
  bool m_moreLoaded = false;
  int m_scroll = 0;          // the first line shown (under m_lock)
  VRGBA m_base{0, 0, 0, 0};  // the background of pages without a colour of their own
};
