// GLRelease — GL objects kept for the whole run are released while the context
// is still current.
//
// Statics that hold GL objects (the background picture, the menu's atlases, the
// window skin, the keyboard atlas, the font manager's glyph textures) would
// otherwise be deleted by static destruction, long after the display loop's end
// event has unbound the context. Each owner registers a release hook once, where
// it first loads; the application's end event (RasterEnd) runs them all while the
// context is current. A hook frees the GL names and leaves its owner able to load
// again (a later display loop of the same process finds it empty and reloads).
//
// The GL object wrappers (GLTex, GLOffScreen, VFont) check for a current context
// before they delete a name: without one the name is dropped, not deleted, and
// counted, so a test can see that nothing was released too late.
#pragma once

#include <cstdint>
#include <functional>

namespace glrelease {

// Registers `release` for `owner`; a later call for the same owner replaces it.
// Any thread.
void Register(const void* owner, std::function<void()> release);
// Forgets the hook of `owner` (an owner that goes before the process ends). Any thread.
void Unregister(const void* owner);
// Runs every hook, the last registered first; they stay registered. Display
// thread, with the context current.
void ReleaseAll();

// Whether a GL context is current on the calling thread. Any thread.
bool ContextCurrent();
// For the wrappers: a name dropped because no context was current. Any thread.
void NoteReleasedWithoutContext();
// GL names dropped so far because no context was current. Any thread.
uint64_t ReleasedWithoutContext();

}  // namespace glrelease
