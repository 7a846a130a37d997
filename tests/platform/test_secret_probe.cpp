// The probe kiosk mode uses to look for a keyring without starting one: no
// session bus is "no keyring" (and nothing autolaunches a bus); on a bus, only
// a Secret Service that already owns its name counts.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e/FakeNotifications.h"
#include "platform/CredentialStore.h"
#include "platform/PlatformSecretProbe.h"
#include "support/TempFolder.h"

namespace {

// Restores an environment variable when the test ends.
struct EnvRestore {
  explicit EnvRestore(const char* name) : name_(name) {
    // had_ tells an unset variable from one set to an empty value. The value is copied because
    // later setenv calls may invalidate the pointer.
    if (const char* v = std::getenv(name)) {
      had_ = true;
      value_ = v;
    }
  }
  // Runs also when a failed ASSERT leaves the test early.
  ~EnvRestore() {
    if (had_)
      setenv(name_, value_.c_str(), 1);
    else
      unsetenv(name_);
  }
  const char* name_;
  bool had_ = false;
  std::string value_;
};

TEST(KioskKeyring, OnlyAServiceThatAlreadyRunsCounts) {
  // Declared first and so destroyed last: the variables are restored after the bus and the folder
  // are gone.
  EnvRestore address("DBUS_SESSION_BUS_ADDRESS"), runtime("XDG_RUNTIME_DIR");
  TempFolder empty;
  ASSERT_TRUE(empty.Ok());
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  // Unsetting the address is not enough, as GLib then looks for a bus socket in XDG_RUNTIME_DIR;
  // an empty folder has none.
  setenv("XDG_RUNTIME_DIR", empty.Dir().c_str(), 1);
  EXPECT_FALSE(PlatformSecretServiceRunning()) << "no bus: no keyring";
  EXPECT_EQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "asking set up a bus";

  fakebus::PrivateBus bus;
  ASSERT_TRUE(bus.Start()) << "dbus-daemon did not start (Debian package dbus)";
  setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str(), 1);
  EXPECT_FALSE(PlatformSecretServiceRunning()) << "a bus without a Secret Service";

  GError* error = nullptr;
  // A second client, apart from the probe. The message bus flag makes GIO send the Hello that the
  // daemon requires before other calls.
  GDBusConnection* c = g_dbus_connection_new_for_address_sync(
      bus.Address().c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  ASSERT_NE(c, nullptr) << (error ? error->message : "");
  // Nothing here implements the Secret Service, so owning the name alone must satisfy the probe.
  GVariant* r = g_dbus_connection_call_sync(c, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                            "RequestName", g_variant_new("(su)", "org.freedesktop.secrets", 0u),
                                            G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
  ASSERT_NE(r, nullptr) << (error ? error->message : "");
  g_variant_unref(r);
  EXPECT_TRUE(PlatformSecretServiceRunning()) << "the name has an owner";
  // Released only after the probe, because the name lasts no longer than its connection.
  g_object_unref(c);
}

TEST(KioskKeyring, TheStoreUsedWithoutOneKeepsNothing) {
  std::unique_ptr<CredentialStore> none = PlatformNoCredentialStore();
  std::string psw;
  EXPECT_FALSE(none->Answers());
  EXPECT_FALSE(none->Save("host", "user", "secret"));
  // Asks for the same host and user just given to Save, so a kept password would be found.
  EXPECT_FALSE(none->Lookup("host", "user", psw));
}

}  // namespace
