// VLog — the program's one diagnostics log, "obr_system.log".
//
// Every layer writes its failures here: the server link's errors, the video
// layer's lines, the shell's failed connections and saves. A line reads
//
//   2026-12-15 22:48:55.123 +0100 ERROR net: Connecting to 10.0.0.5: ... refused [obrSocket.cpp:33]
//
// a wall-clock date (for the human who reads it), the severity, the part of
// the program that wrote it, and the cause in words. Nothing that is logged
// may hold a password or any other credential: callers pass addresses and
// causes, never what the user typed into a password field.
//
// Cost and threads: Write() formats the line and queues it under a short lock;
// one writer thread appends the queue to the file, so no caller (the display
// thread included) ever waits for the disk. When the disk does not keep up,
// new lines are dropped past a bound and the drop is noted once the writer
// catches up. A log that cannot be opened or written is silently skipped:
// it never stops the program.
//
// Size: the file is capped. A line that would take it past the cap first
// moves the file to "<name>.1" (replacing the previous one) and starts it
// afresh, so the log and its one older generation never hold more than twice
// the cap. A single line longer than the cap still goes whole into a fresh
// file (lines are themselves cut at kMaxLineBytes).
//
// The writer starts with the first line and is joined at exit (or by Stop);
// lines written after that go straight to the file from the caller.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace vlog {

enum class Severity : int { Error = 0, Warning = 1, Info = 2, Debug = 3 };

// The log's file name in the program's state folder.
constexpr const char* kFileName = "obr_system.log";
// Warnings and errors are written unless the program asks for more or less.
constexpr Severity kDefaultLevel = Severity::Warning;
constexpr uint64_t kDefaultCapBytes = 512 * 1024;
constexpr size_t kMaxLineBytes = 2048;
// Lines waiting for the writer beyond this are dropped (a stalled disk).
constexpr size_t kMaxQueuedBytes = 1024 * 1024;

// The file lines go to; empty (the start): nowhere, and Write costs nothing.
// Lines already queued still go to the file that was set when they were written.
void SetFile(const std::string& path);
std::string File();

// The least severe kind of line still written (Warning: errors and warnings).
void SetLevel(Severity most);
Severity Level();
// Whether a line of this severity would reach a file now.
bool Wants(Severity severity);

// 0: no cap.
void SetCapBytes(uint64_t bytes);
uint64_t CapBytes();

// `source` names the part of the program ("net", "video", "shell").
void Write(Severity severity, const char* source, const std::string& text);
void Writef(Severity severity, const char* source, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

// The line as it goes to the file, without its newline: control characters
// become spaces (a line break within the text becomes "; "), cut at kMaxLineBytes.
std::string FormatLine(std::chrono::system_clock::time_point when, Severity severity, const char* source,
                       const std::string& text);
const char* SeverityName(Severity severity);

// Waits until every line written before the call is in the file (or dropped);
// false when `limit` passed first.
bool Flush(std::chrono::milliseconds limit = std::chrono::seconds(5));

// Writes what is queued and joins the writer (called at exit by itself).
void Stop();

}  // namespace vlog
