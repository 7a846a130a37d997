/*
 * Shares one OpenAL device among all ALEnv objects, each with a context of its own. gDeviceMutex
 * guards the device and its user count; the last user to go closes the device, and a later ALEnv
 * opens it again.
 */
#include "video/ALEnv.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <mutex>
#include <string>

#include "video/VAVLibs.h"
#include "video/VideoLog.h"

namespace {

std::mutex gDeviceMutex;
ALCdevice* gDevice = nullptr;
int gDeviceUsers = 0;

}  // namespace

ALEnv::ALEnv(const char* deviceName) {
  std::lock_guard<std::mutex> lock(gDeviceMutex);
  // deviceName matters only while no device is open. On either failure the constructor leaves
  // context_ null, which Ok() reports.
  if (!gDevice) {
    std::string why;
    if (!vavlibs::Load(&why)) {
      VideoLog(VideoLogLevel::Warning, "audio: %s", why.c_str());
      return;
    }
    gDevice = alcOpenDevice(deviceName);
    if (!gDevice) {
      VideoLog(VideoLogLevel::Warning, "audio: no OpenAL device");
      return;
    }
    openedDevice_ = true;
  }
  ++gDeviceUsers;
  context_ = alcCreateContext(gDevice, nullptr);
  if (context_) alcMakeContextCurrent(context_);
}

ALEnv::~ALEnv() {
  std::lock_guard<std::mutex> lock(gDeviceMutex);
  if (context_) {
    // A context must not be current when it is destroyed, and the device can be closed only once
    // its contexts are gone, hence this order.
    if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    context_ = nullptr;
  }
  if (gDevice && gDeviceUsers > 0 && --gDeviceUsers == 0) {
    alcCloseDevice(gDevice);
    gDevice = nullptr;
  }
}

bool ALEnv::EnsureShared() {
  // A separate mutex, because the constructor locks gDeviceMutex, which is not recursive. The
  // first attempt is kept even if it failed, so later calls do not try again.
  static std::mutex mutex;
  // Never destroyed: a sound thread still closing at exit may use it.
  static ALEnv* shared = nullptr;
  std::lock_guard<std::mutex> lock(mutex);
  if (!shared) shared = new ALEnv();
  return shared->Ok();
}

// Replaces this object's own context, so sources made in the old one are lost. If creation fails,
// context_ is null and Ok() turns false.
bool ALEnv::CreateContext() {
  std::lock_guard<std::mutex> lock(gDeviceMutex);
  if (!gDevice) return false;
  if (context_) {
    if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
  }
  context_ = alcCreateContext(gDevice, nullptr);
  return context_ && alcMakeContextCurrent(context_);
}

void ALEnv::Process() {
  if (context_) alcProcessContext(context_);
}

void ALEnv::Suspend() {
  if (context_) alcSuspendContext(context_);
}

// The current context is process-wide, so this takes over from whichever ALEnv was current before.
void ALEnv::Activate() {
  if (context_) alcMakeContextCurrent(context_);
}
