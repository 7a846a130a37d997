// The window's own icon: the same pictures as the desktop's hicolor icons
// (rendered from one drawing at build time), copied into the resource folder
// as icons/oxa-remote-<N>.png so that the program finds them beside its skin
// in a build tree and installed alike.
#pragma once

#include <string>

class PlatformWindow;

// The sizes the window manager may choose from.
constexpr int kPlatformIconSizes[] = {16, 32, 48, 64, 128};

// Gives `window` the icons found under `resourceDir` (ending in "/"). Main
// thread, after Create. A size that is missing or unreadable is left out; false
// with a message in `error` when none could be read (the window then keeps
// the desktop's default icon and the program goes on).
bool platform_set_window_icon(PlatformWindow& window, const std::string& resourceDir, std::string* error);
