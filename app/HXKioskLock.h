// HXKioskLock — kiosk mode's lock: quitting (Ctrl+Q, closing the window), the
// settings window and, through it, logging out first ask for the kiosk PIN
// (app/HXKioskPin) on the stage's password form with its keyboard. Signals
// still end the program at once (they never come from a passer-by).
//
// Display thread, except hx_kiosk_ask_quit (any thread).
#pragma once

#include <string>

class PlatformWindow;

// Kiosk mode on, with the PIN kept in `folder` (the config folder).
void hx_kiosk_lock_enable(const std::string& folder);
void hx_kiosk_lock_disable();
bool hx_kiosk_locked();
// In kiosk mode: asks for the PIN and returns true; `then` runs once the
// right PIN is typed, and its own hx_kiosk_ask(then) returns false that once.
// Outside kiosk mode: false, at once.
bool hx_kiosk_ask(void (*then)());
// Asks for the PIN, then ends the program as closing the window does. Any
// thread.
void hx_kiosk_ask_quit();
// Whether the PIN form is open.
bool hx_kiosk_asking();
// The PIN form goes as its cancel button does (the panel went back to its
// main menu). Display thread.
void hx_kiosk_cancel_ask();
// Main thread, once the window exists: Ctrl+Q and closing `window` ask for
// the PIN whenever the lock is on (kiosk mode may be turned on later from
// the settings window); `on` turns the lock on now, with the PIN in `folder`.
void hx_kiosk_attach(PlatformWindow* window, bool on, const std::string& folder);
