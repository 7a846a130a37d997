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
  // A further context on the shared device (made current).
  bool CreateContext();
  void Process();
  void Suspend();
  void Activate();

 private:
  ALCcontext* context_ = nullptr;
  bool openedDevice_ = false;
};
