/*
 * Keeps one process-wide key text in a function-local static, which is built from the default on
 * first use.
 */
#include "net/obrCipherKey.h"

namespace obrin {

namespace {
obrString& storage() {
  static obrString key = obrCipherKey::kDefault;
  return key;
}
}  // namespace

const obrString& obrCipherKey::Get() {
  return storage();
}

void obrCipherKey::Set(const obrString& key) {
  storage() = key.empty() ? obrString(kDefault) : key;
}

}  // namespace obrin
