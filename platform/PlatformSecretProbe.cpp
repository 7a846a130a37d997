#include "platform/PlatformSecretProbe.h"

#include <dlfcn.h>
#include <gio/gio.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "platform/CredentialStore.h"

namespace {

std::atomic<bool> gForbidden{false};

// The session bus's address as D-Bus would find it without autolaunching.
std::string sessionBusAddress() {
  if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
    if (*a) return a;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR")) {
    const std::string socket = std::string(run) + "/bus";
    struct stat st {};
    if (stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) return "unix:path=" + socket;
  }
  return std::string();
}

class NoStore : public CredentialStore {
 public:
  bool Save(const std::string&, const std::string&, const std::string&) override { return false; }
  bool Lookup(const std::string&, const std::string&, std::string&) override { return false; }
  bool Remove(const std::string&, const std::string&) override { return true; }
  bool Answers() override { return false; }
};

}  // namespace

bool PlatformSecretServiceRunning() {
  const std::string address = sessionBusAddress();
  if (address.empty()) return false;
  // GIO is loaded here as libsecret loads it later (not at start-up).
  void* gio = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!gio) return false;
  auto connect = reinterpret_cast<decltype(&g_dbus_connection_new_for_address_sync)>(
      dlsym(gio, "g_dbus_connection_new_for_address_sync"));
  auto call = reinterpret_cast<decltype(&g_dbus_connection_call_sync)>(dlsym(gio, "g_dbus_connection_call_sync"));
  auto newVariant = reinterpret_cast<decltype(&g_variant_new)>(dlsym(gio, "g_variant_new"));
  auto getVariant = reinterpret_cast<decltype(&g_variant_get)>(dlsym(gio, "g_variant_get"));
  auto unrefVariant = reinterpret_cast<decltype(&g_variant_unref)>(dlsym(gio, "g_variant_unref"));
  auto unrefObject = reinterpret_cast<decltype(&g_object_unref)>(dlsym(gio, "g_object_unref"));
  auto freeError = reinterpret_cast<decltype(&g_error_free)>(dlsym(gio, "g_error_free"));
  bool owned = false;
  if (connect && call && newVariant && getVariant && unrefVariant && unrefObject && freeError) {
    GError* error = nullptr;
    GDBusConnection* bus = connect(address.c_str(),
                                   static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                     G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                   nullptr, nullptr, &error);
    if (error) freeError(error);
    if (bus) {
      error = nullptr;
      // NameHasOwner never starts the service it asks about.
      GVariant* reply =
          call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
               newVariant("(s)", "org.freedesktop.secrets"), reinterpret_cast<const GVariantType*>("(b)"),
               G_DBUS_CALL_FLAGS_NO_AUTO_START, 2000, nullptr, &error);
      if (error) freeError(error);
      if (reply) {
        gboolean has = FALSE;
        getVariant(reply, "(b)", &has);
        owned = has == TRUE;
        unrefVariant(reply);
      }
      unrefObject(bus);
    }
  }
  // GIO stays loaded: its types are registered for the process's life.
  return owned;
}

void PlatformForbidDesktopKeyring() {
  gForbidden = true;
  // Without an address D-Bus would autolaunch a bus (and, with it, maybe a
  // keyring that prompts): there is none, and it says so at once.
  if (sessionBusAddress().empty()) setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/no-session-bus", 1);
}

bool PlatformDesktopKeyringForbidden() {
  return gForbidden;
}

std::unique_ptr<CredentialStore> PlatformNoCredentialStore() {
  return std::make_unique<NoStore>();
}
