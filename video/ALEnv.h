// ALEnv — the OpenAL device and context. Nothing plays sound until one exists:
// its constructor opens the default device (once per process, shared by every
// ALEnv) and makes a new context current.
#pragma once

#include <AL/alc.h>

class ALEnv {
 public:
  // `deviceName` null: the default device.
  explicit ALEnv(const char* deviceName = nullptr);
  ~ALEnv();
  ALEnv(const ALEnv&) = delete;
  ALEnv& operator=(const ALEnv&) = delete;

  bool Ok() const { return context_ != nullptr; }
  // The context the program's own sound plays through: made (default device,
  // current) by the first call, kept for the whole run. Blocks while the
  // device opens: never call it on the display thread. Any other thread.
  static bool EnsureShared();
  // A further context on the shared device (made current).
  bool CreateContext();
  void Process();
  void Suspend();
  void Activate();

 private:
  ALCcontext* context_ = nullptr;
  bool openedDevice_ = false;
};
