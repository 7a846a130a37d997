// The login window as START on the welcome window opens it, built once per
// window size and scale (tests/e2e/CMakeLists.txt): the form lies whole in its
// window and on the stage with nothing over anything else, the on-screen
// keyboard leaves the focused field in sight, and saved logins with long texts
// stay inside the window.
#include "e2e/E2EProgram.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/UseLocale.h"
#include "ui/HXWinSkin.h"

#define LoginShapes OXA_LOGIN_SHAPES  // one test name per size

namespace {

using e2e::Locked;
using e2e::WaitFor;

// A desktop without a keyring: the window says passwords are not kept, on a
// line of its own below the connect button.
class NoKeyring : public CredentialStoreMemory {
 public:
  bool Answers() override { return false; }
};

struct Part {
  std::string name;
  GLRect r;  // stage pixels
};

bool Overlap(const GLRect& a, const GLRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
bool Inside(const GLRect& in, const GLRect& out) {
  return in.left >= out.left && in.right <= out.right && in.top >= out.top && in.bottom <= out.bottom;
}
std::string Str(const GLRect& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}
GLRect Moved(const GLRect& r, const GLRect& origin) {
  return GLRect{r.left + origin.left, r.top + origin.top, r.right + origin.left, r.bottom + origin.top};
}

class LoginShapes : public e2e::Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    if (HasFatalFailure()) return;
    HXEdit::SetBlinkMsForTesting(3600 * 1000);  // the caret holds still for the frames
    hxshell::SetCredentials(std::make_unique<NoKeyring>());
  }
  void TearDown() override {
    HXEdit::SetBlinkMsForTesting(0);
    Program::TearDown();
  }
  // START on the welcome window; the login window once it is made, its note
  // shown and the stage at rest.
  HXLogIn* OpenLogin() {
    if (!hx_write_settings(work_ + kSettingsFileName, HXSettings())) return nullptr;
    hx_open(&raster);
    HXWWelcome* wlc = WaitLive(hxshell::TheShell().welcome);
    if (!wlc || !WaitFor([&] { return wlc->GetButton(HXWWelcome::kStart) != nullptr; })) return nullptr;
    ClickWindow(Locked([&] { return wlc->GetButton(HXWWelcome::kStart); }));
    HXLogIn* login = WaitLive(hxshell::TheShell().login);
    if (!login || !WaitFor([&] { return login->IsReady() && login->PasswordNoteShown(); })) return nullptr;
    if (!WaitLive(hxshell::TheShell().keyboard)) return nullptr;
    if (!e2e::Display::Get().Rest()) return nullptr;
    return login;
  }
  // Every part of the form on the stage: fields, labels, boxes, the connect
  // button and the note line.
  static std::vector<Part> FormParts(HXLogIn* login) {
    const GLRect w = login->GetScreenRect();
    static const char* const kNames[HXLogIn::kFieldCount] = {"name", "address", "user", "password"};
    std::vector<Part> parts;
    for (int i = 0; i < HXLogIn::kFieldCount; ++i) {
      parts.push_back({std::string(kNames[i]) + " field", login->GetField(i)->GetScreenRect()});
      parts.push_back({std::string(kNames[i]) + " label", Moved(login->GetLabelRect(i), w)});
    }
    parts.push_back({"favourite box", login->GetFavouriteBox()->GetScreenRect()});
    parts.push_back({"save-settings box", login->GetSaveSettingsBox()->GetScreenRect()});
    parts.push_back({"save-password box", login->GetSavePswBox()->GetScreenRect()});
    parts.push_back({"connect button", login->GetConnectButton()->GetScreenRect()});
    parts.push_back({"password note", Moved(login->GetNoteRect(), w)});
    return parts;
  }
  static GLRect ClientOnStage(HXLogIn* login) { return Moved(login->GetClientArea(), login->GetScreenRect()); }
  static GLRect StageRect() { return GLRect{0, 0, HXDEF::hxstage_width, HXDEF::hxstage_height}; }
  // Share of the frame's pixels inside r (stage pixels) that are light: the
  // connect button's face, where it is drawn.
  static double LightShare(const FrameImage& f, const GLRect& r) {
    const float k = f.width / float(HXDEF::hxstage_width);
    int n = 0, light = 0;
    for (int y = int(r.top * k) + 2; y < int(r.bottom * k) - 2; ++y)
      for (int x = int(r.left * k) + 2; x < int(r.right * k) - 2; ++x) {
        const uint8_t* p = f.At(x, y);
        if (!p) continue;
        ++n;
        if (p[0] > 150 && p[1] > 150 && p[2] > 150) ++light;
      }
    return n ? double(light) / n : 0.0;
  }
  static std::string Size() {
    std::string s = std::to_string(e2e::kStageW) + "x" + std::to_string(e2e::kStageH);
    if (e2e::kStageScale != 1.0f) {
      char k[16];
      std::snprintf(k, sizeof(k), "_at%g", double(e2e::kStageScale));
      s += k;
    }
    return s;
  }
  void Tab() {
    Ev()->_fireKeyDown(48, nullptr, L"\t", 0);
    Ev()->_fireKeyUp(48, nullptr, L"\t", 0);
    ASSERT_TRUE(e2e::DisplayCaughtUp()) << "the key was not dispatched";
  }
};

}  // namespace

// The new login's form, with the note of a desktop without a keyring: every
// part inside the window's client area and on the stage, no two on each
// other, the connect button drawn; then Tab through the fields: the keyboard
// never covers the one that has the focus. In English (against the reference
// image) and in German, whose texts are the longest of the catalogues.
TEST_F(LoginShapes, TheFormLiesWholeInItsWindowAndTheKeyboardLeavesTheFocusedField) {
  struct Restore {
    ~Restore() { testlocale::Use("C"); }
  } restore;
  for (const char* lang : {"C", "de_DE.UTF-8"}) {
    SCOPED_TRACE(lang);
    testlocale::Use(lang);
    const bool english = std::string(lang) == "C";
    HXLogIn* login = OpenLogin();
    ASSERT_NE(login, nullptr);
    const std::vector<Part> parts = Locked([&] { return FormParts(login); });
    const GLRect client = Locked([&] { return ClientOnStage(login); });
    for (const Part& p : parts) {
      EXPECT_GT(p.r.Width(), 0) << p.name;
      EXPECT_TRUE(Inside(p.r, client)) << p.name << " " << Str(p.r) << " outside the window's client area "
                                       << Str(client);
      EXPECT_TRUE(Inside(p.r, StageRect())) << p.name << " " << Str(p.r) << " outside the stage";
    }
    for (size_t i = 0; i < parts.size(); ++i)
      for (size_t j = i + 1; j < parts.size(); ++j)
        EXPECT_FALSE(Overlap(parts[i].r, parts[j].r))
            << parts[i].name << " " << Str(parts[i].r) << " and " << parts[j].name << " " << Str(parts[j].r);

    const FrameImage f = e2e::Display::Get().NextFrame();
    ASSERT_FALSE(f.Empty());
    if (const char* dir = std::getenv("OXA_GALLERY_DIR"))
      SavePng(f, std::string(dir) + "/form_" + (english ? "en" : "de") + "_" + Size() + ".png", nullptr);
    const GLRect button = Locked([&] { return login->GetConnectButton()->GetScreenRect(); });
    EXPECT_GT(LightShare(f, button), 0.5) << "the connect button is not drawn where it stands " << Str(button);
    if (english) {
      EXPECT_TRUE(golden::MatchesGolden("login", "login_" + Size(), f, 12));
    }

    HXVKeyboard* kb = WaitLive(hxshell::TheShell().keyboard);
    ASSERT_NE(kb, nullptr);
    const GLRect keys = Locked([&] { return kb->GetScreenRect(); });
    for (int i = 0; i < HXLogIn::kFieldCount; ++i) {
      const GLRect focused = Locked([&]() -> GLRect {
        GLWindow* w = GLWindow::gWinMng.GetFocus();
        return w && w->GetParent() == login ? w->GetScreenRect() : GLRect{};
      });
      ASSERT_GT(focused.Width(), 0) << "no field of the login has the focus after " << i << " Tabs";
      EXPECT_FALSE(Overlap(focused, keys))
          << "the keyboard " << Str(keys) << " covers the focused field " << Str(focused);
      EXPECT_TRUE(Inside(focused, StageRect())) << "the focused field " << Str(focused) << " is off the stage";
      Tab();
    }
    shelltest::ShellTestReset();  // the next language starts the program afresh
  }
}

namespace {

HXLoginEntry Saved(const wchar_t* name, const wchar_t* local, const wchar_t* user, bool favourite) {
  HXLoginEntry e;
  e.name = name;
  e.local = local;
  e.user = user;
  e.favorite = favourite;
  e.save_settings = true;
  return e;
}

// Pixels of two frames that differ inside r (stage pixels).
int DifferingIn(const FrameImage& a, const FrameImage& b, const GLRect& r) {
  const float k = a.width / float(HXDEF::hxstage_width);
  int n = 0;
  for (int y = std::max(0, int(r.top * k)); y < std::min(a.height, int(r.bottom * k)); ++y)
    for (int x = std::max(0, int(r.left * k)); x < std::min(a.width, int(r.right * k)); ++x)
      for (int c = 0; c < 3; ++c)
        if (std::abs(int(a.At(x, y)[c]) - int(b.At(x, y)[c])) > 24) {
          ++n;
          break;
        }
  return n;
}

// Pixels of a frame in the fields' text colour that lie outside every field.
int FieldTextOutside(const FrameImage& f, const std::vector<GLRect>& fields) {
  const float k = f.width / float(HXDEF::hxstage_width);
  int n = 0;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) {
      const uint8_t* p = f.At(x, y);
      if (std::abs(p[0] - 114) > 20 || std::abs(p[1] - 204) > 20 || std::abs(p[2] - 255) > 20) continue;
      bool inside = false;
      for (const GLRect& r : fields)
        inside = inside || (x >= r.left * k && x < r.right * k && y >= r.top * k && y < r.bottom * k);
      if (!inside) ++n;
    }
  return n;
}

}  // namespace

// Saved logins whose name, address and user are longer than the window, paged
// through with the title bar's right key: a long title leaves the keys'
// pictures as a short one does (it ends in "…" before them), the fields'
// texts stay inside the fields, and nothing outside the window changes.
TEST_F(LoginShapes, SavedLoginsWithLongTextsStayInsideTheWindow) {
  const std::vector<HXLoginEntry> saved = {
      Saved(L"Ferienwohnung am Gardasee, Erdgeschoss links, Eingang hinten",
            L"oxa-gateway-ferienwohnung.example.org:16548", L"administrator.of.the.whole.house", true),
      Saved(L"Home", L"192.168.1.2", L"alice", false),
      Saved(L"Zuhause: Wohnzimmer, K\u00fcche und die ganze obere Etage mit Balkon", L"10.0.0.7", L"bob", false)};
  ASSERT_TRUE(hx_write_logins(work_ + kLoginFileName, saved, nullptr));
  HXLogIn* login = OpenLogin();
  ASSERT_NE(login, nullptr);
  // Pages: the long favourite first, "Home", the long third one, then the
  // plus key's new login ("LOGIN" between the same two keys).
  std::vector<FrameImage> pages;
  for (int page = 0; page < 4; ++page) {
    if (page > 0) ClickWindow(Locked([&] { return static_cast<GLWindow*>(login->GetNextKey()); }));
    ASSERT_TRUE(e2e::Display::Get().Rest());
    pages.push_back(e2e::Display::Get().NextFrame());
    ASSERT_FALSE(pages.back().Empty());
    if (const char* dir = std::getenv("OXA_GALLERY_DIR"))
      SavePng(pages.back(), std::string(dir) + "/saved_" + std::to_string(page) + "_" + Size() + ".png", nullptr);
    const std::vector<GLRect> fields = Locked([&] {
      std::vector<GLRect> r;
      for (int i = 0; i < HXLogIn::kFieldCount; ++i) r.push_back(login->GetField(i)->GetScreenRect());
      return r;
    });
    EXPECT_EQ(FieldTextOutside(pages.back(), fields), 0) << "a field's text is drawn outside it on page " << page;
  }
  const GLRect win = Locked([&] { return login->GetScreenRect(); });
  const int bar = Locked([&] { return login->GetTitleBarHeight(); });
  // The keys' pictures stand at their outer ends; two pixels of room on their inner side.
  const int pic = 2 + std::max(hxwin::PartWidth(HXWinBase::gWGfxData, hxwin::kArrowUp),
                               hxwin::PartWidth(HXWinBase::gWGfxData, hxwin::kPlusUp));
  auto keyArea = [&](GLWindow* key, bool left) {
    const GLRect k = Locked([&] { return key->GetScreenRect(); });
    return left ? GLRect{k.left, win.top, k.left + pic, win.top + bar}
                : GLRect{k.right - pic, win.top, k.right, win.top + bar};
  };
  const GLRect prev = keyArea(login->GetPrevKey(), true), next = keyArea(login->GetNextKey(), false);
  EXPECT_EQ(DifferingIn(pages[0], pages[1], next), 0) << "the long first title reaches the right key";
  EXPECT_EQ(DifferingIn(pages[2], pages[3], next), 0) << "the long third title reaches the plus key";
  EXPECT_EQ(DifferingIn(pages[2], pages[3], prev), 0) << "the long third title reaches the left key";
  // The window's title row changes between the pages, nothing around the window does.
  const GLRect stage = StageRect();
  const GLRect around[] = {{0, 0, stage.right, win.top},
                           {0, win.bottom, stage.right, stage.bottom},
                           {0, win.top, win.left, win.bottom},
                           {win.right, win.top, stage.right, win.bottom}};
  for (int page = 1; page < 4; ++page)
    for (const GLRect& r : around)
      EXPECT_EQ(DifferingIn(pages[0], pages[page], r), 0) << "page " << page << " changed " << Str(r);
}
