// The shell's I/O thread. Writing settings.xml and login.xml (each write
// syncs the disk twice) and starting the browser's opener may take long on a
// slow disk or a busy desktop, so none of it runs on the display or event
// thread: the work is queued here and runs one job at a time, in order, and
// its result goes back to the display thread through its queue.
//
// A save is never lost: the queue is drained before the thread is joined at
// shutdown (Stop). Until a queued save is written, reading that file through
// this module answers what the save will write, so a window opened right
// after a save shows it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/HXPendingSaves.h"
#include "app/LoginFile.h"
#include "model/SettingsFile.h"

namespace hxio {

using Job = std::function<void()>;

// Queues a job; the thread starts on first use.
void Run(Job job);

// Waits (bounded) until every job queued so far has run; false on time-out.
bool Drain(int maxMs);

// At shutdown (and again at exit): runs every job still queued, then joins
// the thread. A later Run starts a new one.
void Stop();

// settings.xml: the save is written on the I/O thread; a failure is told to
// the user in a notice. Until then ReadSettings (app/HXPendingSaves.h) reads
// what it will write.
void SaveSettings(const std::string& path, const HXSettings& settings);

// login.xml: the list is written on the I/O thread, then the passwords go to
// the keyring thread (only once the file is safe); a failure is told to the
// user in a notice. Until then ReadLogins (app/HXPendingSaves.h) reads what
// it will write.
void SaveLogins(const std::string& path, std::vector<HXLoginEntry> entries);

// Opens a web page in the desktop's browser on the I/O thread; `done` then
// runs on the display thread with whether the opener took the page.
void OpenPage(const std::string& url, std::function<void(bool opened)> done);

// The same for a local page (a file of the program's resources), opened by
// its file:// URL; false when the file is missing.
void OpenFile(const std::string& path, std::function<void(bool opened)> done);

// The opener program OpenPage starts (tests give a stand-in).
void SetPageOpener(const std::string& program);

}  // namespace hxio
