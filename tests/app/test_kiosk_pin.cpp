// The kiosk PIN: kept only as a salted hash in a file only its owner can
// read, checked against what a user types.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/HXKioskPin.h"
#include "support/TempFolder.h"

namespace {

std::string readAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(KioskPin, StoredAsASaltedHashOwnerOnly) {
  TempFolder dir;
  std::string error;
  ASSERT_FALSE(hx_kiosk_pin_is_set(dir.Dir()));
  ASSERT_TRUE(hx_kiosk_pin_store(dir.Dir(), "4711", &error)) << error;
  EXPECT_TRUE(hx_kiosk_pin_is_set(dir.Dir()));
  const std::string file = dir.Dir() + "/" + kKioskPinFileName;
  const std::string text = readAll(file);
  EXPECT_EQ(text.find("4711"), std::string::npos) << text;
  EXPECT_EQ(text.rfind("$y$", 0), 0u) << "a yescrypt hash: " << text;
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // The same PIN stored again gets another salt.
  TempFolder other;
  ASSERT_TRUE(hx_kiosk_pin_store(other.Dir(), "4711", &error)) << error;
  EXPECT_NE(readAll(other.Dir() + "/" + kKioskPinFileName), text);
}

TEST(KioskPin, ChecksWhatIsTyped) {
  TempFolder dir;
  std::string error;
  ASSERT_TRUE(hx_kiosk_pin_store(dir.Dir(), "2580", &error)) << error;
  struct Case {
    const char* typed;
    bool ok;
  } cases[] = {{"2580", true}, {"2581", false}, {"258", false}, {"25800", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(hx_kiosk_pin_check(dir.Dir(), c.typed), c.ok) << c.typed;
}

TEST(KioskPin, RefusesBadPinsAndBadFiles) {
  TempFolder dir;
  std::string error;
  for (const char* bad : {"", "12", "12a4", "1234567890123"}) {
    EXPECT_FALSE(hx_kiosk_pin_store(dir.Dir(), bad, &error)) << bad;
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(hx_kiosk_pin_is_set(dir.Dir())) << bad;
  }
  // A file that holds no hash (cut short, edited) is no PIN: nothing opens
  // with it, and kiosk mode refuses to start as without one.
  {
    std::ofstream out(dir.Dir() + "/" + kKioskPinFileName);
    out << "garbage\n";
  }
  EXPECT_FALSE(hx_kiosk_pin_is_set(dir.Dir()));
  EXPECT_FALSE(hx_kiosk_pin_check(dir.Dir(), "garbage"));
  EXPECT_FALSE(hx_kiosk_pin_check(dir.Dir(), ""));
  // A folder that cannot be written: the error says so.
  EXPECT_FALSE(hx_kiosk_pin_store(dir.Dir() + "/missing/folder", "1234", &error));
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

}  // namespace
