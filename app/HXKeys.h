// HXKeys — the program's own keys. The event manager's application hooks see
// every key and wheel event before any window does; these are they:
//
// - a stage hook (SetStageHooks) first: F11, Ctrl with plus, minus and 0, and
//   Ctrl+wheel belong to the screen (full screen, the stage scale), and what it
//   takes goes no further; without one they pass through untouched;
// - Ctrl+Q quits by the same path as closing the window (the event loop ends,
//   then the usual shutdown); Ctrl+W closes the open window as its close mark
//   does;
// - everything else goes to the keyboard navigation (ui/HXKeyNav.h), which
//   leaves what it does not use to the window that has the focus.
//
// The wheel is otherwise left to the window manager, which gives it to the
// nearest scrolling window under the pointer.
//
// Install: display thread, or before the loop runs.
#pragma once

#include "gl/GLTypes.h"

class GLEventMng;

namespace hxkeys {

typedef bool (*KeyHook)(unsigned long code, const char* text, const wchar_t* wtext, long mods, void* user);
typedef bool (*WheelHook)(const BiInt& point, long a, float delta, long mods, void* user);

// Key positions of the letters the program's shortcuts use.
enum : unsigned long { kKeyQ = 12, kKeyW = 13 };

void Install(GLEventMng* events);
// The screen's keys and wheel, offered first (null: none).
void SetStageHooks(KeyHook keyDown, KeyHook keyUp, WheelHook wheel, void* user);
// The idle steps' keys, offered before all others: a key while the panel
// sleeps only wakes it (null: none).
void SetIdleHooks(KeyHook keyDown, KeyHook keyUp, void* user);
// What Ctrl+Q does (tests); null restores the default, PlatformApp::Terminate.
void SetQuitAction(void (*quit)());

}  // namespace hxkeys
