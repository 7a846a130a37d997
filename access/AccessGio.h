// AccessGio — the GIO and GLib calls the accessibility thread makes, looked up
// once in the library loaded on first use, on that thread: a program nobody
// reads with a screen reader never loads it, and start-up never waits for it.
// GLib cannot be unloaded safely, so it stays loaded once it was.
#pragma once

#include <gio/gio.h>

namespace a11y {

struct Gio {
#define OXA_ACCESS_GIO(X)                       \
  X(g_dbus_address_get_for_bus_sync)            \
  X(g_dbus_connection_new_for_address_sync)     \
  X(g_dbus_connection_call_sync)                \
  X(g_dbus_connection_register_object)          \
  X(g_dbus_connection_unregister_object)        \
  X(g_dbus_connection_register_subtree)         \
  X(g_dbus_connection_unregister_subtree)       \
  X(g_dbus_connection_emit_signal)              \
  X(g_dbus_connection_get_unique_name)          \
  X(g_dbus_connection_signal_subscribe)         \
  X(g_dbus_connection_signal_unsubscribe)       \
  X(g_dbus_connection_close_sync)               \
  X(g_dbus_connection_flush_sync)               \
  X(g_dbus_node_info_new_for_xml)               \
  X(g_dbus_node_info_unref)                     \
  X(g_dbus_node_info_lookup_interface)          \
  X(g_dbus_interface_info_ref)                  \
  X(g_dbus_method_invocation_return_value)      \
  X(g_dbus_method_invocation_return_dbus_error) \
  X(g_main_context_new)                         \
  X(g_main_context_unref)                       \
  X(g_main_context_iteration)                   \
  X(g_main_context_wakeup)                      \
  X(g_main_context_push_thread_default)         \
  X(g_main_context_pop_thread_default)          \
  X(g_variant_new)                              \
  X(g_variant_new_string)                       \
  X(g_variant_new_int32)                        \
  X(g_variant_new_uint32)                       \
  X(g_variant_new_boolean)                      \
  X(g_variant_new_double)                       \
  X(g_variant_new_object_path)                  \
  X(g_variant_builder_init)                     \
  X(g_variant_builder_add)                      \
  X(g_variant_builder_add_value)                \
  X(g_variant_builder_end)                      \
  X(g_variant_get)                              \
  X(g_variant_get_double)                       \
  X(g_variant_get_boolean)                      \
  X(g_variant_get_child_value)                  \
  X(g_variant_is_of_type)                       \
  X(g_variant_lookup_value)                     \
  X(g_variant_unref)                            \
  X(g_error_free)                               \
  X(g_object_unref)                             \
  X(g_free)                                     \
  X(g_malloc0)                                  \
  X(g_strdup)
#define OXA_ACCESS_GIO_MEMBER(name) decltype(&::name) name = nullptr;
  OXA_ACCESS_GIO(OXA_ACCESS_GIO_MEMBER)
#undef OXA_ACCESS_GIO_MEMBER
  bool ok = false;
};

// The table; `ok` is false when the library or a call is missing.
const Gio& gio();

// A variant type from its text, without GLib's checking macro (which would
// need the library linked).
inline const GVariantType* VType(const char* t) {
  return reinterpret_cast<const GVariantType*>(t);
}

}  // namespace a11y
