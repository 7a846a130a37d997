#pragma once
// The cipher's default key text. Client and server must agree on it; it is a
// setting so that a deployment can change it in one place.
#include "net/obrString.h"

namespace obrin {

class obrCipherKey {
 public:
  static constexpr const char* kDefault = "{5D1E0C7A-93F4-4c62-A0B8-2E7F61C49D35}";
  static const obrString& Get();
  static void Set(const obrString& key);  // empty restores the default
};

}  // namespace obrin
