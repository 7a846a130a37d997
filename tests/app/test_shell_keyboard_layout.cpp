// Reading the on-screen keyboard layout.
#include <gtest/gtest.h>

#include "elements/HXVKeyLayout.h"

namespace {

// Parses a small XML layout and checks the key sets and special keys that come out, then checks
// that an unreadable path or malformed text leaves the sets empty. The sample has no canc key,
// only two keys per set and no shift parts in its second set, so the default values are exercised
// as well.
const char kLayout[] =
    "<root><keyboard>\r\n"
    "<space><vkey>49</vkey><char>32</char></space>\r\n"
    "<back><vkey>51</vkey><char>8</char></back>\r\n"
    "<enter><vkey>36</vkey><char>13</char></enter>\r\n"
    "<key_set>\r\n"
    "<key><vkey>12</vkey><char>113</char><shift><vkey>12</vkey><char>81</char></shift></key>\r\n"
    // the shift part first: the key's own values must still be its own
    "<key><shift><vkey>13</vkey><char>87</char></shift><vkey>13</vkey><char>119</char></key>\r\n"
    "</key_set>\r\n"
    "<key_set>\r\n"
    "<key><vkey>18</vkey><char>49</char></key>\r\n"
    "<key><vkey>14</vkey><char>8364</char></key>\r\n"
    "</key_set>\r\n"
    "</keyboard></root>\r\n";

}  // namespace

TEST(ShellKeyboardLayout, SetsAndSpecialKeys) {
  HXVKeyLayout l = HXVKeyLayout::Parse(kLayout);
  ASSERT_EQ(l.sets.size(), 2u);
  // Each set lists just two keys, yet must come out padded to kCharKeys entries, so indexing by
  // key position stays in range.
  for (const auto& s : l.sets) EXPECT_EQ(s.size(), size_t(HXVKeyLayout::kCharKeys));

  EXPECT_EQ(l.space.vkey, 49);
  EXPECT_EQ(l.space.chr[0], L' ');
  EXPECT_EQ(l.space.chr_shift[0], L' ');  // shifted values default to the plain ones
  EXPECT_EQ(l.enter.vkey, 36);
  EXPECT_EQ(l.canc.vkey, 0);  // missing: zero

  const HXVKEYDATA& q = l.sets[0][0];
  EXPECT_EQ(q.chr[0], L'q');
  EXPECT_EQ(q.chr_shift[0], L'Q');
  const HXVKEYDATA& w = l.sets[0][1];
  EXPECT_EQ(w.chr[0], L'w');
  EXPECT_EQ(w.chr_shift[0], L'W');
  EXPECT_EQ(l.sets[0][2].chr[0], 0);  // beyond a short set: blank

  // 8364 is 0x20AC in decimal; without a shift part, the same value must also fill chr_shift.
  EXPECT_EQ(l.sets[1][1].chr[0], wchar_t(0x20AC));
  EXPECT_EQ(l.sets[1][1].chr_shift[0], wchar_t(0x20AC));
}

TEST(ShellKeyboardLayout, MissingFileGivesNoSets) {
  HXVKeyLayout l;
  EXPECT_FALSE(HXVKeyLayout::Load("/nonexistent/keyboard.xml", l));
  EXPECT_TRUE(l.sets.empty());
  EXPECT_TRUE(HXVKeyLayout::Parse("garbage <root>").sets.empty());
}
