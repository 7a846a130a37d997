// VAVAudioConverter — decoded audio of any sample layout to interleaved
// samples in the stream's own sample format, at the stream's own rate; the
// sound output (GLVideo) picks its OpenAL format from what comes out and
// mixes down what OpenAL cannot play.
//
// Planar formats (what AAC and MP3 decode to) become interleaved; 64-bit
// samples, which OpenAL never plays, become their 32-bit kind (double to
// float, 64-bit integers to 32-bit). 1, 2, 4, 6 and 8 channels are kept;
// other counts, which have no OpenAL layout or downmix, are mixed to stereo
// here. The output of each chunk is sized from its own sample count, so no
// fixed buffer can overflow.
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

  // Output channel count for a stream of `channels` (0 for none).
  static int OutputChannels(int channels);
  // Output sample format (ALObj::VALSampleFormat numbering: 0 unsigned 8-bit,
  // 1 signed 16-bit, 2 signed 32-bit, 3 float) for an FFmpeg sample format;
  // -1 for none.
  static int OutputSampleFormat(int avSampleFormat);

  // Converts one decoded frame; false when it cannot be converted. The
  // converter follows a change of the input layout, rate or format.
  bool Convert(const AVFrame* frame, std::vector<uint8_t>& out, int& outChannels, int& outFormat);

 private:
  SwrContext* swr_ = nullptr;
  int inFormat_ = -1;
  int inRate_ = 0;
  int inChannels_ = 0;
};
