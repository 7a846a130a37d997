// VideoLog — where the video layer's diagnostics go.
//
// The layer never writes to standard output or standard error. Lines go to a
// sink the program chooses (a log file, a test's collector); without one they
// are dropped. FFmpeg's own messages are routed here too, at error level only,
// so a busy stream cannot flood the sink.
#pragma once

#include <cstdarg>

enum class VideoLogLevel { Error = 0, Warning = 1, Info = 2, Debug = 3 };

// Called with one finished line (no trailing newline). May be called from any
// video thread at once: the sink must be thread-safe.
typedef void (*VideoLogSink)(VideoLogLevel level, const char* line, void* user);

// Replaces the sink (null: silence). Lines above `maxLevel` are not formatted.
void VideoSetLogSink(VideoLogSink sink, void* user, VideoLogLevel maxLevel = VideoLogLevel::Info);

// Appends every line to `path` (opened per line, so no handle is kept); null or
// empty path: silence.
void VideoLogToFile(const char* path);

void VideoLog(VideoLogLevel level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Installs the FFmpeg log callback once per process (quiet level, lines to the sink).
void VideoInitFFmpegLog();
