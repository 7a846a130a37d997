// The shell's I/O thread: saves keep their order, a save still queued is what
// a window opened meanwhile reads, none is lost when the thread stops, and
// the opener's answer comes back on the display thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/HXIOWorker.h"
#include "app/HXKeyring.h"
#include "app/HXShell.h"
#include "platform/CredentialStore.h"
#include "app/test_shell_scene.h"
#include "support/TempFolder.h"
#include "support/Waits.h"

namespace {

HXLoginEntry entry(const wchar_t* name) {
  HXLoginEntry e;
  e.name = name;
  e.local = L"10.0.0.1";
  e.user = L"alice";
  return e;
}

class IOWorkerScene : public shelltest::Scene {};

}  // namespace

TEST(IOWorker, QueuedSavesAreReadBackInOrderAndAllWrittenAtStop) {
  TempFolder dir;
  ASSERT_TRUE(dir.Ok());
  hxshell::SetCredentials(std::make_unique<CredentialStoreMemory>());  // the passwords follow the file there
  const std::string settings = dir.Path(kSettingsFileName), logins = dir.Path(kLoginFileName);
  // The thread is held busy, so every save below is still queued.
  std::atomic<bool> release{false};
  hxio::Run([&release] { testwait::Eventually([&] { return release.load(); }); });
  for (int i = 0; i < 4; ++i) {
    HXSettings st;
    st.fahrenheit = i % 2 == 1;
    st.win_fx = i == 3;
    hxio::SaveSettings(settings, st);
  }
  hxio::SaveLogins(logins, {entry(L"zeta"), entry(L"alpha")});
  HXSettings pending;
  ASSERT_TRUE(hxio::ReadSettings(settings, pending));
  EXPECT_TRUE(pending.fahrenheit && pending.win_fx) << "the last save is what is read";
  std::vector<HXLoginEntry> list;
  ASSERT_TRUE(hxio::ReadLogins(logins, list));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, L"alpha");  // as the file will hold them: sorted
  HXSettings file;
  EXPECT_FALSE(hx_read_settings(settings, file)) << "written while the thread was held";

  release = true;
  hxio::Stop();
  ASSERT_TRUE(hx_read_settings(settings, file));
  EXPECT_TRUE(file.fahrenheit && file.win_fx);
  ASSERT_TRUE(hx_read_logins(logins, list, nullptr));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].name, L"zeta");
  // An empty list deletes the file; read meanwhile, it is a missing one.
  hxio::Run([] {});
  hxio::SaveLogins(logins, {});
  EXPECT_FALSE(hxio::ReadLogins(logins, list));
  ASSERT_TRUE(hxio::Drain(5000));
  EXPECT_FALSE(hx_read_logins(logins, list, nullptr));
  EXPECT_TRUE(hxkeyring::Drain(5000));
}

TEST_F(IOWorkerScene, TheOpenersAnswerComesBackOnTheDisplayThread) {
  struct Case {
    const char* opener;
    bool opened;
  };
  const Case cases[] = {{"true", true}, {"false", false}, {"/no/such/opener", false}};
  for (const Case& c : cases) {
    hxio::SetPageOpener(c.opener);
    std::atomic<int> answer{-1};
    std::thread::id ranOn;
    hxio::OpenPage("https://example.org/", [&](bool opened) {
      ranOn = std::this_thread::get_id();
      answer = opened ? 1 : 0;
    });
    ASSERT_TRUE(hxio::Drain(5000)) << c.opener;
    Frame();  // the pass that runs what was posted
    ASSERT_NE(answer.load(), -1) << c.opener;
    EXPECT_EQ(answer.load() == 1, c.opened) << c.opener;
    EXPECT_EQ(ranOn, std::this_thread::get_id()) << "the scene's thread draws the passes";
  }
  hxio::SetPageOpener("xdg-open");
}
