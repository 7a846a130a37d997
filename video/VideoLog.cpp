#include "video/VideoLog.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

extern "C" {
#include <libavutil/log.h>
}

namespace {

struct LogState {
  std::mutex mutex;
  VideoLogSink sink = nullptr;
  void* user = nullptr;
  VideoLogLevel maxLevel = VideoLogLevel::Info;
  std::string filePath;
};

LogState& state() {
  static LogState s;
  return s;
}

void fileSink(VideoLogLevel, const char* line, void*) {
  std::string path;
  {
    std::lock_guard<std::mutex> lock(state().mutex);
    path = state().filePath;
  }
  if (path.empty()) return;
  static std::mutex writeMutex;  // whole lines from concurrent threads
  std::lock_guard<std::mutex> lock(writeMutex);
  if (FILE* f = std::fopen(path.c_str(), "a")) {
    std::fprintf(f, "%s\n", line);
    std::fclose(f);
  }
}

void emit(VideoLogLevel level, const char* text) {
  VideoLogSink sink;
  void* user;
  {
    std::lock_guard<std::mutex> lock(state().mutex);
    if (!state().sink || level > state().maxLevel) return;
    sink = state().sink;
    user = state().user;
  }
  // Strip the trailing newline FFmpeg (and callers) may leave.
  std::string line(text);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (!line.empty()) sink(level, line.c_str(), user);
}

bool wants(VideoLogLevel level) {
  std::lock_guard<std::mutex> lock(state().mutex);
  return state().sink && level <= state().maxLevel;
}

void ffmpegCallback(void* avcl, int level, const char* fmt, va_list vl) {
  if (level > AV_LOG_ERROR || !wants(VideoLogLevel::Error)) return;
  char buf[512];
  int prefix = 1;
  av_log_format_line2(avcl, level, fmt, vl, buf, sizeof(buf), &prefix);
  std::string line = std::string("ffmpeg: ") + buf;
  emit(VideoLogLevel::Error, line.c_str());
}

}  // namespace

void VideoSetLogSink(VideoLogSink sink, void* user, VideoLogLevel maxLevel) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().sink = sink;
  state().user = user;
  state().maxLevel = maxLevel;
}

void VideoLogToFile(const char* path) {
  {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().filePath = path ? path : "";
  }
  VideoSetLogSink(path && *path ? fileSink : nullptr, nullptr);
}

void VideoLog(VideoLogLevel level, const char* fmt, ...) {
  if (!wants(level)) return;
  char buf[1024];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof(buf), fmt, ap);
  va_end(ap);
  emit(level, buf);
}

void VideoInitFFmpegLog() {
  static std::once_flag once;
  std::call_once(once, [] {
    av_log_set_level(AV_LOG_ERROR);
    av_log_set_callback(ffmpegCallback);
  });
}
