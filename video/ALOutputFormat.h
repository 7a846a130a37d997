// ALOutputFormat — how a stream's sound reaches OpenAL: the format it is
// queued in, and whether its chunks are first mixed down to stereo and/or
// turned into 16-bit samples because OpenAL has no format for them as they
// are.
//
// The choice, in order: the stream's own layout; stereo in the same sample
// format, mixed down; 16-bit (stereo, mixed down, for more than two
// channels); else none, and the sound cannot play.
#pragma once

#include <cstddef>
#include <cstdint>

struct ALOutputPlan {
  int alFormat = 0;  // 0: nothing OpenAL can play
  bool downmix = false;
  bool to16 = false;
};

// `select` answers the OpenAL format for (channels, sample format) or 0, as
// SelALFormat does. Sample formats: 0 unsigned 8-bit, 1 signed 16-bit, 2
// signed 32-bit, 3 float.
ALOutputPlan PlanALOutput(int channels, int sampleFormat, int (*select)(int channels, int sampleFormat));

// Applies the plan to one chunk in place: 4, 6 and 8 channels mix down to
// stereo (left from the left channels, right from the right ones, the centre
// of 6 and 8 channels into both, the low-frequency channel left out), then
// samples become 16-bit when asked. Returns the chunk's new byte count.
size_t ALShapeChunk(uint8_t* data, size_t bytes, int channels, int sampleFormat, const ALOutputPlan& plan);
