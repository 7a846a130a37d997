// Choosing the login the program connects with by itself at start.
#include <gtest/gtest.h>

#include "app/HXAutoLogin.h"

namespace {

// The address gets a blank on each side, so "1" gives " host1 " while the table expects "host1":
// the choice has to trim it. Only the first character of id is used.
HXLoginEntry e(const char* id, bool fav, const wchar_t* psw = L"secret", bool settings = true, bool savePsw = true) {
  HXLoginEntry x;
  x.name = L"n";
  x.local = std::wstring(L" host") + std::wstring(id, id + 1) + L" ";
  x.user = L"u";
  x.psw = psw;
  x.favorite = fav;
  x.save_settings = settings;
  x.save_psw = savePsw;
  return x;
}

}  // namespace

TEST(ShellAutoLogin, ChoiceTable) {
  struct Case {
    const char* what;
    std::vector<HXLoginEntry> entries;
    bool connects;
    const char* address;
  };
  // A favourite after the first entry wins, and the earliest of several is taken; otherwise the
  // first entry is used. The first entry must have its settings and password saved, or there is no
  // connection even when a later one is a favourite. A password of blanks counts as empty.
  const Case cases[] = {
      {"single entry, not favourite", {e("1", false)}, true, "host1"},
      {"single entry, favourite", {e("1", true)}, true, "host1"},
      {"second and third favourite: second", {e("1", false), e("2", true), e("3", true)}, true, "host2"},
      {"none favourite: first", {e("1", false), e("2", false)}, true, "host1"},
      {"first's own flag not consulted", {e("1", true), e("2", true)}, true, "host2"},
      {"empty password", {e("1", false, L"  ")}, false, ""},
      {"first saved without settings", {e("1", false, L"pw", false), e("2", true)}, false, ""},
      {"first saved without password", {e("1", false, L"pw", true, false), e("2", true)}, false, ""},
      {"no entries", {}, false, ""},
  };
  for (const Case& c : cases) {
    HXAutoLogin out;
    EXPECT_EQ(hx_choose_auto_login(c.entries, out), c.connects) << c.what;
    // When nothing is chosen, the address must stay empty.
    EXPECT_EQ(out.address, c.address) << c.what;
  }
}
