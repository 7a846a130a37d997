// Real X input (xdotool under the test run's X server) reaching the event
// manager through the program's window: pointer positions from the top-left,
// buttons, wheel, key codes with their characters.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gl/GLEventMng.h"
#include "support/GLTestContext.h"

namespace {

std::vector<std::string>* gLog = nullptr;

void onDown(vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags, void*) {
  gLog->push_back("down " + std::to_string(b) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
}
void onUp(vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags, void*) {
  gLog->push_back("up " + std::to_string(b) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
}
void onMove(const BiInt& p, long held, void*) {
  gLog->push_back("move " + std::to_string(p.x) + "," + std::to_string(p.y) + " held " + std::to_string(held));
}
std::string modText(long mods) {
  return mods ? " mods " + std::to_string(mods) : std::string();
}
bool onWheel(const BiInt& p, long, float delta, long mods, void*) {
  gLog->push_back("wheel " + std::to_string(static_cast<long>(delta)) + modText(mods));
  return false;
}
void onKey(const char* what, unsigned long code, const char* text, const wchar_t* wide, long mods) {
  std::string w;
  for (; wide && *wide; ++wide) w += static_cast<char>(*wide);
  gLog->push_back(std::string(what) + " " + std::to_string(code) + " '" + (text ? text : "") + "' '" + w + "'" +
                  modText(mods));
}
bool onKeyDown(unsigned long code, const char* t, const wchar_t* w, long mods, void*) {
  onKey("key-down", code, t, w, mods);
  return false;
}
bool onKeyUp(unsigned long code, const char* t, const wchar_t* w, long mods, void*) {
  onKey("key-up", code, t, w, mods);
  return false;
}

std::string run(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof(buf), p)) out += buf;
    pclose(p);
  }
  return out;
}

class WindowInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X server (run the tests under xvfb-run)";
    title_ = "oxa input " + std::to_string(getpid());
    ctx_.reset(new GLTestContext(200, 100, title_.c_str()));
    ASSERT_TRUE(ctx_->Ok()) << ctx_->Error();
    gLog = &log_;
    mng_.SetMouseDownEvent(&onDown, nullptr);
    mng_.SetMouseUpEvent(&onUp, nullptr);
    mng_.SetMouseMoveEvent(&onMove, nullptr);
    mng_.SetMouseWheelEvent(&onWheel, nullptr);
    mng_.SetKeyDownEvent(&onKeyDown, nullptr);
    mng_.SetKeyUpEvent(&onKeyUp, nullptr);
    ctx_->SetEventManager(&mng_);
    for (int i = 0; i < 100 && !window_; ++i) {
      window_ = std::strtoul(run("xdotool search --name '^" + title_ + "$' 2>/dev/null").c_str(), nullptr, 10);
      ctx_->PumpEvents(0.05);
    }
    ASSERT_NE(window_, 0ul);
    const std::string w = std::to_string(window_);
    // Away from the corner where other tests' windows open, on top, focused.
    run("xdotool windowmove --sync " + w + " 700 500 windowraise " + w + " windowfocus --sync " + w + " 2>/dev/null");
    // Bring the pointer in first: entering the window is not a move of its own.
    run("xdotool mousemove --window " + w + " 100 50");
    settle();
    log_.clear();
  }
  void TearDown() override {
    if (ctx_) ctx_->SetEventManager(nullptr);
    gLog = nullptr;
  }

  // Runs an xdotool command and dispatches events until `count` have arrived
  // (or a few seconds passed).
  // The platform only queues what it translates; this thread then plays the
  // display thread and dispatches it.
  void pump(double seconds) {
    ctx_->PumpEvents(seconds);
    mng_.DispatchQueued();
  }
  void send(const std::string& args, size_t count) {
    run("xdotool " + args);
    for (int i = 0; i < 100 && log_.size() < count; ++i) pump(0.05);
    pump(0.0);
  }
  void settle() {
    for (int i = 0; i < 5; ++i) pump(0.02);
  }

  std::string title_;
  std::unique_ptr<GLTestContext> ctx_;
  GLEventMng mng_;
  std::vector<std::string> log_;
  unsigned long window_ = 0;
};

TEST_F(WindowInputTest, PointerAndWheel) {
  const std::string w = std::to_string(window_);
  // GLFW drops a motion to exactly (0, 0) (it takes it for its own cursor
  // warp), so the corner is checked with a click there.
  run("xdotool mousemove --window " + w + " 0 0");
  send("click 1", 2);
  send("mousemove --window " + w + " 199 99", 3);
  send("mousedown 1", 4);
  send("mousemove --window " + w + " 50 60", 5);
  send("mouseup 1", 6);
  send("click 3", 8);
  send("click 2", 10);
  send("click 4", 11);
  send("click 5", 12);
  const std::vector<std::string> expected = {
      "down 1 0,0",   "up 1 0,0",   "move 199,99 held 0", "down 1 199,99", "move 50,60 held 1", "up 1 50,60",
      "down 2 50,60", "up 2 50,60", "down 3 50,60",       "up 3 50,60",    "wheel 1",           "wheel -1",
  };
  EXPECT_EQ(log_, expected);
}

TEST_F(WindowInputTest, KeysArriveWithCodeAndCharacter) {
  // Each key goes to the window after taking the focus back: a program
  // started by a parallel test may have taken it.
  const std::string focus = "windowfocus --sync " + std::to_string(window_) + " key ";
  send(focus + "a", 2);
  send(focus + "shift+a", 4);
  send(focus + "Return", 6);
  send(focus + "BackSpace", 8);
  send(focus + "Left", 10);
  send(focus + "space", 12);
  send(focus + "ctrl+End", 14);
  const std::vector<std::string> expected = {
      "key-down 0 'a' 'a'",        "key-up 0 'a' 'a'",        "key-down 0 'A' 'A' mods 1", "key-up 0 'A' 'A' mods 1",
      "key-down 36 '' ''",         "key-up 36 '' ''",         "key-down 51 '' ''",         "key-up 51 '' ''",
      "key-down 123 '' ''",        "key-up 123 '' ''",        "key-down 49 ' ' ' '",       "key-up 49 ' ' ' '",
      "key-down 513 '' '' mods 2", "key-up 513 '' '' mods 2",
  };
  EXPECT_EQ(log_, expected);
}

}  // namespace
