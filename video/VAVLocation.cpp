#include "video/VAVLocation.h"

#include <cctype>
#include <cstring>
#include <set>

namespace VAVLocation {

const char* const kNetworkProtocols = "http,https,rtsp,rtsps,rtmp,rtmps,udp,rtp,srtp,tcp,tls,hls,crypto,httpproxy";
// Names as FFmpeg's demultiplexers spell them; the mp4 family is one demuxer
// ("mov,mp4,m4a,3gp,3g2,mj2") and matches either name.
const char* const kNetworkFormats =
    "mjpeg,mpjpeg,h264,hevc,hls,applehttp,rtsp,rtp,mpegts,flv,live_flv,mov,mp4,matroska,webm,"
    "mpeg,avi,asf,aac,mp3";
const char* const kLocalProtocols = "file";
const char* const kLocalFormats = "mov,mp4,matroska,webm,mpegts,avi";

namespace {

std::set<std::string> splitList(const char* list) {
  std::set<std::string> out;
  std::string cur;
  for (const char* p = list;; ++p) {
    if (*p == ',' || *p == '\0') {
      if (!cur.empty()) out.insert(cur);
      cur.clear();
      if (!*p) break;
    } else {
      cur += *p;
    }
  }
  return out;
}

// The user-visible schemes (what a location may start with); the helper
// protocols in kNetworkProtocols (crypto, httpproxy, hls, srtp) only come in
// through what FFmpeg opens itself.
const std::set<std::string>& schemes() {
  static const std::set<std::string> s = {"http",  "https", "rtsp", "rtsps", "rtmp",
                                          "rtmps", "udp",   "rtp",  "tcp",   "tls"};
  return s;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

bool IsNetworkUrl(const char* url, std::string* why) {
  auto refuse = [why](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  if (!url || !*url) return refuse("empty location");
  const char* sep = std::strstr(url, "://");
  if (!sep) return refuse("no network scheme");
  std::string scheme(url, static_cast<size_t>(sep - url));
  // A scheme is letters, digits, '+', '-', '.'; anything else (a "concat:" or
  // "subfile,," prefix in front of "://") is not one.
  for (char c : scheme)
    if (!std::isalnum(static_cast<unsigned char>(c))) return refuse("malformed scheme");
  scheme = lower(scheme);
  if (!schemes().count(scheme)) return refuse("protocol '" + scheme + "' not allowed");
  if (!sep[3]) return refuse("no host");
  for (const char* p = url; *p; ++p)
    if (static_cast<unsigned char>(*p) < 0x20) return refuse("control character in location");
  return true;
}

bool IsAllowedFormat(const char* format, std::string* why) {
  if (!format || !*format) return true;
  static const std::set<std::string> allowed = splitList(kNetworkFormats);
  if (allowed.count(lower(format))) return true;
  if (why) *why = std::string("format '") + format + "' not allowed";
  return false;
}

}  // namespace VAVLocation
