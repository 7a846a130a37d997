// The keyboard alone reaches what the pointer does on the menu: Tab goes
// over the main column's icons, then to the settings button (its ring
// shows), then round again; Return there opens the settings window.
#include "e2e/E2EProgram.h"
#include "ui/HXKeyNav.h"
#include "ui/HXMBack.h"

namespace {

using e2e::Locked;
using e2e::WaitFor;

class KeyboardReach : public e2e::Session {
 protected:
  // Returns once the display has caught up with both events, so a read right after the call sees
  // what the key did. A failed ASSERT here leaves only this helper; the test itself runs on.
  void Key(unsigned long code, long mods = 0, const wchar_t* text = L"") {
    Ev()->_fireKeyDown(code, nullptr, text, mods);
    Ev()->_fireKeyUp(code, nullptr, text, mods);
    ASSERT_TRUE(e2e::DisplayCaughtUp()) << "the key was not dispatched";
  }
  static HXMSettings* Button() {
    return Locked([] { return HXMSettings::Find(); });
  }
};

}  // namespace

TEST_F(KeyboardReach, TabReachesTheSettingsButtonAndReturnOpensIt) {
  StartSim(OXA_E2E_DIR "/rooms.xml");
  HXMenu* menu = OpenAndLogIn();
  ASSERT_NE(menu, nullptr);
  // The loop below calls through Find() directly, so the button has to exist before the first Tab.
  ASSERT_TRUE(WaitFor([&] { return !menu->Animating() && HXMSettings::Find(); }));
  const int n = Locked([&] { return static_cast<int>(menu->GetIconCount()); });
  ASSERT_GT(n, 0);
  // The first Tab lands on icon 0, so focus equals i after each press. With three icons the
  // presses give 0, 1, 2, and the next one gives 3, the index that stands for the settings button.
  for (int i = 0; i < n; ++i) {
    Key(48, 0, L"\t");
    EXPECT_EQ(Locked([&] { return menu->KeyFocus(); }), i);
    EXPECT_FALSE(Locked([] { return HXMSettings::Find()->GetKeyRing(); }));
  }
  Key(48, 0, L"\t");
  EXPECT_EQ(Locked([&] { return menu->KeyFocus(); }), n) << "the settings button comes after the last icon";
  EXPECT_TRUE(Locked([] { return HXMSettings::Find()->GetKeyRing(); })) << "no ring on the settings button";
  Key(48, 0, L"\t");
  EXPECT_EQ(Locked([&] { return menu->KeyFocus(); }), 0) << "after the settings button comes the first icon";
  // From icon 0 one step back wraps to n, which also puts the focus where the Return below needs
  // it.
  Key(48, vKEY::vKM_SHIFT, L"\t");
  EXPECT_EQ(Locked([&] { return menu->KeyFocus(); }), n) << "Shift+Tab goes back to the settings button";

  Key(36, 0, L"\r");  // Return
  HXWSettings* s = WaitLive(hxshell::TheShell().settings);
  ASSERT_NE(s, nullptr) << "Return on the settings button opened nothing";
  // A null Find() passes too: no button means no ring.
  EXPECT_FALSE(Locked([] { return HXMSettings::Find() && HXMSettings::Find()->GetKeyRing(); }))
      << "the ring stays on the button under the settings window";
}
