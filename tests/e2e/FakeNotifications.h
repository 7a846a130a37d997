// A private session bus (dbus-daemon) and a small stand-in for the desktop's
// notification service on it: it owns org.freedesktop.Notifications, records
// every Notify call and can "click" a notification (ActionInvoked, "default").
// Its own thread runs its GLib main context.
#pragma once

#include <gio/gio.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/OxaSimProcess.h"

namespace fakebus {

// dbus-daemon with the session configuration on a socket of its own.
class PrivateBus {
 public:
  // True once the daemon has printed a line with its address, which may take up to 10 s.
  // --print-address=1 sends that line to descriptor 1, and --nofork keeps the daemon in the
  // process started here, the one the destructor kills.
  bool Start() {
    if (!daemon_.Start({"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address=1"})) return false;
    if (daemon_.WaitForLine("unix:", 10000) < 0) return false;
    address_ = daemon_.Lines().front();
    return true;
  }
  const std::string& Address() const { return address_; }
  ~PrivateBus() { daemon_.Kill(); }

 private:
  OxaProcess daemon_;
  std::string address_;
};

// Callers and the bus thread meet in the fields under m_: callers queue clicks and read calls, the
// bus thread does the D-Bus work. Start may be called once per object, since assigning to a thread
// that is still joinable ends the process.
class Notifications {
 public:
  struct Call {
    std::string app, icon, summary, body;
    // Stays -1 when the sender gave no urgency hint of type byte, which keeps that case apart from
    // a real urgency of 0.
    int urgency = -1;
    uint32_t id = 0;
  };

  // Blocks until run() has settled whether it owns the name. A time-out leaves state_ at kStarting
  // and so answers false, just as kFailed does. The address is captured by value because the
  // thread can outlive the argument.
  bool Start(const std::string& address) {
    thread_ = std::thread([this, address] { run(address); });
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait_for(lock, std::chrono::seconds(10), [this] { return state_ != kStarting; });
    return state_ == kOwned;
  }
  // quit_ is set before the wakeup, so the woken loop finds it. The context is released after the
  // join because run() uses it up to its last line.
  ~Notifications() {
    {
      std::lock_guard<std::mutex> lock(m_);
      quit_ = true;
    }
    if (ctx_) g_main_context_wakeup(ctx_);
    if (thread_.joinable()) thread_.join();
    if (ctx_) g_main_context_unref(ctx_);
  }
  std::vector<Call> Calls() {
    std::lock_guard<std::mutex> lock(m_);
    return calls_;
  }
  // Counts the calls since the start, not new ones: after two calls, a wait for 2 returns at once
  // and the next one needs n = 3. False on time-out.
  bool WaitCalls(size_t n, int ms) {
    std::unique_lock<std::mutex> lock(m_);
    return cv_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return calls_.size() >= n; });
  }
  // The user clicks notification `id`.
  void Click(uint32_t id) {
    std::lock_guard<std::mutex> lock(m_);
    clicks_.push_back(id);
    if (ctx_) g_main_context_wakeup(ctx_);
  }

 private:
  enum State { kStarting, kOwned, kFailed };

  // Runs on the bus thread, dispatched by the loop in run(). Every branch answers the invocation,
  // as a sender would otherwise wait for its own time-out.
  static void onCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* params,
                     GDBusMethodInvocation* inv, gpointer user) {
    auto* self = static_cast<Notifications*>(user);
    if (std::string(method) == "GetCapabilities") {
      // The "^as" format finds the end of the array by its closing nullptr.
      const char* caps[] = {"body", "actions", nullptr};
      g_dbus_method_invocation_return_value(inv, g_variant_new("(^as)", caps));
      return;
    }
    if (std::string(method) == "GetServerInformation") {
      g_dbus_method_invocation_return_value(inv, g_variant_new("(ssss)", "fake", "test", "1", "1.2"));
      return;
    }
    if (std::string(method) != "Notify") {
      g_dbus_method_invocation_return_dbus_error(inv, "org.freedesktop.DBus.Error.UnknownMethod", "no");
      return;
    }
    Call c;
    const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
    guint32 replaces = 0;
    GVariant* hints = nullptr;
    // "&s" lends pointers into params, so nothing is freed here; the strings are copied into the
    // Call before the invocation is answered.
    g_variant_get_child(params, 0, "&s", &app);
    g_variant_get_child(params, 1, "u", &replaces);
    g_variant_get_child(params, 2, "&s", &icon);
    g_variant_get_child(params, 3, "&s", &summary);
    g_variant_get_child(params, 4, "&s", &body);
    hints = g_variant_get_child_value(params, 6);
    c.app = app;
    c.icon = icon;
    c.summary = summary;
    c.body = body;
    guchar urgency = 0;
    if (g_variant_lookup(hints, "urgency", "y", &urgency)) c.urgency = urgency;
    g_variant_unref(hints);
    {
      std::lock_guard<std::mutex> lock(self->m_);
      // The id is set before the copy is stored, so Calls() shows the same id the sender receives.
      // The first one is 1; D-Bus notification ids are not 0.
      c.id = ++self->lastId_;
      self->calls_.push_back(c);
    }
    // Waiters wake before the reply goes out: WaitCalls can return while the sender does not yet
    // know its id.
    self->cv_.notify_all();
    g_dbus_method_invocation_return_value(inv, g_variant_new("(u)", c.id));
  }

  void run(const std::string& address) {
    ctx_ = g_main_context_new();
    // GDBus delivers method calls to the context that is the thread's default at registration, so
    // this push must come before the object is registered.
    g_main_context_push_thread_default(ctx_);
    GError* error = nullptr;
    // The message-bus flag makes GDBus say Hello to the daemon, which a bus requires before it
    // accepts a request such as RequestName.
    GDBusConnection* conn = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    guint reg = 0;
    bool owned = false;
    if (conn) {
      static const char* kXml =
          "<node><interface name='org.freedesktop.Notifications'>"
          "<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
          "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>"
          "<arg type='as' direction='in'/><arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>"
          "<arg type='u' direction='out'/></method>"
          "<method name='GetCapabilities'><arg type='as' direction='out'/></method>"
          "<method name='GetServerInformation'><arg type='s' direction='out'/><arg type='s' direction='out'/>"
          "<arg type='s' direction='out'/><arg type='s' direction='out'/></method>"
          "<signal name='ActionInvoked'><arg type='u'/><arg type='s'/></signal>"
          "</interface></node>";
      GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kXml, nullptr);
      static const GDBusInterfaceVTable vtable = {&Notifications::onCall, nullptr, nullptr, {nullptr}};
      // Registered before the name is requested, so the object is already there when clients see
      // the name's owner. The registration keeps its own reference to the interface, which lets
      // info go right after.
      reg = g_dbus_connection_register_object(conn, "/org/freedesktop/Notifications", info->interfaces[0], &vtable,
                                              this, nullptr, nullptr);
      g_dbus_node_info_unref(info);
      // Flag 4 asks not to be queued behind another owner, so a taken name gives an answer other
      // than 1 and ends in kFailed.
      GVariant* r =
          g_dbus_connection_call_sync(conn, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                      "RequestName", g_variant_new("(su)", "org.freedesktop.Notifications", 4u),
                                      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
      if (r) {
        guint32 answer = 0;
        g_variant_get(r, "(u)", &answer);
        owned = answer == 1;  // the primary owner
        g_variant_unref(r);
      }
    } else if (error) {
      g_error_free(error);
    }
    {
      std::lock_guard<std::mutex> lock(m_);
      state_ = owned ? kOwned : kFailed;
    }
    cv_.notify_all();
    // Runs after a failure too, until the destructor sets quit_. A click queued after the swap is
    // not lost: its wakeup makes the blocking iteration below return, and the next round takes it.
    for (;;) {
      std::vector<uint32_t> clicks;
      {
        std::lock_guard<std::mutex> lock(m_);
        if (quit_) break;
        clicks.swap(clicks_);
      }
      // Sent outside the lock, so Click and the readers need not wait for the bus.
      for (uint32_t id : clicks)
        g_dbus_connection_emit_signal(conn, nullptr, "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                      "ActionInvoked", g_variant_new("(us)", id, "default"), nullptr);
      if (conn) g_dbus_connection_flush_sync(conn, nullptr, nullptr);
      g_main_context_iteration(ctx_, TRUE);
    }
    if (conn) {
      if (reg) g_dbus_connection_unregister_object(conn, reg);
      g_dbus_connection_close_sync(conn, nullptr, nullptr);
      g_object_unref(conn);
    }
    // Runs what closing and unregistering left pending, while this context is still the thread's
    // default.
    while (g_main_context_iteration(ctx_, FALSE)) {
    }
    g_main_context_pop_thread_default(ctx_);
  }

  std::thread thread_;
  GMainContext* ctx_ = nullptr;
  std::mutex m_;
  std::condition_variable cv_;
  State state_ = kStarting;
  bool quit_ = false;
  std::vector<Call> calls_;
  std::vector<uint32_t> clicks_;
  uint32_t lastId_ = 0;
};

}  // namespace fakebus
