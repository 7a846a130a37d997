// Whether a Secret Service (a keyring) already runs, asked without starting
// one: kiosk mode keeps saved passwords in its file store otherwise, and
// nothing of the desktop (an autolaunched bus, a keyring's "choose a
// password" prompt) may pop up over a wall panel.
//
// Main thread, before any other thread uses D-Bus.
#pragma once

#include <memory>

class CredentialStore;

// False without a session bus (no DBUS_SESSION_BUS_ADDRESS and no
// $XDG_RUNTIME_DIR/bus), or when nobody owns org.freedesktop.secrets on it.
// Never autolaunches a bus nor activates a keyring.
bool PlatformSecretServiceRunning();
// From now on the desktop's store keeps nothing and is never asked (the
// default store is one that answers nothing); without a session bus D-Bus is
// told there is none, so that no library autolaunches one.
void PlatformForbidDesktopKeyring();
bool PlatformDesktopKeyringForbidden();
// The store used then: keeps nothing, answers nothing.
std::unique_ptr<CredentialStore> PlatformNoCredentialStore();
