/*
 * Sends desktop notifications from a worker thread, so that Notify only has to queue an item and
 * wake the worker. The worker sets up its own bus connection and GLib main context, then loops: it
 * takes the whole queue as a batch, sends it, updates the counters and sleeps until a signal or a
 * wake-up. The queue, flags, counters and context pointer are shared under lock_, while the Worker
 * struct belongs to the thread alone. Stop sets a flag, wakes the worker and joins it.
 */
#include "platform/PlatformNotify.h"

#include <dlfcn.h>
#include <gio/gio.h>

#include <chrono>
#include <set>
#include <utility>
#include <vector>

namespace {

// Serves as both the bus name and the interface name in the calls below.
constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr int kCallTimeoutMs = 5000;

// The few GIO and GLib calls the worker makes, looked up once in the library
// loaded on first use (kept loaded: GLib cannot be unloaded safely).
struct GioApi {
// The single list of functions: it is expanded once to declare the pointers and once to look them
// up, so a new GIO call needs only a line here.
#define OXA_GIO_FUNCTIONS(X)                \
  X(g_dbus_address_get_for_bus_sync)        \
  X(g_dbus_connection_new_for_address_sync) \
  X(g_dbus_connection_call_sync)            \
  X(g_dbus_connection_signal_subscribe)     \
  X(g_dbus_connection_signal_unsubscribe)   \
  X(g_dbus_connection_close_sync)           \
  X(g_main_context_new)                     \
  X(g_main_context_unref)                   \
  X(g_main_context_iteration)               \
  X(g_main_context_wakeup)                  \
  X(g_main_context_push_thread_default)     \
  X(g_main_context_pop_thread_default)      \
  X(g_variant_new)                          \
  X(g_variant_new_strv)                     \
  X(g_variant_new_byte)                     \
  X(g_variant_new_string)                   \
  X(g_variant_new_dict_entry)               \
  X(g_variant_new_variant)                  \
  X(g_variant_new_array)                    \
  X(g_variant_type_checked_)                \
  X(g_variant_get)                          \
  X(g_variant_unref)                        \
  X(g_error_free)                           \
  X(g_object_unref)                         \
  X(g_free)
#define OXA_GIO_MEMBER(name) decltype(&::name) name = nullptr;
  OXA_GIO_FUNCTIONS(OXA_GIO_MEMBER)
#undef OXA_GIO_MEMBER
  bool ok = false;
};

// The result is settled by the first call; a failed load is not tried again. Callers must check ok
// before using a pointer, since all of them stay null after a failure.
const GioApi& gio() {
  static GioApi api;
  static std::once_flag once;
  std::call_once(once, [] {
    void* lib = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return;
    GioApi found;
    bool all = true;
#define OXA_GIO_LOOKUP(name)                                              \
  found.name = reinterpret_cast<decltype(found.name)>(dlsym(lib, #name)); \
  all = all && found.name != nullptr;
    OXA_GIO_FUNCTIONS(OXA_GIO_LOOKUP)
#undef OXA_GIO_LOOKUP
    found.ok = all;
    // Published all or nothing: one missing symbol leaves api with null pointers and ok false,
    // rather than half filled.
    if (all) api = found;
  });
  return api;
}

}  // namespace

// What the worker thread holds: its connection and the ids of the
// notifications it sent (a click on another program's notification is not
// ours).
struct PlatformNotify::Worker {
  PlatformNotify* owner = nullptr;
  GDBusConnection* conn = nullptr;
  std::set<guint32> ids;

  // Runs on the worker thread while it iterates its main context, so it can read ids without a
  // lock. An id is already in the set by then, because send inserts it before the loop dispatches
  // signals.
  static void onSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal,
                       GVariant* params, gpointer user) {
    auto* w = static_cast<Worker*>(user);
    guint32 id = 0;
    const gchar* action = nullptr;
    // The "&s" borrows the string from params, so action must not be freed or kept beyond this
    // call.
    gio().g_variant_get(params, "(u&s)", &id, &action);
    if (!action || std::string(action) != "default" || !w->ids.count(id)) return;
    if (w->owner->activate_) w->owner->activate_(w->owner->activateUser_);
  }

  bool send(const Item& item) {
    const GioApi& g = gio();
    // Actions come in pairs of key and label. The key "default" is the one onSignal compares with.
    const char* actions[] = {"default", "Show", nullptr};
    // New variants are floating references: the array takes over the entries, args takes over the
    // array, and the call consumes args. That is why only the reply is released here.
    GVariant* hints[2] = {
        g.g_variant_new_dict_entry(g.g_variant_new_string("urgency"),
                                   g.g_variant_new_variant(g.g_variant_new_byte(item.urgency))),
        g.g_variant_new_dict_entry(g.g_variant_new_string("desktop-entry"),
                                   g.g_variant_new_variant(g.g_variant_new_string(owner->icon_.c_str()))),
    };
    // The 0 means that no earlier notification is replaced, and the final -1 leaves the display
    // time to the service.
    GVariant* args = g.g_variant_new("(susss@as@a{sv}i)", owner->app_.c_str(), 0u, owner->icon_.c_str(),
                                     item.summary.c_str(), item.body.c_str(), g.g_variant_new_strv(actions, -1),
                                     g.g_variant_new_array(g.g_variant_type_checked_("{sv}"), hints, 2), -1);
    GError* error = nullptr;
    // Blocks the worker for at most kCallTimeoutMs. With NO_AUTO_START the bus does not launch a
    // service that is not running, and the call fails instead.
    GVariant* reply = g.g_dbus_connection_call_sync(conn, kService, kPath, kService, "Notify", args, nullptr,
                                                    G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr, &error);
    if (error) g.g_error_free(error);
    if (!reply) return false;
    guint32 id = 0;
    g.g_variant_get(reply, "(u)", &id);
    g.g_variant_unref(reply);
    ids.insert(id);
    return true;
  }
};

PlatformNotify::PlatformNotify(std::string appName, std::string iconName)
    : app_(std::move(appName)), icon_(std::move(iconName)) {}

PlatformNotify::~PlatformNotify() {
  Stop();
}

// Written without lock_: the worker reads both fields unlocked, which relies on them being set
// before its thread starts.
void PlatformNotify::SetActivateEvent(ActivateEvent fn, void* user) {
  activate_ = fn;
  activateUser_ = user;
}

void PlatformNotify::Notify(const std::string& summary, const std::string& body, Urgency urgency) {
  {
    std::lock_guard<std::mutex> lock(lock_);
    // After Stop nothing is queued, so the thread is never started again.
    if (stop_) return;
    queue_.push_back({summary, body, urgency});
    if (!started_) {
      started_ = true;
      thread_ = std::thread([this] { run(); });
    } else if (context_ && wakeup_) {
      wakeup_(context_);
    }
    settled_.notify_all();  // a worker without a main context waits on it
  }
}

void PlatformNotify::Stop() {
  {
    std::lock_guard<std::mutex> lock(lock_);
    stop_ = true;
    queue_.clear();
    // Done under lock_ because run clears context_ under the same lock before it releases the
    // context.
    if (context_ && wakeup_) wakeup_(context_);
  }
  settled_.notify_all();
  // Waits for the batch the worker has already taken; only items still in queue_ are dropped. A
  // second call, such as the destructor's after an explicit Stop, finds nothing to join.
  if (thread_.joinable()) thread_.join();
}

size_t PlatformNotify::Delivered() {
  std::lock_guard<std::mutex> lock(lock_);
  return delivered_;
}

size_t PlatformNotify::Failed() {
  std::lock_guard<std::mutex> lock(lock_);
  return failed_;
}

bool PlatformNotify::WaitSettled(int ms) {
  std::unique_lock<std::mutex> lock(lock_);
  // Also returns true once stop_ is set. busy_ covers the time when the queue is already empty but
  // its items are still being sent.
  return settled_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stop_ || (queue_.empty() && !busy_); });
}

void PlatformNotify::run() {
  const GioApi& g = gio();
  Worker w;
  w.owner = this;
  GMainContext* ctx = nullptr;
  // The connection is tried once per worker. If any step fails, w.conn stays null and later items
  // are counted as failed.
  if (g.ok) {
    ctx = g.g_main_context_new();
    // Must precede the subscription, since GDBus delivers a signal to the context that was the
    // thread's default when subscribing.
    g.g_main_context_push_thread_default(ctx);  // the signal is dispatched here
    GError* error = nullptr;
    gchar* address = g.g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (error) g.g_error_free(error), error = nullptr;
    if (address) {
      w.conn = g.g_dbus_connection_new_for_address_sync(
          address,
          static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                            G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
          nullptr, nullptr, &error);
      if (error) g.g_error_free(error);
      g.g_free(address);
    }
  }
  guint subscription = 0;
  if (w.conn)
    subscription = g.g_dbus_connection_signal_subscribe(w.conn, nullptr, kService, "ActionInvoked", kPath, nullptr,
                                                        G_DBUS_SIGNAL_FLAGS_NONE, &Worker::onSignal, &w, nullptr);
  {
    // Items queued before this point had no context to wake, but they are not lost: the loop reads
    // the queue after this block and before it first sleeps.
    std::lock_guard<std::mutex> lock(lock_);
    context_ = ctx;
    wakeup_ = ctx ? reinterpret_cast<void (*)(void*)>(g.g_main_context_wakeup) : nullptr;
  }
  for (;;) {
    std::vector<Item> batch;
    {
      std::lock_guard<std::mutex> lock(lock_);
      if (stop_) break;
      // The items are moved out so that the slow bus calls run without lock_ and Notify never
      // waits for them.
      batch.assign(queue_.begin(), queue_.end());
      queue_.clear();
      busy_ = !batch.empty();
    }
    size_t sent = 0;
    // Without a connection send is skipped and the item adds 0: a batch of 3 with 2 accepted adds
    // 2 to delivered_ and 1 to failed_.
    for (const Item& item : batch) sent += w.conn && w.send(item) ? 1 : 0;
    {
      std::lock_guard<std::mutex> lock(lock_);
      delivered_ += sent;
      failed_ += batch.size() - sent;
      busy_ = false;
    }
    settled_.notify_all();
    if (!ctx) {
      // Nothing to listen to: wait for the next notification or the end.
      std::unique_lock<std::mutex> lock(lock_);
      settled_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      continue;
    }
    // A wake-up sent while the worker was still busy is remembered by the context, so this call
    // then returns at once and the new item is picked up.
    g.g_main_context_iteration(ctx, TRUE);  // a signal, or a wake-up from Notify or Stop
  }
  {
    std::lock_guard<std::mutex> lock(lock_);
    // Cleared before the context is released, so that Notify and Stop cannot wake one that is
    // gone.
    context_ = nullptr;
    wakeup_ = nullptr;
  }
  if (w.conn) {
    // onSignal holds a pointer to w, which lives on this stack, so the subscription has to end
    // before run returns.
    if (subscription) g.g_dbus_connection_signal_unsubscribe(w.conn, subscription);
    g.g_dbus_connection_close_sync(w.conn, nullptr, nullptr);
    g.g_object_unref(w.conn);
  }
  if (ctx) {
    // Lets the connection's last callbacks run before the context goes.
    while (g.g_main_context_iteration(ctx, FALSE)) {
    }
    g.g_main_context_pop_thread_default(ctx);
    g.g_main_context_unref(ctx);
  }
}
