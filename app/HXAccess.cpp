#include "app/HXAccess.h"

#include <GLFW/glfw3.h>
#include <X11/Xlib.h>

#include <mutex>

#include "access/AccessBridge.h"
#include "app/HXLogIn.h"
#include "elements/HXButton.h"
#include "elements/HXEdit.h"
#include "app/HXReconnectBar.h"
#include "app/HXWSettings.h"
#include "app/HXWWelcome.h"
#include "base/VUtility.h"
#include "platform/PlatformWindow.h"

// GLFW's X11 handle of a window (its native header would bring the XRandR
// headers along for this one call).
extern "C" Window glfwGetX11Window(GLFWwindow* window);
extern "C" Display* glfwGetX11Display(void);

namespace {

// The welcome window's choices, as their captions read.
const char* const kWelcomeChoices[3] = {"START", "DEMO", "discover OXA"};
// The login's fields, as their labels read.
const char* const kLoginFields[HXLogIn::kFieldCount] = {"name", "OXA ip address", "user", "password"};

a11y::Classified classify(GLWindow* w, a11y::AccessNode& n) {
  using a11y::Classified;
  if (dynamic_cast<HXWWelcome*>(w)) {
    n.role = a11y::kRolePanel;
    n.name = "Welcome";
    return Classified::kNode;
  }
  if (auto* welcome = dynamic_cast<HXWWelcome*>(w->GetParent())) {
    for (int i = 0; i < 3; ++i) {
      if (welcome->GetButton(i) != w) continue;
      n.role = a11y::kRolePushButton;
      n.name = kWelcomeChoices[i];
      n.act = a11y::Act::kClick;
      n.actions = {"click"};
      return Classified::kLeaf;
    }
    return Classified::kUnknown;
  }
  if (auto* form = dynamic_cast<HXLogIn*>(w->GetParent())) {
    // The login's fields by their labels; the rest as for any text field.
    for (int i = 0; i < HXLogIn::kFieldCount; ++i)
      if (static_cast<GLWindow*>(form->GetField(i)) == w) n.name = kLoginFields[i];
    // Its boxes carry no caption of their own: named after what they keep.
    if (static_cast<GLWindow*>(form->GetFavouriteBox()) == w) n.name = "favourite";
    if (static_cast<GLWindow*>(form->GetSaveSettingsBox()) == w) n.name = "save settings";
    if (static_cast<GLWindow*>(form->GetSavePswBox()) == w) n.name = "save password";
    return Classified::kUnknown;
  }
  if (auto* login = dynamic_cast<HXLogIn*>(w)) {
    n.role = a11y::kRoleDialog;
    n.name = VUtility::WideStringToUTF8(login->GetTitle());
    return Classified::kNode;
  }
  if (auto* settings = dynamic_cast<HXWSettings*>(w)) {
    n.role = a11y::kRoleDialog;
    n.name = VUtility::WideStringToUTF8(settings->GetTitle());
    return Classified::kNode;
  }
  if (auto* bar = dynamic_cast<HXReconnectBar*>(w)) {
    n.role = a11y::kRoleAlert;
    n.name = VUtility::WideStringToUTF8(bar->GetFirstLine());
    n.description = VUtility::WideStringToUTF8(bar->GetSecondLine());
    return Classified::kNode;
  }
  return Classified::kUnknown;
}

// The window's place on the screen, asked by the accessibility thread: a
// connection of its own to the X server, so the event thread's is never
// shared.
std::mutex gOriginLock;
Display* gOriginDisplay = nullptr;
Window gOriginWindow = 0;

bool windowOrigin(int& x, int& y) {
  std::lock_guard<std::mutex> l(gOriginLock);
  if (!gOriginWindow) return false;
  if (!gOriginDisplay) gOriginDisplay = XOpenDisplay(nullptr);
  if (!gOriginDisplay) return false;
  Window child = 0;
  return XTranslateCoordinates(gOriginDisplay, gOriginWindow, DefaultRootWindow(gOriginDisplay), 0, 0, &x, &y,
                               &child) != 0;
}

// The accessibility bus launcher names its bus on the screen's root window
// (AT_SPI_BUS): a reader may be there even without a session bus. Main thread
// (GLFW's connection).
bool busOnScreen() {
  Display* d = glfwGetX11Display();
  if (!d) return false;
  const Atom name = XInternAtom(d, "AT_SPI_BUS", True);
  if (name == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const int rc = XGetWindowProperty(d, DefaultRootWindow(d), name, 0, 1024, False, AnyPropertyType, &type, &format,
                                    &items, &after, &data);
  if (data) XFree(data);
  return rc == Success && type != None && items > 0;
}

}  // namespace

void hx_access_start(PlatformWindow* window) {
  {
    std::lock_guard<std::mutex> l(gOriginLock);
    gOriginWindow = window && window->Handle() ? glfwGetX11Window(window->Handle()) : 0;
  }
  a11y::BridgeSetup setup;
  setup.names.application = "oxa remote";
  setup.names.frame = "oxa remote";
  setup.shell = &classify;
  setup.windowOrigin = &windowOrigin;
  setup.busOnScreen = &busOnScreen;
  a11y::Start(std::move(setup));
}

void hx_access_stop() {
  a11y::Stop();
  std::lock_guard<std::mutex> l(gOriginLock);
  if (gOriginDisplay) XCloseDisplay(gOriginDisplay);
  gOriginDisplay = nullptr;
  gOriginWindow = 0;
}
