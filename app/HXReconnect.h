// Reconnecting by itself. When the link drops during a session (not by a
// logout, not a refused login) and the settings allow it, the interface stays
// on the stage, dimmed and inert under a bar (HXReconnectBar), and the shell
// tries again with the session's credentials (held in memory only), backing
// off 1, 2, 4 ... 30 s with jitter, for ever. The bar says what happens: the
// attempt under way, or the last one's cause and the time to the next.
//
// When an attempt gets in, the server's description is asked for and compared
// with the one shown: the same, and the windows stay as they are while every
// binding asks for its value again; another, and the interface is built anew
// with the same window opened again if it still exists. A refused attempt
// (the password changed) ends the retrying: the login window comes back with
// the server's reason. "Login" on the bar is the way out by hand, as "Ok to
// login" is without reconnecting. The decisions are the session machine's
// (app/HXSessionMachine.h).
#pragma once

class HXReconnectBar;

// The bar's "Login": stops the retrying and goes to the login window.
void hx_reconnect_login();

// The bar while it is shown (under the window lock), else null.
HXReconnectBar* hx_reconnect_bar();
// The first step of the back-off (1 s; tests shorten it). The steps double up
// to 30 steps' worth.
void hx_set_reconnect_base_ms(int ms);

// The wait before attempt `attempt` (0 first): base × 2^attempt, at most
// 30 × base, spread by ±20 % (`unit` in [0, 1) picks where), never above the
// cap.
int hx_backoff_ms(int attempt, int baseMs, double unit);
