#include "platform/SecretServiceStore.h"

#include <libsecret/secret.h>

#include <cstring>

namespace {

const SecretSchema* loginSchema() {
    static const SecretSchema schema = {
        "org.oxa.remote.Login",
        SECRET_SCHEMA_NONE,
        {
            {"address", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

// Errors are dropped on purpose: the caller only needs to know whether the
// password is kept, and the message could name the account.
bool consume(GError* error) {
    if (!error) return true;
    g_error_free(error);
    return false;
}

}  // namespace

bool SecretServiceStore::Save(const std::string& address, const std::string& user,
                              const std::string& password) {
    std::string label = "oxa remote: " + user + "@" + address;
    GError* error = nullptr;
    gboolean ok = secret_password_store_sync(loginSchema(), SECRET_COLLECTION_DEFAULT,
                                             label.c_str(), password.c_str(), nullptr, &error,
                                             "address", address.c_str(), "user", user.c_str(),
                                             nullptr);
    return consume(error) && ok;
}

bool SecretServiceStore::Lookup(const std::string& address, const std::string& user,
                                std::string& password) {
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(loginSchema(), nullptr, &error, "address",
                                               address.c_str(), "user", user.c_str(), nullptr);
    if (!consume(error) || !found) {
        if (found) secret_password_free(found);
        return false;
    }
    password.assign(found);
    secret_password_free(found);  // wipes the buffer
    return true;
}

bool SecretServiceStore::Remove(const std::string& address, const std::string& user) {
    GError* error = nullptr;
    secret_password_clear_sync(loginSchema(), nullptr, &error, "address", address.c_str(),
                               "user", user.c_str(), nullptr);
    return consume(error);
}

std::unique_ptr<CredentialStore> CreateDefaultCredentialStore() {
    return std::make_unique<SecretServiceStore>();
}
