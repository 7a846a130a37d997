// Runs against a real Secret Service (see credentials.cmake): a private
// session bus with an unlocked GNOME Keyring, or no service at all.
#include "app/LoginFile.h"
#include "model/XMLString.h"
#include "platform/SecretServiceStore.h"

#include <gtest/gtest.h>

#include "support/TempFolder.h"

// Both users share one address, so the test shows that address and user together pick a password:
// saving anna again replaces hers, and removing hers leaves bert's in place.
TEST(KeyringStore, SavesLooksUpAndRemovesByAddressAndUser) {
  SecretServiceStore store;
  ASSERT_TRUE(store.Save("10.0.0.5:16548", "anna", "s3cret"));
  ASSERT_TRUE(store.Save("10.0.0.5:16548", "bert", "other"));
  std::string pw;
  ASSERT_TRUE(store.Lookup("10.0.0.5:16548", "anna", pw));
  EXPECT_EQ(pw, "s3cret");
  ASSERT_TRUE(store.Save("10.0.0.5:16548", "anna", "changed"));
  ASSERT_TRUE(store.Lookup("10.0.0.5:16548", "anna", pw));
  EXPECT_EQ(pw, "changed");
  EXPECT_TRUE(store.Remove("10.0.0.5:16548", "anna"));
  EXPECT_FALSE(store.Lookup("10.0.0.5:16548", "anna", pw));
  EXPECT_TRUE(store.Lookup("10.0.0.5:16548", "bert", pw));
  EXPECT_FALSE(store.Lookup("other-host", "bert", pw));
}

TEST(KeyringStore, SavedLoginKeepsItsPasswordOnlyInTheKeyring) {
  TempFolder dir;
  SecretServiceStore store;
  HXLoginEntry e;
  e.name = L"home";
  e.local = L"192.168.1.9";
  e.user = L"carla";
  // The ß lies outside ASCII, so the password must survive the way from wide text to the store's
  // std::string and back.
  e.psw = L"pa\u00dfwort";
  e.save_settings = e.save_psw = true;
  ASSERT_TRUE(hx_write_logins(dir.Path("login.xml"), {e}, &store));
  XMLString x;
  ASSERT_TRUE(x.LoadCrypt(dir.Path("login.xml")));
  // The psw tag is still written, but empty. The search is for "wort", the plain ASCII tail of the
  // password, because it would show up however the ß was encoded.
  EXPECT_NE(x.GetXMLString().find("<psw></psw>"), std::string::npos);
  EXPECT_EQ(x.GetXMLString().find("wort"), std::string::npos);
  std::vector<HXLoginEntry> back;
  ASSERT_TRUE(hx_read_logins(dir.Path("login.xml"), back, &store));
  ASSERT_EQ(back.size(), 1u);
  // The file was just shown to hold no password, so this value can have come only from the store.
  EXPECT_EQ(back[0].psw, L"pa\u00dfwort");
}

TEST(NoSecretService, PasswordIsSimplyNotKept) {
  TempFolder dir;
  SecretServiceStore store;
  EXPECT_FALSE(store.Save("h", "u", "pw"));
  std::string pw;
  EXPECT_FALSE(store.Lookup("h", "u", pw));

  HXLoginEntry e;
  e.name = L"n";
  e.local = L"h";
  e.user = L"u";
  e.psw = L"pw";
  e.save_psw = true;
  ASSERT_TRUE(hx_write_logins(dir.Path("login.xml"), {e}, &store));  // the file is still saved
  std::vector<HXLoginEntry> back;
  ASSERT_TRUE(hx_read_logins(dir.Path("login.xml"), back, &store));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].psw, L"");
  // The user's wish to save the password survives even though the password itself was lost.
  EXPECT_TRUE(back[0].save_psw);
}
