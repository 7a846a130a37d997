// PlatformNotify — desktop notifications: org.freedesktop.Notifications on the
// session bus, through GDBus.
//
// Notify() only queues; a worker thread of its own connects to the session bus
// (a private connection, so the address of the bus is read when the worker
// starts), calls the service's Notify method with the program's name and icon,
// an urgency hint and a "default" action, and listens for ActionInvoked: the
// user's click on one of our notifications calls the activate event (on the
// worker thread; raising the window is a request to the main thread).
//
// GIO is loaded (dlopen) by the worker when the first notification comes, as
// the credential store loads libsecret: a start that never notifies loads
// nothing. Without the library, a session bus or the service, a notification
// is counted as failed and nothing else happens; nothing ever blocks the
// caller.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

class PlatformNotify {
 public:
  enum Urgency : unsigned char { kLow = 0, kNormal = 1, kCritical = 2 };
  typedef void (*ActivateEvent)(void* user);

  // appName: shown by the desktop as the sender; iconName: an icon of the
  // desktop's theme (the desktop entry's Icon=), also the "desktop-entry" hint.
  PlatformNotify(std::string appName, std::string iconName);
  ~PlatformNotify();
  PlatformNotify(const PlatformNotify&) = delete;
  PlatformNotify& operator=(const PlatformNotify&) = delete;

  // Set before the first Notify.
  void SetActivateEvent(ActivateEvent fn, void* user);
  // Queues one notification (the worker starts with the first). Any thread.
  void Notify(const std::string& summary, const std::string& body, Urgency urgency);
  // Ends the worker; what is still queued is dropped. Any thread but the worker.
  void Stop();

  // Notifications the service accepted, and those that could not be shown.
  size_t Delivered();
  size_t Failed();
  // Waits until nothing is queued or being sent (tests). False on time-out.
  bool WaitSettled(int ms);

 private:
  struct Item {
    std::string summary, body;
    Urgency urgency;
  };
  struct Worker;
  void run();

  const std::string app_, icon_;
  ActivateEvent activate_ = nullptr;
  void* activateUser_ = nullptr;

  std::mutex lock_;
  std::condition_variable settled_;
  std::deque<Item> queue_;  // under lock_
  bool busy_ = false;       // a call is under way (under lock_)
  bool stop_ = false;
  bool started_ = false;
  void* context_ = nullptr;  // the worker's GMainContext once it runs (under lock_)
  void (*wakeup_)(void*) = nullptr;
  size_t delivered_ = 0, failed_ = 0;
  std::thread thread_;
};
