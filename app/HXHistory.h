// The program's one history recorder: every value the bindings receive goes
// to history.sqlite beside the log (or in the --config-dir folder), keyed by
// the server the session is logged in to ("demo" for the demo).
//
// Threads: Start and Stop run on the main thread around the program's run;
// SetSource runs wherever the session's state changes; the values come from
// the bindings' dispatch (the receive thread, the demo's timer) and are only
// queued there. The file is written on the recorder's own thread.
#pragma once

#include <string>

namespace hxhistory {

// The file's name in its folder.
constexpr const char* kFileName = "history.sqlite";

// Starts recording into `folder` + kFileName (an empty folder: no history).
void Start(const std::string& folder);
// Writes what is queued and stops; values after it are not kept.
void Stop();

// The server whose values arrive from now on, or empty while none does (the
// link is down, or no session runs): the series then have a gap.
void SetSource(const std::string& server);

// The history file, empty when none is kept.
std::string FilePath();
// The server whose values are shown now (empty while none is).
std::string Server();
// Writes what is queued now (bounded wait); for readers that must see it.
bool Flush(int maxMs);

}  // namespace hxhistory
