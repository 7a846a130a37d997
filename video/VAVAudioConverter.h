// VAVAudioConverter — decoded audio of any sample format and layout to
// interleaved signed 16-bit samples, mono or stereo (more channels are mixed
// down to stereo), at the stream's own rate.
//
// Planar formats (what AAC and MP3 decode to) go through libswresample like
// every other; the output of each chunk is sized from its own sample count, so
// no fixed buffer can overflow.
#pragma once

#include <cstdint>
#include <vector>

struct AVFrame;
struct SwrContext;

class VAVAudioConverter {
 public:
  VAVAudioConverter() = default;
  ~VAVAudioConverter();
  VAVAudioConverter(const VAVAudioConverter&) = delete;
  VAVAudioConverter& operator=(const VAVAudioConverter&) = delete;

  // Output channel count for a stream of `channels` (1 or 2; 0 for none).
  static int OutputChannels(int channels) { return channels <= 0 ? 0 : (channels == 1 ? 1 : 2); }

  // Converts one decoded frame; false when it cannot be converted. The
  // converter follows a change of the input layout, rate or format.
  bool Convert(const AVFrame* frame, std::vector<uint8_t>& out, int& outChannels);

 private:
  SwrContext* swr_ = nullptr;
  int inFormat_ = -1;
  int inRate_ = 0;
  int inChannels_ = 0;
};
