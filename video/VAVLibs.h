// VAVLibs — the video and sound libraries (FFmpeg, OpenAL), loaded when a
// stream first plays instead of at start-up.
//
// They and what they pull in are over a hundred shared libraries: linked
// normally they would be loaded, relocated and mapped before the program's
// first frame, and stay resident, for a feature many sessions never use. So
// the layer does not link them. Each function it calls is a small stub here
// that jumps through a table; the first call of any of them (or Load) opens
// the libraries by their exact versions, the ones the program was built
// against, and fills the table.
//
// Every path into the libraries checks Load first, so a machine without them
// gets a clear error on the camera row (and in the log) and the program goes
// on; a stub reached without the libraries ends the program with a message.
#pragma once

#include <string>

namespace vavlibs {

// Opens the libraries once (later calls return the first answer at once);
// false with the reason in `error` (may be null) when one of them, or one of
// the functions, is missing. Any thread.
bool Load(std::string* error);
// True once Load has succeeded; never loads.
bool Loaded();
// Whether this build loads the libraries on demand (false: they are linked).
bool OnDemand();

}  // namespace vavlibs
