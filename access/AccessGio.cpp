/*
 * Fills the table of GIO calls once, through dlopen and dlsym; callers arriving meanwhile wait in
 * call_once.
 */
#include "access/AccessGio.h"

#include <dlfcn.h>

#include <mutex>

namespace a11y {

const Gio& gio() {
  static Gio api;
  static std::once_flag once;
  std::call_once(once, [] {
    void* lib = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return;
    Gio found;
    bool all = true;
#define OXA_ACCESS_GIO_LOOKUP(name)                                       \
  found.name = reinterpret_cast<decltype(found.name)>(dlsym(lib, #name)); \
  all = all && found.name != nullptr;
    OXA_ACCESS_GIO(OXA_ACCESS_GIO_LOOKUP)
#undef OXA_ACCESS_GIO_LOOKUP
    found.ok = all;
    // Copied only when complete: after a failed lookup `api` keeps null pointers and a false `ok`.
    if (all) api = found;
  });
  return api;
}

}  // namespace a11y
