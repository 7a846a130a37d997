/*
 * Picks the OpenAL format for a stream's sound and reshapes chunks to fit it. PlanALOutput chooses
 * by probing the caller's select function; ALShapeChunk carries the plan out in the caller's
 * buffer, the stereo mix first and the 16-bit step second. The helpers that read and write samples
 * fall back to float for a format code above 2, so both entry points turn away codes outside 0 to
 * 3.
 */
#include "video/ALOutputFormat.h"

#include <cmath>
#include <cstring>

namespace {

size_t sampleBytes(int format) {
  return format == 0 ? 1 : format == 1 ? 2 : 4;
}

// A sample as a number, and back; 8-bit samples are centred on 128.
double readSample(const uint8_t* p, int format) {
  switch (format) {
    case 0:
      return double(*p);
    case 1: {
      int16_t v;
      std::memcpy(&v, p, sizeof v);
      return v;
    }
    case 2: {
      int32_t v;
      std::memcpy(&v, p, sizeof v);
      return v;
    }
    default: {
      float v;
      std::memcpy(&v, p, sizeof v);
      return v;
    }
  }
}

void writeSample(uint8_t* p, int format, double v) {
  switch (format) {
    case 0:
      *p = uint8_t(v);
      break;
    case 1: {
      const int16_t s = int16_t(v);
      std::memcpy(p, &s, sizeof s);
      break;
    }
    case 2: {
      const int32_t s = int32_t(v);
      std::memcpy(p, &s, sizeof s);
      break;
    }
    default: {
      const float s = float(v);
      std::memcpy(p, &s, sizeof s);
      break;
    }
  }
}

// The mean of the channels of one side; integer formats truncate as integer
// division does.
double mean(double sum, int count, int format) {
  // Only float keeps the fraction: an integer sum of -3 over 2 gives -1, and 201 over 2 gives 100.
  return format == 3 ? sum / count : std::trunc(sum / count);
}

int16_t to16(double v, int format) {
  double s;
  switch (format) {
    case 0:
      // Silence at 128 becomes 0, while 0 becomes -32768 and 255 becomes 32512.
      s = (v - 128.0) * 256.0;
      break;
    case 1:
      s = v;
      break;
    case 2:
      // Equals a division by 65536, so 1073741824 (half scale) becomes 16384.
      s = v * (1.0 / 2147483648.0) * 32768.0;
      break;
    default:
      // A sample of 1.0 gives 32768, one past the int16_t range, which the clamp below brings to
      // 32767.
      s = v * 32768.0;
      break;
  }
  s = std::trunc(s);
  // A float sample beyond full scale would wrap round to the other extreme.
  if (s > 32767.0) s = 32767.0;
  if (s < -32768.0) s = -32768.0;
  return int16_t(s);
}

}  // namespace

ALOutputPlan PlanALOutput(int channels, int sampleFormat, int (*select)(int, int)) {
  ALOutputPlan plan;
  if (!select || channels <= 0 || sampleFormat < 0 || sampleFormat > 3) return plan;
  // ALShapeChunk has a mix for these layouts only, so 3, 5 or 7 channels play only if select knows
  // the layout itself.
  const bool mixable = channels == 4 || channels == 6 || channels == 8;
  if ((plan.alFormat = select(channels, sampleFormat)) != 0) return plan;
  if (mixable && (plan.alFormat = select(2, sampleFormat)) != 0) {
    plan.downmix = true;
    return plan;
  }
  if (channels <= 2 || mixable) {
    // Six float channels, where select knows only 16-bit stereo, end here with both downmix and
    // to16 set.
    plan.alFormat = select(channels <= 2 ? channels : 2, 1);
    if (plan.alFormat != 0) {
      plan.downmix = mixable;
      plan.to16 = sampleFormat != 1;
      return plan;
    }
  }
  return ALOutputPlan{};
}

size_t ALShapeChunk(uint8_t* data, size_t bytes, int channels, int sampleFormat, const ALOutputPlan& plan) {
  if (!data || channels <= 0 || sampleFormat < 0 || sampleFormat > 3) return 0;
  const size_t in = sampleBytes(sampleFormat);
  // A trailing partial frame is dropped: six 16-bit channels take 12 bytes, so 1000 bytes give 83
  // frames.
  const size_t frames = bytes / (in * size_t(channels));
  int outChannels = channels;
  if (plan.downmix && (channels == 4 || channels == 6 || channels == 8)) {
    // In place, front to back: sample frame i is written no later than it is read.
    for (size_t i = 0; i < frames; ++i) {
      const uint8_t* f = data + i * in * size_t(channels);
      double c[8] = {};
      // The whole frame is read before any of it is written, because the output of frame 0 lands
      // on its own input.
      for (int k = 0; k < channels; ++k) c[k] = readSample(f + size_t(k) * in, sampleFormat);
      double left, right;
      if (channels == 4) {
        left = mean(c[0] + c[2], 2, sampleFormat);
        right = mean(c[1] + c[3], 2, sampleFormat);
      } else if (channels == 6) {
        left = mean(c[0] + c[2] + c[4], 3, sampleFormat);
        right = mean(c[1] + c[2] + c[5], 3, sampleFormat);
      } else {
        left = mean(c[0] + c[2] + c[4] + c[6], 4, sampleFormat);
        right = mean(c[1] + c[2] + c[5] + c[7], 4, sampleFormat);
      }
      writeSample(data + i * in * 2, sampleFormat, left);
      writeSample(data + i * in * 2 + in, sampleFormat, right);
    }
    outChannels = 2;
  }
  const size_t samples = frames * size_t(outChannels);
  if (!plan.to16 || sampleFormat == 1) return samples * in;
  for (size_t i = 0; i < samples; ++i) {
    const int16_t s = to16(readSample(data + i * in, sampleFormat), sampleFormat);
    std::memcpy(data + i * 2, &s, sizeof s);
  }
  return samples * 2;
}
