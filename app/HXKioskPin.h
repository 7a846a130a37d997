// The kiosk PIN: what a wall panel in kiosk mode asks before it quits, logs
// out or opens its settings. Only a salted hash of it is kept (yescrypt,
// libcrypt), in the config folder, in a file only its owner can read.
//
// Any thread; the calls read or write a small file (keep them off the
// display thread, except the one check a typed PIN needs).
#pragma once

#include <string>

constexpr const char* kKioskPinFileName = "kiosk-pin";

// A PIN is 4 to 12 digits.
bool hx_kiosk_pin_valid(const std::string& pin);
// Stores the hash of `pin` in `folder` (mode 0600, replacing an older one
// whole). False with a one-line reason in `error`.
bool hx_kiosk_pin_store(const std::string& folder, const std::string& pin, std::string* error);
// Whether `folder` holds a usable PIN hash.
bool hx_kiosk_pin_is_set(const std::string& folder);
// Whether `typed` is the stored PIN; false without one.
bool hx_kiosk_pin_check(const std::string& folder, const std::string& typed);
