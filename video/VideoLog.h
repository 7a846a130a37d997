// VideoLog — where the video layer's diagnostics go.
//
// Diagnostics never go to standard output or standard error (VideoSay's
// few progress lines of the sound output are the exception). Lines go to
// the program's log (base/VLog.h, source "video") at its level, or to a sink
// set in its place (a test's collector). FFmpeg's own messages are routed here
// too, at error level only, so a busy stream cannot flood the log. Whatever
// the sink, the user part of a stream address ("rtsp://user:secret@host") is
// masked before a line leaves this layer.
#pragma once

#include <cstdarg>
#include <string>

enum class VideoLogLevel { Error = 0, Warning = 1, Info = 2, Debug = 3 };

// Called with one finished line (no trailing newline). May be called from any
// video thread at once: the sink must be thread-safe.
typedef void (*VideoLogSink)(VideoLogLevel level, const char* line, void* user);

// Replaces the sink (null: back to the program's log). Lines above `maxLevel`
// are not formatted.
void VideoSetLogSink(VideoLogSink sink, void* user, VideoLogLevel maxLevel = VideoLogLevel::Info);

void VideoLog(VideoLogLevel level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// The sound output's progress ("audio prebuf complete", "play audio", ...):
// one line on standard output, and the same line to the sink at debug level.
void VideoSay(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// `line` with the user part of every address in it ("//user:secret@") shown as "//***@".
std::string VideoLogMasked(const std::string& line);

// Installs the FFmpeg log callback once per process (quiet level, lines to the sink).
void VideoInitFFmpegLog();
