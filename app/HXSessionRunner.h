// The one runner of the session machine (app/HXSessionMachine.h). It owns
// the machine, feeds it on the display thread and carries out its effects:
// the windows (app/HXSessionWindows.h), the display loop's timers, and the
// session client's connects and closes, which run one after the other on a
// shell worker (closing joins the session's threads). Workers and the
// session's receive thread only feed it events.
#pragma once

#include <cstdint>
#include <string>

#include "app/HXSessionMachine.h"

class GLWindow;
class HXReconnectBar;

// Server port unless the address carries its own.
constexpr uint16_t kOxaPort = 16548;

namespace hxsession {

// A fresh start of the program core: the machine idle again, its timers gone
// (display thread, or before the display loop runs).
void Restart();
// Hands an event to the machine: at once on the display thread, else in the
// display thread's next pass. The monotonic time is set here.
void Feed(Event e);
Event Make(Ev kind);

// An attempt with these credentials (ignored while one runs or a session
// does; a missing field gets its notice). Any thread. "demo": the local demo.
void Connect(const std::string& address, const std::string& user, const std::string& psw);
// The login window's connect event: its fields, as typed.
void ConnectFromLogin(const wchar_t* user, const wchar_t* psw, const wchar_t* address, void*);

// Logs out and logs in to another home at once, without the login window
// (display thread).
void SwitchTo(const std::string& address, const std::string& user, const std::string& psw);
// Logs out and opens the login window on the saved login of that address
// and user, saying that its password must be typed: the keyring keeps none
// for it (display thread).
void SwitchToLogin(const std::wstring& local, const std::wstring& user);
// Called on a shell worker after each login that got in (the saved homes
// are read again there).
void SetOnLogin(void (*fn)());

// A server's notice of `level`, straight to the bounded notice queue (the
// receive thread; a flood never fills the display thread's queue).
void PostServerNotice(int level, const std::wstring& text);

// The logout, keeping `keep` (a window already being destroyed, whose
// handler asks for it). Any thread.
void Logout(GLWindow* keep);

// The description block: accepted only while one is asked for. Any thread.
void SetAsked(bool on);
bool TakeAsked();

// Settings of the machine; any thread (tests shorten them).
void SetBackoffBase(int ms);
void SetDescriptionWait(int ms);
void SetReloadPause(int ms);

// Whether the settings ask to reconnect by itself (reads the settings file:
// not on the display thread).
bool ReconnectWanted();

// The bar while it is shown (under the window lock), else null.
HXReconnectBar* Bar();

// The attempt whose connect runs now (its callbacks name it).
uint64_t LinkToken();

}  // namespace hxsession
