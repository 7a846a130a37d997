#include "platform/SecretServiceStore.h"

#include "platform/PlatformSecretProbe.h"

#include <dlfcn.h>
#include <libsecret/secret.h>

#include <cstring>
#include <mutex>

namespace {

// libsecret is loaded the first time a password is saved or looked up, not at
// start-up: with GLib, GIO and libgcrypt behind it, it is a third of the
// libraries the program would otherwise load (and map) before its first frame,
// for a feature most starts never use. Without the library nothing is kept.
struct SecretApi {
  decltype(&secret_password_store_sync) store = nullptr;
  decltype(&secret_password_lookup_sync) lookup = nullptr;
  decltype(&secret_password_clear_sync) clear = nullptr;
  decltype(&secret_password_free) freePassword = nullptr;
  decltype(&g_error_free) freeError = nullptr;
  bool Ok() const { return store && lookup && clear && freePassword && freeError; }
};

const SecretApi& secretApi() {
  static SecretApi api;
  static std::once_flag once;
  std::call_once(once, [] {
    // Kept loaded for the rest of the run (GLib cannot be unloaded safely).
    void* lib = dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return;
    SecretApi found;
    found.store = reinterpret_cast<decltype(found.store)>(dlsym(lib, "secret_password_store_sync"));
    found.lookup = reinterpret_cast<decltype(found.lookup)>(dlsym(lib, "secret_password_lookup_sync"));
    found.clear = reinterpret_cast<decltype(found.clear)>(dlsym(lib, "secret_password_clear_sync"));
    found.freePassword = reinterpret_cast<decltype(found.freePassword)>(dlsym(lib, "secret_password_free"));
    found.freeError = reinterpret_cast<decltype(found.freeError)>(dlsym(lib, "g_error_free"));  // GLib, its dependency
    if (found.Ok()) api = found;
  });
  return api;
}

const SecretSchema* loginSchema() {
  static const SecretSchema schema = {"org.oxa.remote.Login",
                                      SECRET_SCHEMA_NONE,
                                      {
                                          {"address", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                      },
                                      0,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr};
  return &schema;
}

// Errors are dropped on purpose: the caller only needs to know whether the
// password is kept, and the message could name the account.
bool consume(GError* error) {
  if (!error) return true;
  secretApi().freeError(error);
  return false;
}

}  // namespace

bool SecretServiceStore::Save(const std::string& address, const std::string& user, const std::string& password) {
  const SecretApi& api = secretApi();
  if (!api.Ok()) return false;
  std::string label = "oxa remote: " + user + "@" + address;
  GError* error = nullptr;
  gboolean ok = api.store(loginSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(), nullptr, &error,
                          "address", address.c_str(), "user", user.c_str(), nullptr);
  return consume(error) && ok;
}

bool SecretServiceStore::Lookup(const std::string& address, const std::string& user, std::string& password) {
  const SecretApi& api = secretApi();
  if (!api.Ok()) return false;
  GError* error = nullptr;
  gchar* found = api.lookup(loginSchema(), nullptr, &error, "address", address.c_str(), "user", user.c_str(), nullptr);
  if (!consume(error) || !found) {
    if (found) api.freePassword(found);
    return false;
  }
  password.assign(found);
  api.freePassword(found);  // wipes the buffer
  return true;
}

bool SecretServiceStore::Remove(const std::string& address, const std::string& user) {
  const SecretApi& api = secretApi();
  if (!api.Ok()) return false;
  GError* error = nullptr;
  api.clear(loginSchema(), nullptr, &error, "address", address.c_str(), "user", user.c_str(), nullptr);
  return consume(error);
}

// A look-up of a key nobody saves: "not found" is an answer, an error (no
// service on the bus, no library) is not.
bool SecretServiceStore::Answers() {
  const SecretApi& api = secretApi();
  if (!api.Ok()) return false;
  GError* error = nullptr;
  gchar* found = api.lookup(loginSchema(), nullptr, &error, "address", "", "user", "", nullptr);
  if (found) api.freePassword(found);
  return consume(error);
}

std::unique_ptr<CredentialStore> CreateDefaultCredentialStore() {
  if (PlatformDesktopKeyringForbidden()) return PlatformNoCredentialStore();  // kiosk mode without a keyring
  return std::make_unique<SecretServiceStore>();
}
