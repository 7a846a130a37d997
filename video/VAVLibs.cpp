#include "video/VAVLibs.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#if defined(OXA_VIDEO_ON_DEMAND)

// The libraries' sonames, in load order (a library after the ones it needs),
// separated by ':': set by the build from the libraries it found.
#ifndef OXA_VIDEO_SONAMES
#error "OXA_VIDEO_SONAMES names the libraries to load"
#endif

namespace {

const char* const kSymbolNames[] = {
#define VAV_SYM(index, name) #name,
#include "video/VAVLibsSymbols.inc"
#undef VAV_SYM
};
constexpr int kSymbolCount = static_cast<int>(sizeof(kSymbolNames) / sizeof(kSymbolNames[0]));

struct State {
  std::once_flag once;
  bool ok = false;
  std::string error;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

// The table the stubs jump through; null until the libraries are loaded.
extern "C" __attribute__((visibility("hidden"))) void* oxa_vav_slots[kSymbolCount];
void* oxa_vav_slots[kSymbolCount];

namespace {

void loadOnce() {
  State& s = state();
  std::vector<void*> handles;
  const std::string names = OXA_VIDEO_SONAMES;
  for (size_t at = 0; at <= names.size();) {
    size_t end = names.find(':', at);
    if (end == std::string::npos) end = names.size();
    const std::string soname = names.substr(at, end - at);
    at = end + 1;
    if (soname.empty()) continue;
    // Kept for the rest of the run: decoder threads may still be inside.
    void* h = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
      const char* why = dlerror();
      s.error = "the video libraries could not be loaded: " + std::string(why ? why : soname);
      return;
    }
    handles.push_back(h);
  }
  void* found[kSymbolCount] = {};
  for (int i = 0; i < kSymbolCount; ++i) {
    for (void* h : handles)
      if ((found[i] = dlsym(h, kSymbolNames[i])) != nullptr) break;
    if (!found[i]) {
      s.error = std::string("the video libraries lack ") + kSymbolNames[i] + " (another version than the program's?)";
      return;
    }
  }
  for (int i = 0; i < kSymbolCount; ++i) __atomic_store_n(&oxa_vav_slots[i], found[i], __ATOMIC_RELEASE);
  s.ok = true;
}

}  // namespace

// Called by a stub whose slot is still empty, with the slot's index: loads
// the libraries and gives the function to jump to.
extern "C" __attribute__((visibility("hidden"), used)) void* oxa_vav_resolve(int index) {
  std::string error;
  if (!vavlibs::Load(&error)) {
    std::fprintf(stderr, "oxa-remote: %s was called, but %s\n", kSymbolNames[index], error.c_str());
    std::abort();
  }
  return __atomic_load_n(&oxa_vav_slots[index], __ATOMIC_ACQUIRE);
}

// The stubs (x86-64): jump through the slot when it is filled; otherwise
// keep every register that may carry an argument (and %rax, the vector
// count of a variadic call), ask oxa_vav_resolve, restore them and jump.
// %r11 is free at a call for this use.
__asm__(
    ".text\n"
    ".p2align 4\n"
    ".hidden oxa_vav_resolve_stub\n"
    ".type oxa_vav_resolve_stub, @function\n"
    "oxa_vav_resolve_stub:\n"
    ".cfi_startproc\n"
    "  pushq %rbp\n"
    ".cfi_def_cfa_offset 16\n"
    ".cfi_offset %rbp, -16\n"
    "  movq %rsp, %rbp\n"
    ".cfi_def_cfa_register %rbp\n"
    "  subq $208, %rsp\n"
    "  movq %rdi, 0(%rsp)\n"
    "  movq %rsi, 8(%rsp)\n"
    "  movq %rdx, 16(%rsp)\n"
    "  movq %rcx, 24(%rsp)\n"
    "  movq %r8, 32(%rsp)\n"
    "  movq %r9, 40(%rsp)\n"
    "  movq %rax, 48(%rsp)\n"
    "  movq %r10, 56(%rsp)\n"
    "  movdqu %xmm0, 64(%rsp)\n"
    "  movdqu %xmm1, 80(%rsp)\n"
    "  movdqu %xmm2, 96(%rsp)\n"
    "  movdqu %xmm3, 112(%rsp)\n"
    "  movdqu %xmm4, 128(%rsp)\n"
    "  movdqu %xmm5, 144(%rsp)\n"
    "  movdqu %xmm6, 160(%rsp)\n"
    "  movdqu %xmm7, 176(%rsp)\n"
    "  movl %r11d, %edi\n"
    "  call oxa_vav_resolve\n"
    "  movq %rax, %r11\n"
    "  movq 0(%rsp), %rdi\n"
    "  movq 8(%rsp), %rsi\n"
    "  movq 16(%rsp), %rdx\n"
    "  movq 24(%rsp), %rcx\n"
    "  movq 32(%rsp), %r8\n"
    "  movq 40(%rsp), %r9\n"
    "  movq 48(%rsp), %rax\n"
    "  movq 56(%rsp), %r10\n"
    "  movdqu 64(%rsp), %xmm0\n"
    "  movdqu 80(%rsp), %xmm1\n"
    "  movdqu 96(%rsp), %xmm2\n"
    "  movdqu 112(%rsp), %xmm3\n"
    "  movdqu 128(%rsp), %xmm4\n"
    "  movdqu 144(%rsp), %xmm5\n"
    "  movdqu 160(%rsp), %xmm6\n"
    "  movdqu 176(%rsp), %xmm7\n"
    "  movq %rbp, %rsp\n"
    "  popq %rbp\n"
    ".cfi_def_cfa %rsp, 8\n"
    "  jmp *%r11\n"
    ".cfi_endproc\n"
    ".size oxa_vav_resolve_stub, .-oxa_vav_resolve_stub\n");

// clang-format off
#define VAV_SYM(index, name)                            \
  __asm__(".text\n"                                     \
          ".p2align 4\n"                                \
          ".globl " #name "\n"                          \
          ".hidden " #name "\n"                         \
          ".type " #name ", @function\n" #name ":\n"    \
          "  movq oxa_vav_slots+8*" #index "(%rip), %r11\n" \
          "  testq %r11, %r11\n"                        \
          "  jz 1f\n"                                   \
          "  jmp *%r11\n"                               \
          "1:\n"                                        \
          "  movl $" #index ", %r11d\n"                 \
          "  jmp oxa_vav_resolve_stub\n"                \
          ".size " #name ", .-" #name "\n");
// clang-format on
#include "video/VAVLibsSymbols.inc"
#undef VAV_SYM

namespace vavlibs {

bool Load(std::string* error) {
  State& s = state();
  std::call_once(s.once, loadOnce);
  if (!s.ok && error) *error = s.error;
  return s.ok;
}

bool Loaded() {
  // The table is filled only when everything was found.
  return __atomic_load_n(&oxa_vav_slots[0], __ATOMIC_ACQUIRE) != nullptr;
}

bool OnDemand() {
  return true;
}

}  // namespace vavlibs

#else  // the libraries are linked as usual

namespace vavlibs {

bool Load(std::string*) {
  return true;
}

bool Loaded() {
  return true;
}

bool OnDemand() {
  return false;
}

}  // namespace vavlibs

#endif
