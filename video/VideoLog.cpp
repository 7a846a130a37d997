#include "video/VideoLog.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "base/VLog.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

struct LogState {
  std::mutex mutex;
  VideoLogSink sink = nullptr;  // null: the program's log
  void* user = nullptr;
  VideoLogLevel maxLevel = VideoLogLevel::Info;
};

LogState& state() {
  static LogState s;
  return s;
}

vlog::Severity severityOf(VideoLogLevel level) {
  switch (level) {
    case VideoLogLevel::Error:
      return vlog::Severity::Error;
    case VideoLogLevel::Warning:
      return vlog::Severity::Warning;
    case VideoLogLevel::Info:
      return vlog::Severity::Info;
    case VideoLogLevel::Debug:
      break;
  }
  return vlog::Severity::Debug;
}

void emit(VideoLogLevel level, const char* text) {
  VideoLogSink sink;
  void* user;
  {
    std::lock_guard<std::mutex> lock(state().mutex);
    if (level > state().maxLevel) return;
    sink = state().sink;
    user = state().user;
  }
  // Strip the trailing newline FFmpeg (and callers) may leave.
  std::string line = VideoLogMasked(text);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (line.empty()) return;
  if (sink)
    sink(level, line.c_str(), user);
  else
    vlog::Write(severityOf(level), "video", line);
}

bool wants(VideoLogLevel level) {
  std::lock_guard<std::mutex> lock(state().mutex);
  if (level > state().maxLevel) return false;
  return state().sink || vlog::Wants(severityOf(level));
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

std::string VideoLogMasked(const std::string& line) {
  std::string out;
  size_t from = 0;
  for (;;) {
    const size_t start = line.find("//", from);
    if (start == std::string::npos) break;
    // The user part ends at '@' before the host's end ('/', a space or the line's end).
    const size_t user = start + 2;
    const size_t end = line.find_first_of("/ \t", user);
    const size_t at = line.rfind('@', end == std::string::npos ? std::string::npos : end);
    if (at != std::string::npos && at >= user && (end == std::string::npos || at < end)) {
      out.append(line, from, user - from).append("***");
      from = at;
    } else {
      out.append(line, from, user - from);
      from = user;
    }
  }
  out.append(line, from, std::string::npos);
  return out;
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

void VideoSay(const char* fmt, ...) {
  char buf[256];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof(buf), fmt, ap);
  va_end(ap);
  // One write per line, so lines of several streams never interleave.
  std::string line = std::string(buf) + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
  if (wants(VideoLogLevel::Debug)) emit(VideoLogLevel::Debug, buf);
}

void VideoInitFFmpegLog() {
  static std::once_flag once;
  std::call_once(once, [] {
    av_log_set_level(AV_LOG_ERROR);
    av_log_set_callback(ffmpegCallback);
  });
}
