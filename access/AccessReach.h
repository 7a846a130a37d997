// AccessReach — whether an accessibility bus can be there to talk to, decided
// before anything of GLib is loaded: GIO, its threads and its type system cost
// some megabytes of resident memory, which a program on a desktop without any
// message bus (a kiosk on a bare X server, a test display) would carry for
// nothing.
//
// A bus is reachable when one is named (AT_SPI_BUS_ADDRESS, or the
// accessibility bus launcher's AT_SPI_BUS property on the screen), or when a
// session bus is (DBUS_SESSION_BUS_ADDRESS, or the user's bus socket
// $XDG_RUNTIME_DIR/bus): there the accessibility switch is watched as before.
#pragma once

#include <functional>

namespace a11y {

// `namedOnScreen` asks the display server for the launcher's property (may be
// empty). Any thread.
bool BusReachable(const std::function<bool()>& namedOnScreen);

}  // namespace a11y
