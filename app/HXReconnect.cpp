/*
 * Passes each reconnect call on to the session code; a login from the bar is a logout that keeps
 * no window.
 */
#include "app/HXReconnect.h"

#include "app/HXSessionMachine.h"
#include "app/HXSessionRunner.h"

int hx_backoff_ms(int attempt, int baseMs, double unit) {
  return hxsession::BackoffMs(attempt, baseMs, unit);
}

void hx_set_reconnect_base_ms(int ms) {
  hxsession::SetBackoffBase(ms);
}

void hx_reconnect_login() {
  hxsession::Logout(nullptr);
}

HXReconnectBar* hx_reconnect_bar() {
  return hxsession::Bar();
}
