// Translation of GLFW input into the framework's events: key codes, key text,
// pointer coordinates, buttons and the wheel.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/PlatformInputTranslator.h"
#include "platform/PlatformKeys.h"

namespace {

// Two hex digits per byte with no separator, up to the terminator: "abcd" reads 61626364 and an
// empty string reads as nothing.
std::string hex8(const char* s) {
  std::string out;
  for (; *s; ++s) {
    char buf[8];
    // The cast keeps bytes from 0x80 up at two digits; where char is signed, 0x80 would otherwise
    // widen to a negative int and print as a long run of f digits.
    snprintf(buf, sizeof(buf), "%02x", static_cast<unsigned char>(*s));
    out += buf;
  }
  return out;
}

// Each character ends in a dot because its hex length varies: "a" and U+1F600 give 61.1f600.,
// which could not be split without the dots.
std::string hex32(const wchar_t* s) {
  std::string out;
  for (; *s; ++s) {
    char buf[16];
    snprintf(buf, sizeof(buf), "%x.", static_cast<unsigned>(*s));
    out += buf;
  }
  return out;
}

// Records every delivered event as one line.
class Recorder : public PlatformInputSink {
 public:
  // One line per delivered event in order of arrival, so comparing the whole vector also checks
  // the order and that nothing extra came.
  std::vector<std::string> events;
  void MouseDown(int b, int x, int y) override { add("down", b, x, y); }
  void MouseUp(int b, int x, int y) override { add("up", b, x, y); }
  // The held value is a button number, 0 when none is down.
  void MouseMove(int x, int y, int held) override {
    events.push_back("move " + std::to_string(x) + "," + std::to_string(y) + " held " + std::to_string(held));
  }
  void MouseWheel(int x, int y, float delta, long mods) override {
    char d[32];
    // %g drops trailing zeros, so 1.0 is recorded as 1 while 0.125 keeps its fraction.
    snprintf(d, sizeof(d), "%g", static_cast<double>(delta));
    events.push_back("wheel " + std::to_string(x) + "," + std::to_string(y) + " " + d + mod(mods));
  }
  // Both texts must be non-null, as the hex helpers read them at once; a key without text passes
  // empty strings and is recorded as [] [].
  void KeyDown(unsigned long code, const char* t, const wchar_t* w, long mods) override {
    key("key-down", code, t, w, mods);
  }
  void KeyUp(unsigned long code, const char* t, const wchar_t* w, long mods) override {
    key("key-up", code, t, w, mods);
  }

 private:
  void add(const char* what, int b, int x, int y) {
    events.push_back(std::string(what) + " " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y));
  }
  void key(const char* what, unsigned long code, const char* t, const wchar_t* w, long mods) {
    events.push_back(std::string(what) + " " + std::to_string(code) + " [" + hex8(t) + "] [" + hex32(w) + "]" +
                     mod(mods));
  }
  // Adds nothing for 0, so the expected lines without modifiers have no suffix.
  static std::string mod(long mods) { return mods ? " mods " + std::to_string(mods) : std::string(); }
};

// Code 0 is a real key (A), so a zero code can't be taken to mean "no key"; an unknown key has its
// own value, kUnknown.
TEST(PlatformKeysTest, KeyCodesOfTheKeysTheTextEntryActsOn) {
  struct Case {
    int glfw;
    unsigned long code;
  } cases[] = {
      {GLFW_KEY_ENTER, 36},
      {GLFW_KEY_TAB, 48},
      {GLFW_KEY_SPACE, 49},
      {GLFW_KEY_BACKSPACE, 51},
      {GLFW_KEY_ESCAPE, 53},
      {GLFW_KEY_DELETE, 117},
      {GLFW_KEY_LEFT, 123},
      {GLFW_KEY_RIGHT, 124},
      {GLFW_KEY_DOWN, 125},
      {GLFW_KEY_UP, 126},
      {GLFW_KEY_GRAVE_ACCENT, 50},
      {GLFW_KEY_KP_ENTER, 76},
      {GLFW_KEY_A, 0},
      {GLFW_KEY_Z, 6},
      {GLFW_KEY_0, 29},
      {GLFW_KEY_HOME, vKEY::vK_HOME},
      {GLFW_KEY_END, vKEY::vK_END},
      {GLFW_KEY_PAGE_UP, vKEY::vK_PAGE_UP},
      {GLFW_KEY_PAGE_DOWN, vKEY::vK_PAGE_DOWN},
      {GLFW_KEY_F1, vKEY::vK_F1},
      {GLFW_KEY_F11, vKEY::vK_F1 + 10},
      {GLFW_KEY_F12, vKEY::vK_F12},
      {GLFW_KEY_UNKNOWN, PlatformKeys::kUnknown},
  };
  for (const Case& c : cases) EXPECT_EQ(PlatformKeys::CodeFromGlfw(c.glfw), c.code) << c.glfw;
}

// A character without an 8-bit form empties only the 8-bit text, but a control character empties
// both, even after a plain letter.
TEST(PlatformKeysTest, KeyTextKeepsFourCharactersAndTheir8BitFormWhenAllHaveOne) {
  struct Case {
    std::u32string chars;
    const char* text;  // expected 8-bit text as hex
    const char* wide;  // expected UTF-32 as hex
  } cases[] = {
      {U"a", "61", "61."},
      {U"abcdef", "61626364", "61.62.63.64."},
      {
          U"\u20ac",
          "80",
          "20ac.",
      },  // the euro sign sits at 128
      {U"\u00e9", "e9", "e9."},
      {U"\u0436", "", "436."},              // Cyrillic: no 8-bit form
      {U"ab\u0436", "", "61.62.436."},      // one such character empties the 8-bit text
      {U"abcd\u0436", "", "61.62.63.64."},  // even beyond the fourth
      {U"\u017b\u00f3", "", "17b.f3."},     // a dead key's or AltGr's Polish letters
      {U"\U0001F600", "", "1f600."},        // an input method's emoji
      {U"\u0081", "", ""},                  // a C1 control is no text
      {U"a\u0008", "", ""},
      {U"", "", ""},
  };
  for (const Case& c : cases) {
    // Room for four characters and the terminator: "abcdef" is cut to 61626364. Both buffers must
    // come back terminated even for empty input, since the hex helpers stop only there.
    char text[5];
    wchar_t wide[5];
    PlatformKeys::EncodeKeyText(c.chars.data(), c.chars.size(), text, wide);
    EXPECT_EQ(hex8(text), c.text);
    EXPECT_EQ(hex32(wide), c.wide);
  }
}

TEST(PlatformInputTest, KeyPressIsPairedWithItsCharacter) {
  Recorder r;
  PlatformInputTranslator t(&r);
  t.Key(GLFW_KEY_A, GLFW_PRESS);
  t.Char('a');
  EXPECT_TRUE(r.events.empty()) << "the key-down waits for the end of the batch";
  t.Flush();
  // No character follows a release, so the text in the key-up can only be what the translator
  // remembered from the press.
  t.Key(GLFW_KEY_A, GLFW_RELEASE);
  const std::vector<std::string> expected = {"key-down 0 [61] [61.]", "key-up 0 [61] [61.]"};
  EXPECT_EQ(r.events, expected);
}

// Flush is not called here, so each key-down can only come out through the input after it, and it
// must come out ahead of that input.
TEST(PlatformInputTest, KeysWithoutCharactersArriveWithEmptyText) {
  Recorder r;
  PlatformInputTranslator t(&r);
  t.Key(GLFW_KEY_ENTER, GLFW_PRESS);
  t.Key(GLFW_KEY_ENTER, GLFW_RELEASE);  // delivers the held key-down first
  t.Key(GLFW_KEY_BACKSPACE, GLFW_PRESS);
  t.MouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 3, 4);  // so does any other input
  const std::vector<std::string> expected = {"key-down 36 [] []", "key-up 36 [] []", "key-down 51 [] []", "down 1 3,4"};
  EXPECT_EQ(r.events, expected);
}

// Key gets no modifier argument, and the expected lines carry no mods although Shift is down:
// modifiers come from the argument, not from Shift's own press. The repeat first releases the
// key-down still held, then waits for its own character.
TEST(PlatformInputTest, RepeatsAreKeyDownsAndModifiersAreNotDelivered) {
  Recorder r;
  PlatformInputTranslator t(&r);
  t.Key(GLFW_KEY_LEFT_SHIFT, GLFW_PRESS);
  t.Key(GLFW_KEY_E, GLFW_PRESS);
  t.Char('E');
  t.Key(GLFW_KEY_E, GLFW_REPEAT);
  t.Char('E');
  t.Key(GLFW_KEY_E, GLFW_RELEASE);
  t.Key(GLFW_KEY_LEFT_SHIFT, GLFW_RELEASE);
  // Brings out anything still held back, so a Shift event that was merely delayed would show up
  // too.
  t.Flush();
  const std::vector<std::string> expected = {"key-down 14 [45] [45.]", "key-down 14 [45] [45.]",
                                             "key-up 14 [45] [45.]"};
  EXPECT_EQ(r.events, expected);
}

// With no key-down waiting for text, the character is delivered at once, without Flush.
TEST(PlatformInputTest, CharacterWithoutAKeyPressArrivesAsUnknownKey) {
  Recorder r;
  PlatformInputTranslator t(&r);
  t.Char(0x20AC);
  ASSERT_EQ(r.events.size(), 1u);
  EXPECT_EQ(r.events[0], "key-down 65535 [80] [20ac.]");
}

// Positions are cut to whole pixels, not rounded: 799.9 gives 799, the last column of an 800 wide
// window, where rounding would give 800, outside it. Middle is held as 3, so the held value is the
// button's number and not a bit mask, which would give 4.
TEST(PlatformInputTest, PointerCoordinatesButtonsAndHeldButton) {
  Recorder r;
  PlatformInputTranslator t(&r);
  t.MouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0.0, 0.9);  // top-left pixel
  t.CursorPos(799.9, 599.5);                                    // bottom-right of 800 × 600
  t.MouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 799.9, 599.5);
  // Moving after the release checks that the held button went back to 0.
  t.CursorPos(10.5, 20.5);
  t.MouseButton(GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, 10.5, 20.5);
  t.CursorPos(11, 21);
  t.MouseButton(GLFW_MOUSE_BUTTON_RIGHT, GLFW_RELEASE, 11, 21);
  t.MouseButton(GLFW_MOUSE_BUTTON_MIDDLE, GLFW_PRESS, 11, 21);
  t.CursorPos(12, 22);
  t.MouseButton(GLFW_MOUSE_BUTTON_MIDDLE, GLFW_RELEASE, 12, 22);
  // Buttons beyond the middle one are not numbered on: the fifth arrives as 3, just like the
  // middle button.
  t.MouseButton(GLFW_MOUSE_BUTTON_5, GLFW_PRESS, 12, 22);
  const std::vector<std::string> expected = {
      "down 1 0,0",        "move 799,599 held 1", "up 1 799,599", "move 10,20 held 0",
      "down 2 10,20",      "move 11,21 held 2",   "up 2 11,21",   "down 3 11,21",
      "move 12,22 held 3", "up 3 12,22",          "down 3 12,22",
  };
  EXPECT_EQ(r.events, expected);
}

// A touchpad scrolls in fractions of a notch: they arrive as they are, with the
// modifiers held (Ctrl+wheel means something else to the program).
TEST(PlatformInputTest, WheelDeltaKeepsFractionsAndCarriesModifiers) {
  // The expected modifier numbers are sums of bits: Shift 1 and Alt 4 give 5, Control alone gives
  // 2.
  struct Case {
    double y;
    int glfwMods;
    const char* expected;
  } cases[] = {
      {1.0, 0, "wheel 5,6 1"},
      {-1.0, 0, "wheel 5,6 -1"},
      {2.5, 0, "wheel 5,6 2.5"},
      {0.125, 0, "wheel 5,6 0.125"},
      {-0.25, 0, "wheel 5,6 -0.25"},
      {1.0, GLFW_MOD_CONTROL, "wheel 5,6 1 mods 2"},
      {-1.0, GLFW_MOD_SHIFT | GLFW_MOD_ALT, "wheel 5,6 -1 mods 5"},
  };
  for (const Case& c : cases) {
    // A new translator for each case, so no fraction or modifier can carry over from the case
    // before.
    Recorder r;
    PlatformInputTranslator t(&r);
    t.Scroll(0.0, c.y, 5.5, 6.5, c.glfwMods);
    ASSERT_EQ(r.events.size(), 1u);
    EXPECT_EQ(r.events[0], c.expected);
  }
}

// A key-up carries the modifiers of its key-down, as it carries its text.
TEST(PlatformInputTest, KeysCarryTheModifiersHeldWithThem) {
  // Tab and Q get no Char call, so their text stays empty and only the modifiers tell these
  // presses from plain ones.
  Recorder r;
  PlatformInputTranslator t(&r);
  t.Key(GLFW_KEY_TAB, GLFW_PRESS, GLFW_MOD_SHIFT);
  t.Key(GLFW_KEY_TAB, GLFW_RELEASE, GLFW_MOD_SHIFT);
  t.Key(GLFW_KEY_Q, GLFW_PRESS, GLFW_MOD_CONTROL);
  t.Key(GLFW_KEY_Q, GLFW_RELEASE, 0);  // Ctrl let go first: the key-up is still Ctrl+Q's
  // F11 is never released, so the key-down stays held until Flush and no key-up is expected.
  t.Key(GLFW_KEY_F11, GLFW_PRESS, GLFW_MOD_SUPER);
  t.Flush();
  const std::vector<std::string> expected = {"key-down 48 [] [] mods 1", "key-up 48 [] [] mods 1",
                                             "key-down 12 [] [] mods 2", "key-up 12 [] [] mods 2",
                                             "key-down " + std::to_string(vKEY::vK_F1 + 10) + " [] [] mods 8"};
  EXPECT_EQ(r.events, expected);
}

}  // namespace
