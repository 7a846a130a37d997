// Reconnecting by itself. When the link drops during a session (not by a
// logout, not a refused login) and the settings allow it, the interface stays
// on the stage, dimmed and inert under a bar (HXReconnectBar), and the shell
// tries again with the session's credentials (held in memory only), backing
// off 1, 2, 4 ... 30 s with jitter, for ever. Timers are the display loop's;
// each attempt runs on a shell worker.
//
// When an attempt gets in, the server's description is asked for and compared
// with the one shown: the same, and the windows stay as they are while every
// binding asks for its value again; another, and the interface is built anew
// as a reload would build it, with the same window opened again if it still
// exists. A refused attempt (the password changed) ends the retrying: the
// login window comes back with the server's reason. "Login" on the bar is the
// way out by hand, as "Ok to login" is without reconnecting.
#pragma once

#include <string>

#include "model/HXInterface.h"
#include "ui/HXMenu.h"

class HXReconnectBar;

// The link dropped (afterShutdown: the server said it was shutting down).
// Runs on a shell worker once the session client is closed. True when the
// reconnect took over; false leaves the notice to the caller (the setting is
// off, the demo runs, the session already ended).
bool hx_reconnect_begin(bool afterShutdown);
// Whether the settings ask to reconnect by itself (reads the settings file:
// not on the display thread).
bool hx_reconnect_wanted();

// From the session's authentication notice: true when it belonged to a
// reconnect attempt and was handled here.
bool hx_reconnect_on_authenticate(bool ok, const wchar_t* reason);
// From the interface hand-over, with every description block that was asked
// for: true when it answered a reconnect and was handled here; false (the
// block is shown as usual) after remembering it as the one shown.
bool hx_reconnect_take_description(const std::string& xml);

// The bar's "Login": stops the retrying and goes to the login window.
void hx_reconnect_login();
// The login window is back after a logout: shows why a reconnect was refused,
// if that was the reason (display thread).
void hx_reconnect_after_logout();

// The bar while it is shown (under the window lock), else null.
HXReconnectBar* hx_reconnect_bar();
// The first step of the back-off (1 s; tests shorten it). The steps double up
// to 30 steps' worth.
void hx_set_reconnect_base_ms(int ms);

// The wait before attempt `attempt` (0 first): base × 2^attempt, at most
// 30 × base, spread by ±20 % (`unit` in [0, 1) picks where), never above the
// cap.
int hx_backoff_ms(int attempt, int baseMs, double unit);

// Where the user was (the menu's place: the submenu and the open window, by
// their ids in the description). Taken before an interface is rebuilt and put
// back on the new one when it still holds that window (display thread).
HXMenuPlace hx_take_open_place();
void hx_reopen_place(const HXMenuPlace& place);
