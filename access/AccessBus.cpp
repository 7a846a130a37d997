/*
 * Serves the accessible tree over AT-SPI on D-Bus from a thread of its own. run() keeps a State on
 * its stack and a GLib main context; startSession() reads and watches the desktop's switch,
 * setEnabled() attaches to or detaches from the accessibility bus, and while attached the
 * callbacks answer from the latest tree. New trees come in through Publish(), which leaves them in
 * pending_ and wakes the loop; take() then compares old and new and sends the differences as
 * events. lock_ guards pending_ and context_, and the hooks are called on this thread.
 */
#include "access/AccessBus.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "access/AccessDiff.h"
#include "access/AccessGio.h"
#include "access/AccessInterfaces.h"
#include "base/VUtility.h"

namespace a11y {
namespace {

// Nodes live below this prefix and are answered as one subtree. The cache's path lies outside it,
// which is why attach() registers the cache as an object of its own.
constexpr const char* kPrefix = "/org/a11y/atspi/accessible";
constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";
constexpr const char* kNullPath = "/org/a11y/atspi/null";
constexpr const char* kCachePath = "/org/a11y/atspi/cache";
constexpr const char* kEventObject = "org.a11y.atspi.Event.Object";
constexpr const char* kEventWindow = "org.a11y.atspi.Event.Window";
constexpr const char* kEventFocus = "org.a11y.atspi.Event.Focus";
// Limit in milliseconds for one blocking bus call. Start-up can make three in a row (GetAll,
// GetAddress, Embed), which may add up to about 9 seconds; meanwhile the thread serves no calls
// and a Stop() waits in its join.
constexpr int kCallMs = 3000;
// AT-SPI coordinate types (window coordinates, 1, are the stage's own and
// need no change) and component layers.
constexpr uint32_t kCoordScreen = 0, kCoordParent = 2;
constexpr uint32_t kLayerWidget = 3, kLayerWindow = 7;

std::string pathOf(uint64_t id) {
  return id == kAppId ? std::string(kRootPath) : std::string(kPrefix) + "/" + std::to_string(id);
}

// The node a path names; false for a path of no node.
bool idOf(const char* path, uint64_t& id) {
  // The slash after the prefix is checked too, so a path that merely begins with the same letters
  // is refused. Then ".../root" gives kAppId, ".../42" gives 42, and ".../42x" fails because
  // strtoull stops before the end. id may have been written even when the answer is false, so the
  // result has to be tested first.
  const size_t n = std::strlen(kPrefix);
  if (!path || std::strncmp(path, kPrefix, n) != 0 || path[n] != '/') return false;
  const char* rest = path + n + 1;
  if (std::strcmp(rest, "root") == 0) {
    id = kAppId;
    return true;
  }
  if (!*rest) return false;
  char* end = nullptr;
  id = std::strtoull(rest, &end, 10);
  return end && *end == '\0';
}

// The event detail for a changed state; a state not listed here gives an empty one.
const char* stateName(State s) {
  switch (s) {
    case kStateFocused:
      return "focused";
    case kStateChecked:
      return "checked";
    case kStatePressed:
      return "pressed";
    case kStateBusy:
      return "busy";
    case kStateShowing:
      return "showing";
    case kStateVisible:
      return "visible";
    case kStateEnabled:
      return "enabled";
    case kStateSensitive:
      return "sensitive";
    case kStateSelected:
      return "selected";
    default:
      return "";
  }
}

// Offsets and lengths of text are served in wide characters, not in UTF-8 bytes, so text is
// widened before it is counted or cut: "°C" is three bytes but two characters.
std::wstring wide(const std::string& s) {
  return VUtility::UTF8ToWideString(s);
}

}  // namespace

// What the accessibility thread keeps between callbacks. It is created, used and torn down on that
// thread, so its members need no lock. Its address is the user data of the registrations, so it
// has to outlive them: run() detaches, unsubscribes and drains the context before it goes out of
// scope.
struct AccessBus::State {
  AccessBus* bus = nullptr;
  const Gio* g = nullptr;
  GMainContext* ctx = nullptr;
  GDBusConnection* session = nullptr;
  GDBusConnection* a11y = nullptr;
  GDBusNodeInfo* info = nullptr;
  guint statusSub = 0, subtree = 0, cacheObj = 0;
  std::string unique;
  std::string desktopName, desktopPath = kNullPath;
  AccessTree tree;
  // False from attach() until the first published tree is taken. Until then tree holds only a
  // placeholder application, which take() must not compare with.
  bool haveTree = false;
  int appId = 0;
  bool enabled = false;

  GDBusInterfaceVTable nodeVtable{};
  GDBusSubtreeVTable subtreeVtable{};
  GDBusInterfaceVTable cacheVtable{};

  // --- answers -----------------------------------------------------------
  GVariant* ref(uint64_t id) const {
    // An id that is not in the tree becomes the null path, the AT-SPI way to say "no object".
    // Callers can therefore pass an id that may be gone without checking it first.
    if (!tree.Find(id)) return g->g_variant_new("(so)", unique.c_str(), kNullPath);
    const std::string p = pathOf(id);
    return g->g_variant_new("(so)", unique.c_str(), p.c_str());
  }
  GVariant* parentRef(const AccessNode& n) const {
    if (n.id == kAppId) return g->g_variant_new("(so)", desktopName.c_str(), desktopPath.c_str());
    return ref(n.parent);
  }
  int indexInParent(const AccessNode& n) const {
    const AccessNode* p = n.id == kAppId ? nullptr : tree.Find(n.parent);
    if (!p) return -1;
    for (size_t i = 0; i < p->children.size(); ++i)
      if (p->children[i] == n.id) return int(i);
    return -1;
  }
  std::vector<const char*> interfaces(const AccessNode& n) const {
    // onIntrospect() offers GDBus exactly this list for a node, so an interface left out here
    // cannot be called on it, even if method() has an answer for it.
    std::vector<const char*> out{"org.a11y.atspi.Accessible"};
    if (n.id == kAppId) {
      out.push_back("org.a11y.atspi.Application");
      return out;
    }
    out.push_back("org.a11y.atspi.Component");
    if (!n.actions.empty()) out.push_back("org.a11y.atspi.Action");
    if (n.hasValue) out.push_back("org.a11y.atspi.Value");
    if (n.hasText) out.push_back("org.a11y.atspi.Text");
    if (n.role == kRoleImage) out.push_back("org.a11y.atspi.Image");
    return out;
  }
  // The node's extents in the given coordinates.
  GLRect extents(const AccessNode& n, uint32_t coords) const {
    // WindowRect() gives window pixels. With the window's origin at (100, 50), a node at (30, 20)
    // is at (130, 70) on the screen; if the origin cannot be had, the window pixels are returned
    // as they are. Parent coordinates subtract the parent's corner instead.
    GLRect r = tree.WindowRect(n);
    if (coords == kCoordScreen) {
      int x = 0, y = 0;
      if (bus->hooks_.windowOrigin && bus->hooks_.windowOrigin(x, y))
        r = GLRect{r.left + x, r.top + y, r.right + x, r.bottom + y};
    } else if (coords == kCoordParent) {
      if (const AccessNode* p = tree.Find(n.parent)) {
        const GLRect pr = tree.WindowRect(*p);
        r = GLRect{r.left - pr.left, r.top - pr.top, r.right - pr.left, r.bottom - pr.top};
      }
    }
    return r;
  }
  // A point in the given coordinates, in the window's pixels.
  void toWindow(int& x, int& y, const AccessNode& n, uint32_t coords) const {
    // The inverse of extents(), with the same fallbacks: with the origin at (100, 50), the screen
    // point (130, 70) comes back to (30, 20).
    if (coords == kCoordScreen) {
      int ox = 0, oy = 0;
      if (bus->hooks_.windowOrigin && bus->hooks_.windowOrigin(ox, oy)) {
        x -= ox;
        y -= oy;
      }
    } else if (coords == kCoordParent) {
      if (const AccessNode* p = tree.Find(n.parent)) {
        const GLRect pr = tree.WindowRect(*p);
        x += pr.left;
        y += pr.top;
      }
    }
  }

  GVariant* property(const AccessNode& n, const char* iface, const char* name) {
    const auto& G = *g;
    if (std::strcmp(iface, "org.a11y.atspi.Accessible") == 0) {
      if (!std::strcmp(name, "Name")) return G.g_variant_new_string(n.name.c_str());
      if (!std::strcmp(name, "Description")) return G.g_variant_new_string(n.description.c_str());
      if (!std::strcmp(name, "Parent")) return parentRef(n);
      if (!std::strcmp(name, "ChildCount")) return G.g_variant_new_int32(int(n.children.size()));
      if (!std::strcmp(name, "Locale")) return G.g_variant_new_string("");
      if (!std::strcmp(name, "AccessibleId")) return G.g_variant_new_string(std::to_string(n.id).c_str());
    } else if (std::strcmp(iface, "org.a11y.atspi.Application") == 0) {
      if (!std::strcmp(name, "ToolkitName")) return G.g_variant_new_string("oxa remote");
      if (!std::strcmp(name, "Version")) return G.g_variant_new_string("1");
      if (!std::strcmp(name, "AtspiVersion")) return G.g_variant_new_string("2.1");
      if (!std::strcmp(name, "Id")) return G.g_variant_new_int32(appId);
    } else if (std::strcmp(iface, "org.a11y.atspi.Action") == 0) {
      if (!std::strcmp(name, "NActions")) return G.g_variant_new_int32(int(n.actions.size()));
    } else if (std::strcmp(iface, "org.a11y.atspi.Value") == 0) {
      if (!std::strcmp(name, "MinimumValue")) return G.g_variant_new_double(n.minimum);
      if (!std::strcmp(name, "MaximumValue")) return G.g_variant_new_double(n.maximum);
      if (!std::strcmp(name, "MinimumIncrement")) return G.g_variant_new_double(n.step);
      if (!std::strcmp(name, "CurrentValue")) return G.g_variant_new_double(n.value);
      if (!std::strcmp(name, "Text")) return G.g_variant_new_string(n.valueText.c_str());
    } else if (std::strcmp(iface, "org.a11y.atspi.Text") == 0) {
      if (!std::strcmp(name, "CharacterCount")) return G.g_variant_new_int32(int(wide(n.text).size()));
      if (!std::strcmp(name, "CaretOffset")) return G.g_variant_new_int32(n.caret);
    } else if (std::strcmp(iface, "org.a11y.atspi.Image") == 0) {
      if (!std::strcmp(name, "ImageDescription")) return G.g_variant_new_string(n.description.c_str());
      if (!std::strcmp(name, "ImageLocale")) return G.g_variant_new_string("");
    }
    return nullptr;
  }

  // The answer to a method; null: not served.
  GVariant* method(const AccessNode& n, const char* iface, const char* m, GVariant* args) {
    const auto& G = *g;
    if (std::strcmp(iface, "org.a11y.atspi.Accessible") == 0) {
      if (!std::strcmp(m, "GetChildAtIndex")) {
        gint32 i = 0;
        G.g_variant_get(args, "(i)", &i);
        const uint64_t c = i >= 0 && size_t(i) < n.children.size() ? n.children[size_t(i)] : ~uint64_t(0);
        return G.g_variant_new("(@(so))", ref(c));
      }
      if (!std::strcmp(m, "GetChildren")) {
        GVariantBuilder b;
        G.g_variant_builder_init(&b, VType("a(so)"));
        for (uint64_t c : n.children) G.g_variant_builder_add_value(&b, ref(c));
        return G.g_variant_new("(@a(so))", G.g_variant_builder_end(&b));
      }
      if (!std::strcmp(m, "GetIndexInParent")) return G.g_variant_new("(i)", indexInParent(n));
      if (!std::strcmp(m, "GetRelationSet")) {
        GVariantBuilder b;
        G.g_variant_builder_init(&b, VType("a(ua(so))"));
        return G.g_variant_new("(@a(ua(so)))", G.g_variant_builder_end(&b));
      }
      if (!std::strcmp(m, "GetRole")) return G.g_variant_new("(u)", n.role);
      if (!std::strcmp(m, "GetRoleName") || !std::strcmp(m, "GetLocalizedRoleName"))
        return G.g_variant_new("(s)", RoleName(n.role));
      if (!std::strcmp(m, "GetState")) {
        GVariantBuilder b;
        G.g_variant_builder_init(&b, VType("au"));
        // The 64 state bits travel as two 32-bit words, the low one first: bit 33 of states is bit
        // 1 of the second word.
        G.g_variant_builder_add(&b, "u", guint32(n.states & 0xffffffffu));
        G.g_variant_builder_add(&b, "u", guint32(n.states >> 32));
        return G.g_variant_new("(@au)", G.g_variant_builder_end(&b));
      }
      if (!std::strcmp(m, "GetAttributes")) {
        GVariantBuilder b;
        G.g_variant_builder_init(&b, VType("a{ss}"));
        return G.g_variant_new("(@a{ss})", G.g_variant_builder_end(&b));
      }
      if (!std::strcmp(m, "GetApplication")) return G.g_variant_new("(@(so))", ref(kAppId));
      if (!std::strcmp(m, "GetInterfaces")) {
        GVariantBuilder b;
        G.g_variant_builder_init(&b, VType("as"));
        for (const char* i : interfaces(n)) G.g_variant_builder_add(&b, "s", i);
        return G.g_variant_new("(@as)", G.g_variant_builder_end(&b));
      }
    } else if (std::strcmp(iface, "org.a11y.atspi.Application") == 0) {
      if (!std::strcmp(m, "GetLocale")) return G.g_variant_new("(s)", "");
    } else if (std::strcmp(iface, "org.a11y.atspi.Component") == 0) {
      if (!std::strcmp(m, "GetExtents") || !std::strcmp(m, "GetPosition")) {
        guint32 coords = 0;
        G.g_variant_get(args, "(u)", &coords);
        const GLRect r = extents(n, coords);
        if (!std::strcmp(m, "GetPosition")) return G.g_variant_new("(ii)", r.left, r.top);
        return G.g_variant_new("((iiii))", r.left, r.top, r.Width(), r.Height());
      }
      if (!std::strcmp(m, "GetSize")) {
        const GLRect r = tree.WindowRect(n);
        return G.g_variant_new("(ii)", r.Width(), r.Height());
      }
      if (!std::strcmp(m, "Contains") || !std::strcmp(m, "GetAccessibleAtPoint")) {
        gint32 x = 0, y = 0;
        guint32 coords = 0;
        G.g_variant_get(args, "(iiu)", &x, &y, &coords);
        toWindow(x, y, n, coords);
        if (!std::strcmp(m, "GetAccessibleAtPoint")) {
          const uint64_t at = tree.NodeAt(n.id, x, y);
          // NodeAt() says 0 for "nothing here". It is swapped for ~0, an id meant to match no
          // node, so that ref() answers with the null path.
          return G.g_variant_new("(@(so))", ref(at ? at : ~uint64_t(0)));
        }
        const GLRect r = tree.WindowRect(n);
        return G.g_variant_new("(b)", gboolean(x >= r.left && x < r.right && y >= r.top && y < r.bottom));
      }
      if (!std::strcmp(m, "GetLayer")) return G.g_variant_new("(u)", n.IsWindow() ? kLayerWindow : kLayerWidget);
      if (!std::strcmp(m, "GetMDIZOrder")) return G.g_variant_new("(n)", gint16(0));
      if (!std::strcmp(m, "GrabFocus")) return G.g_variant_new("(b)", FALSE);
      if (!std::strcmp(m, "GetAlpha")) return G.g_variant_new("(d)", 1.0);
    } else if (std::strcmp(iface, "org.a11y.atspi.Action") == 0) {
      gint32 i = 0;
      // Answered before the index is read, because this method has no arguments. The methods below
      // all take one, and share the range check made once for them.
      if (!std::strcmp(m, "GetActions")) {
        GVariantBuilder b;
        G.g_variant_builder_init(&b, VType("a(sss)"));
        for (const std::string& a : n.actions) G.g_variant_builder_add(&b, "(sss)", a.c_str(), a.c_str(), "");
        return G.g_variant_new("(@a(sss))", G.g_variant_builder_end(&b));
      }
      G.g_variant_get(args, "(i)", &i);
      const bool valid = i >= 0 && size_t(i) < n.actions.size();
      if (!std::strcmp(m, "DoAction")) {
        // The hook queues the gesture for the display thread, so the answer goes out before
        // anything has happened. True says only that the index exists; the effect is seen in a
        // later tree.
        if (valid && bus->hooks_.perform) bus->hooks_.perform(n, i, false, 0);
        return G.g_variant_new("(b)", gboolean(valid));
      }
      const char* name = valid ? n.actions[size_t(i)].c_str() : "";
      if (!std::strcmp(m, "GetName") || !std::strcmp(m, "GetLocalizedName") || !std::strcmp(m, "GetDescription"))
        return G.g_variant_new("(s)", name);
      if (!std::strcmp(m, "GetKeyBinding")) return G.g_variant_new("(s)", valid ? "space" : "");
    } else if (std::strcmp(iface, "org.a11y.atspi.Text") == 0) {
      const std::wstring t = wide(n.text);
      if (!std::strcmp(m, "GetText")) {
        gint32 from = 0, to = -1;
        G.g_variant_get(args, "(ii)", &from, &to);
        const int len = int(t.size());
        // A negative or too large end means the end of the text, and the start is then held within
        // 0 to end. With five characters, (2, -1) gives the last three, and (7, 3) becomes (3, 3),
        // an empty string.
        if (to < 0 || to > len) to = len;
        if (from < 0) from = 0;
        if (from > to) from = to;
        return G.g_variant_new("(s)", VUtility::WideStringToUTF8(t.substr(size_t(from), size_t(to - from))).c_str());
      }
      if (!std::strcmp(m, "GetCharacterAtOffset")) {
        gint32 at = 0;
        G.g_variant_get(args, "(i)", &at);
        return G.g_variant_new("(i)", at >= 0 && size_t(at) < t.size() ? gint32(t[size_t(at)]) : 0);
      }
      if (!std::strcmp(m, "GetStringAtOffset")) return G.g_variant_new("(sii)", n.text.c_str(), 0, int(t.size()));
      if (!std::strcmp(m, "GetNSelections")) return G.g_variant_new("(i)", 0);
    } else if (std::strcmp(iface, "org.a11y.atspi.Image") == 0) {
      if (!std::strcmp(m, "GetImageExtents")) {
        guint32 coords = 0;
        G.g_variant_get(args, "(u)", &coords);
        const GLRect r = extents(n, coords);
        return G.g_variant_new("((iiii))", r.left, r.top, r.Width(), r.Height());
      }
      if (!std::strcmp(m, "GetImagePosition")) {
        guint32 coords = 0;
        G.g_variant_get(args, "(u)", &coords);
        const GLRect r = extents(n, coords);
        return G.g_variant_new("(ii)", r.left, r.top);
      }
      if (!std::strcmp(m, "GetImageSize")) {
        const GLRect r = tree.WindowRect(n);
        return G.g_variant_new("(ii)", r.Width(), r.Height());
      }
    }
    return nullptr;
  }

  // --- GDBus callbacks (the accessibility thread) -------------------------------
  static void onMethod(GDBusConnection*, const gchar*, const gchar* path, const gchar* iface, const gchar* m,
                       GVariant* args, GDBusMethodInvocation* inv, gpointer user) {
    // The path is looked up in the current tree on each call, since a node can vanish between two
    // questions of a client. An invocation has to be answered exactly once: both ways out do so,
    // and either call uses up inv.
    auto* s = static_cast<State*>(user);
    uint64_t id = 0;
    const AccessNode* n = idOf(path, id) ? s->tree.Find(id) : nullptr;
    GVariant* answer = n ? s->method(*n, iface, m, args) : nullptr;
    if (answer) {
      s->g->g_dbus_method_invocation_return_value(inv, answer);
      return;
    }
    s->g->g_dbus_method_invocation_return_dbus_error(inv, "org.freedesktop.DBus.Error.UnknownObject",
                                                     n ? "not served" : "no such object");
  }

  static GVariant* onGet(GDBusConnection*, const gchar*, const gchar* path, const gchar* iface, const gchar* name,
                         GError**, gpointer user) {
    auto* s = static_cast<State*>(user);
    uint64_t id = 0;
    const AccessNode* n = idOf(path, id) ? s->tree.Find(id) : nullptr;
    if (!n) n = s->tree.Find(kAppId);  // a node just gone: an empty answer, never none
    GVariant* v = n ? s->property(*n, iface, name) : nullptr;
    return v ? v : s->g->g_variant_new_string("");
  }

  static gboolean onSet(GDBusConnection*, const gchar*, const gchar* path, const gchar* iface, const gchar* name,
                        GVariant* value, GError**, gpointer user) {
    auto* s = static_cast<State*>(user);
    uint64_t id = 0;
    const AccessNode* n = idOf(path, id) ? s->tree.Find(id) : nullptr;
    if (!n) return FALSE;
    if (!std::strcmp(iface, "org.a11y.atspi.Application") && !std::strcmp(name, "Id")) {
      // The type is tested first because g_variant_get must not be given a format that does not
      // fit the value. The number is kept only to be read back through the Id property.
      if (s->g->g_variant_is_of_type(value, VType("i"))) s->g->g_variant_get(value, "i", &s->appId);
      return TRUE;
    }
    if (!std::strcmp(iface, "org.a11y.atspi.Value") && !std::strcmp(name, "CurrentValue") && n->hasValue &&
        s->g->g_variant_is_of_type(value, VType("d"))) {
      // The number is in the node's own units, such as 0 to 100 for a slider. TRUE means that it
      // was handed on; CurrentValue keeps its old answer until a new tree arrives.
      const double v = s->g->g_variant_get_double(value);
      if (s->bus->hooks_.perform) s->bus->hooks_.perform(*n, 0, true, v);
      return TRUE;
    }
    return FALSE;
  }

  static gchar** onEnumerate(GDBusConnection*, const gchar*, const gchar*, gpointer user) {
    auto* s = static_cast<State*>(user);
    // Zeroed room for one name and the closing null. GDBus frees the array and the string, so both
    // come from GLib's allocator. Only the root is listed; a client finds the other nodes by
    // asking for children.
    auto** names = static_cast<gchar**>(s->g->g_malloc0(sizeof(gchar*) * 2));
    names[0] = s->g->g_strdup("root");
    return names;
  }

  static GDBusInterfaceInfo** onIntrospect(GDBusConnection*, const gchar*, const gchar* path, const gchar* node,
                                           gpointer user) {
    auto* s = static_cast<State*>(user);
    if (!node) return nullptr;
    uint64_t id = 0;
    const std::string full = std::string(kPrefix) + "/" + node;
    const AccessNode* n = idOf(full.c_str(), id) ? s->tree.Find(id) : nullptr;
    if (!n) return nullptr;
    const std::vector<const char*> names = s->interfaces(*n);
    // One slot more than there are names, zeroed, so the list ends with a null. k moves on only
    // for interfaces found in info, since a gap would end the list early. GDBus releases one
    // reference for each entry and frees the array, hence the ref.
    auto** infos = static_cast<GDBusInterfaceInfo**>(s->g->g_malloc0(sizeof(GDBusInterfaceInfo*) * (names.size() + 1)));
    size_t k = 0;
    for (const char* name : names) {
      if (GDBusInterfaceInfo* i = s->g->g_dbus_node_info_lookup_interface(s->info, name))
        infos[k++] = s->g->g_dbus_interface_info_ref(i);
    }
    (void)path;
    return infos;
  }

  // One table serves all nodes: the callbacks receive the path again and find the node themselves,
  // so only the State is passed on.
  static const GDBusInterfaceVTable* onDispatch(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                                const gchar*, gpointer* outUser, gpointer user) {
    *outUser = user;
    return &static_cast<State*>(user)->nodeVtable;
  }

  static void onCache(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* m, GVariant*,
                      GDBusMethodInvocation* inv, gpointer user) {
    auto* s = static_cast<State*>(user);
    const auto& G = *s->g;
    if (std::strcmp(m, "GetItems") == 0) {
      // The cache is answered with no items, so clients have to fetch nodes by calls on the nodes.
      // Even an empty array carries its element type, which has to match the reply's signature.
      GVariantBuilder b;
      G.g_variant_builder_init(&b, VType("a((so)(so)(so)iiassusau)"));
      G.g_dbus_method_invocation_return_value(
          inv, G.g_variant_new("(@a((so)(so)(so)iiassusau))", G.g_variant_builder_end(&b)));
      return;
    }
    G.g_dbus_method_invocation_return_dbus_error(inv, "org.freedesktop.DBus.Error.UnknownMethod", "not served");
  }

  static void onStatus(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* params,
                       gpointer user) {
    auto* s = static_cast<State*>(user);
    // The signal carries the interface name, the changed properties and the invalidated names;
    // child 1 is the dictionary. The call returns a reference of our own, to be released after
    // reading.
    GVariant* changed = s->g->g_variant_get_child_value(params, 1);
    bool known = false;
    const bool on = s->readSwitch(changed, known);
    s->g->g_variant_unref(changed);
    if (known) s->setEnabled(on);
  }

  // IsEnabled or ScreenReaderEnabled in a dictionary of properties.
  bool readSwitch(GVariant* dict, bool& known) {
    // One switch is enough: IsEnabled false with ScreenReaderEnabled true gives on. known is only
    // ever raised here, so the caller sets it to false first.
    bool on = false;
    for (const char* key : {"IsEnabled", "ScreenReaderEnabled"}) {
      GVariant* v = g->g_variant_lookup_value(dict, key, VType("b"));
      if (!v) continue;
      known = true;
      on = on || g->g_variant_get_boolean(v);
      g->g_variant_unref(v);
    }
    return on;
  }

  // --- connection ------------------------------------------------------------------
  GDBusConnection* connect(const char* address) {
    GError* err = nullptr;
    // A private connection, not GLib's shared one, so closing it does not disturb other users in
    // the process. The message bus flag makes GDBus register with the bus and so receive a unique
    // name. The result is null on failure; otherwise the caller owns the reference.
    GDBusConnection* c =
        g->g_dbus_connection_new_for_address_sync(address,
                                                  GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                       G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                                  nullptr, nullptr, &err);
    if (err) g->g_error_free(err);
    return c;
  }

  void startSession() {
    GError* err = nullptr;
    gchar* address = g->g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &err);
    if (err) g->g_error_free(err);
    if (address) {
      session = connect(address);
      g->g_free(address);
    }
    if (!session) {
      // Without a session bus only an accessibility bus named outright is reachable.
      if (std::getenv("AT_SPI_BUS_ADDRESS")) setEnabled(true);
      return;
    }
    // Subscribed before the switch is first read: a change made between the two is then queued for
    // the loop and not lost. The callback runs on this thread because run() has already made its
    // context the thread's default.
    statusSub = g->g_dbus_connection_signal_subscribe(session, "org.a11y.Bus", "org.freedesktop.DBus.Properties",
                                                      "PropertiesChanged", "/org/a11y/bus", "org.a11y.Status",
                                                      G_DBUS_SIGNAL_FLAGS_NONE, &State::onStatus, this, nullptr);
    err = nullptr;
    GVariant* reply = g->g_dbus_connection_call_sync(
        session, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "GetAll",
        g->g_variant_new("(s)", "org.a11y.Status"), VType("(a{sv})"), G_DBUS_CALL_FLAGS_NONE, kCallMs, nullptr, &err);
    if (err) g->g_error_free(err);
    if (!reply) return;
    GVariant* dict = g->g_variant_get_child_value(reply, 0);
    bool known = false;
    const bool on = readSwitch(dict, known);
    g->g_variant_unref(dict);
    g->g_variant_unref(reply);
    if (on) setEnabled(true);
  }

  void setEnabled(bool on) {
    // Repeated reports of the same state end here. A second attach() in a row would overwrite a11y
    // and leave the first connection open.
    if (on == enabled) return;
    enabled = on;
    if (on)
      attach();
    else
      detach();
  }

  void attach() {
    std::string address;
    // The environment's address goes before the one the session bus would give; a variable that is
    // set but empty falls through to the bus.
    if (const char* env = std::getenv("AT_SPI_BUS_ADDRESS")) address = env;
    if (address.empty() && session) {
      GError* err = nullptr;
      GVariant* reply =
          g->g_dbus_connection_call_sync(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                         nullptr, VType("(s)"), G_DBUS_CALL_FLAGS_NONE, kCallMs, nullptr, &err);
      if (err) g->g_error_free(err);
      if (reply) {
        const char* a = nullptr;
        // "&s" only borrows the string from reply, so it is copied before the unref.
        g->g_variant_get(reply, "(&s)", &a);
        if (a) address = a;
        g->g_variant_unref(reply);
      }
    }
    if (address.empty()) return;
    a11y = connect(address.c_str());
    if (!a11y) return;
    // Parsed once and kept over later attaches; run() releases it at the end.
    if (!info) {
      GError* err = nullptr;
      info = g->g_dbus_node_info_new_for_xml(kInterfacesXml, &err);
      if (err) g->g_error_free(err);
      if (!info) return;
    }
    unique = g->g_dbus_connection_get_unique_name(a11y);
    nodeVtable.method_call = &State::onMethod;
    nodeVtable.get_property = &State::onGet;
    nodeVtable.set_property = &State::onSet;
    subtreeVtable.enumerate = &State::onEnumerate;
    subtreeVtable.introspect = &State::onIntrospect;
    subtreeVtable.dispatch = &State::onDispatch;
    cacheVtable.method_call = &State::onCache;
    GError* err = nullptr;
    // The flag lets GDBus ask onIntrospect() about nodes that onEnumerate() does not list; without
    // it only the root could be reached.
    subtree = g->g_dbus_connection_register_subtree(
        a11y, kPrefix, &subtreeVtable, G_DBUS_SUBTREE_FLAGS_DISPATCH_TO_UNENUMERATED_NODES, this, nullptr, &err);
    if (err) g->g_error_free(err);
    err = nullptr;
    if (GDBusInterfaceInfo* cache = g->g_dbus_node_info_lookup_interface(info, "org.a11y.atspi.Cache"))
      cacheObj = g->g_dbus_connection_register_object(a11y, kCachePath, cache, &cacheVtable, this, nullptr, &err);
    if (err) g->g_error_free(err);
    // Until the display thread's first tree: the application alone.
    if (!haveTree) {
      tree = AccessTree{};
      AccessNode& app = tree.nodes[kAppId];
      app.role = kRoleApplication;
      app.name = bus->names_.application;
    }
    err = nullptr;
    const std::string root = kRootPath;
    // The objects are registered before this call announces the root, so that a client that
    // follows it finds something to talk to. The reply names the desktop object, which becomes the
    // application's parent in parentRef(). Its strings are borrowed and copied before the unref.
    GVariant* reply =
        g->g_dbus_connection_call_sync(a11y, "org.a11y.atspi.Registry", kRootPath, "org.a11y.atspi.Socket", "Embed",
                                       g->g_variant_new("((so))", unique.c_str(), root.c_str()), VType("((so))"),
                                       G_DBUS_CALL_FLAGS_NONE, kCallMs, nullptr, &err);
    if (err) g->g_error_free(err);
    if (reply) {
      const char* name = nullptr;
      const char* path = nullptr;
      g->g_variant_get(reply, "((&s&o))", &name, &path);
      desktopName = name ? name : "";
      desktopPath = path ? path : kNullPath;
      g->g_variant_unref(reply);
      bus->embedded_.store(true);
    }
    // Asked for last, and also when Embed gave no reply: from here on a11y exists, and take()
    // would drop a tree that came without it.
    if (bus->hooks_.wantTrees) bus->hooks_.wantTrees(true);
  }

  void detach() {
    // Trees are stopped first, even if no connection was ever made. One already published may
    // still come in afterwards; take() drops it because a11y is null by then.
    if (bus->hooks_.wantTrees) bus->hooks_.wantTrees(false);
    bus->embedded_.store(false);
    if (!a11y) return;
    if (subtree) g->g_dbus_connection_unregister_subtree(a11y, subtree);
    if (cacheObj) g->g_dbus_connection_unregister_object(a11y, cacheObj);
    subtree = cacheObj = 0;
    g->g_dbus_connection_close_sync(a11y, nullptr, nullptr);
    g->g_object_unref(a11y);
    a11y = nullptr;
    // The next attach() starts from the placeholder again, and its first tree is not compared with
    // one of an earlier connection.
    haveTree = false;
    tree = AccessTree{};
  }

  // --- events ----------------------------------------------------------------------
  void emit(uint64_t node, const char* iface, const char* member, const char* detail, int d1, int d2, GVariant* any) {
    // An AT-SPI event body is a detail string, two integers, a variant and a dictionary, left
    // empty here. any arrives as a floating value and is used up, so it has to be fresh for each
    // call. a11y must be connected, which take() has checked.
    GVariantBuilder props;
    g->g_variant_builder_init(&props, VType("a{sv}"));
    const std::string p = pathOf(node);
    g->g_dbus_connection_emit_signal(
        a11y, nullptr, p.c_str(), iface, member,
        g->g_variant_new("(siiv@a{sv})", detail, d1, d2, any, g->g_variant_builder_end(&props)), nullptr);
  }

  void send(const AccessEvent& e) {
    const auto& G = *g;
    switch (e.kind) {
      case AccessEvent::kWindowCreate:
      case AccessEvent::kWindowDestroy:
        emit(e.node, kEventWindow, e.kind == AccessEvent::kWindowCreate ? "Create" : "Destroy", "", 0, 0,
             G.g_variant_new_string(e.text.c_str()));
        break;
      case AccessEvent::kChildAdded:
      case AccessEvent::kChildRemoved:
        emit(e.node, kEventObject, "ChildrenChanged", e.kind == AccessEvent::kChildAdded ? "add" : "remove", e.index, 0,
             ref(e.child));
        break;
      case AccessEvent::kState:
        emit(e.node, kEventObject, "StateChanged", stateName(e.state), e.on ? 1 : 0, 0, G.g_variant_new_int32(0));
        break;
      case AccessEvent::kName:
        emit(e.node, kEventObject, "PropertyChange", "accessible-name", 0, 0, G.g_variant_new_string(e.text.c_str()));
        break;
      case AccessEvent::kDescription:
        emit(e.node, kEventObject, "PropertyChange", "accessible-description", 0, 0,
             G.g_variant_new_string(e.text.c_str()));
        break;
      case AccessEvent::kValue:
        emit(e.node, kEventObject, "PropertyChange", "accessible-value", 0, 0, G.g_variant_new_double(e.value));
        break;
      case AccessEvent::kText:
        // The whole new text is told as inserted at offset 0, with its length in characters: 5 for
        // "22 °C".
        emit(e.node, kEventObject, "TextChanged", "insert", 0, int(wide(e.text).size()),
             G.g_variant_new_string(e.text.c_str()));
        break;
      case AccessEvent::kFocus:
        emit(e.node, kEventFocus, "Focus", "", 0, 0, G.g_variant_new_int32(0));
        break;
    }
  }

  void take(std::unique_ptr<AccessTree> next) {
    // The loop comes here after each iteration, so null is the normal case when it woke for bus
    // traffic.
    if (!next) return;
    if (!a11y) return;
    if (haveTree) {
      // Diff() needs both trees, so it runs before the move. The events go out after it, so that
      // ref() finds an added child and a client that asks back on an event is answered from the
      // new tree.
      const std::vector<AccessEvent> events = Diff(tree, *next);
      tree = std::move(*next);
      for (const AccessEvent& e : events) send(e);
    } else {
      tree = std::move(*next);
      haveTree = true;
    }
  }
};

AccessBus::AccessBus(AccessNames names, Hooks hooks) : names_(std::move(names)), hooks_(std::move(hooks)) {}

AccessBus::~AccessBus() {
  // Destroying a std::thread that is still joinable ends the program, so the thread is joined here
  // if the owner has not done it.
  Stop();
}

void AccessBus::Start() {
  if (thread_.joinable()) return;
  stop_.store(false);
  thread_ = std::thread([this] { run(); });
}

void AccessBus::Stop() {
  if (!thread_.joinable()) return;
  // Set before the wakeup, because the loop tests it after each iteration. A wakeup sent while the
  // loop is not waiting makes the next iteration return at once, so the request is not missed. If
  // context_ is still null, the thread meets stop_ on its own before it first waits.
  stop_.store(true);
  {
    std::lock_guard<std::mutex> l(lock_);
    if (context_ && gio().ok) gio().g_main_context_wakeup(static_cast<GMainContext*>(context_));
  }
  // Joined with lock_ released, since the thread takes that lock on its way out.
  thread_.join();
}

void AccessBus::Publish(AccessTree tree) {
  std::lock_guard<std::mutex> l(lock_);
  // There is one slot: a newer tree replaces one not yet taken. The final state still arrives,
  // because take() compares with the last tree it accepted.
  pending_ = std::make_unique<AccessTree>(std::move(tree));
  if (context_) gio().g_main_context_wakeup(static_cast<GMainContext*>(context_));
}

void AccessBus::run() {
  const Gio& g = gio();
  if (!g.ok) return;
  State s;
  s.bus = this;
  s.g = &g;
  s.ctx = g.g_main_context_new();
  // GDBus delivers to the context that is the thread's default at the time of a registration, so
  // this has to come before startSession().
  g.g_main_context_push_thread_default(s.ctx);
  {
    std::lock_guard<std::mutex> l(lock_);
    context_ = s.ctx;
  }
  s.startSession();
  while (!stop_.load()) {
    g.g_main_context_iteration(s.ctx, TRUE);
    std::unique_ptr<AccessTree> next;
    {
      std::lock_guard<std::mutex> l(lock_);
      // Moved out under the lock but used outside it, so that Publish() does not wait while events
      // are sent.
      next = std::move(pending_);
    }
    s.take(std::move(next));
  }
  // Signals are only queued when emitted; they are written out here, before detach() closes the
  // connection.
  if (s.a11y) g.g_dbus_connection_flush_sync(s.a11y, nullptr, nullptr);
  s.detach();
  if (s.session) {
    if (s.statusSub) g.g_dbus_connection_signal_unsubscribe(s.session, s.statusSub);
    g.g_dbus_connection_close_sync(s.session, nullptr, nullptr);
    g.g_object_unref(s.session);
  }
  if (s.info) g.g_dbus_node_info_unref(s.info);
  // Whatever the closed connections still had queued for this context.
  while (g.g_main_context_iteration(s.ctx, FALSE)) {
  }
  {
    std::lock_guard<std::mutex> l(lock_);
    // Cleared before the context is released, so that Publish() or Stop() on another thread cannot
    // wake one that is gone.
    context_ = nullptr;
  }
  g.g_main_context_pop_thread_default(s.ctx);
  g.g_main_context_unref(s.ctx);
}

}  // namespace a11y
