/*
 * Turns each decoded frame into one interleaved buffer through a libswresample context that is
 * kept between calls. Convert first works out the output channel count and sample format with the
 * static helpers, then builds the context if there is none or the input has changed, and finally
 * converts and trims the buffer to what was produced. The context and the remembered input format,
 * rate and channel count belong together, and nothing here locks them, so calls on one converter
 * must not overlap.
 */
#include "video/VAVAudioConverter.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

namespace {

AVSampleFormat packedOutput(int format) {
  switch (static_cast<AVSampleFormat>(format)) {
    case AV_SAMPLE_FMT_U8:
    case AV_SAMPLE_FMT_U8P:
      return AV_SAMPLE_FMT_U8;
    case AV_SAMPLE_FMT_S16:
    case AV_SAMPLE_FMT_S16P:
      return AV_SAMPLE_FMT_S16;
    case AV_SAMPLE_FMT_S32:
    case AV_SAMPLE_FMT_S32P:
    case AV_SAMPLE_FMT_S64:
    case AV_SAMPLE_FMT_S64P:
      return AV_SAMPLE_FMT_S32;
    case AV_SAMPLE_FMT_FLT:
    case AV_SAMPLE_FMT_FLTP:
    case AV_SAMPLE_FMT_DBL:
    case AV_SAMPLE_FMT_DBLP:
      return AV_SAMPLE_FMT_FLT;
    default:
      return AV_SAMPLE_FMT_NONE;
  }
}

size_t bytesPerSample(AVSampleFormat packed) {
  // The 4 covers both 32-bit integers and float. It would also answer for AV_SAMPLE_FMT_NONE, so
  // callers must rule that out first, as Convert does.
  return packed == AV_SAMPLE_FMT_U8 ? 1 : packed == AV_SAMPLE_FMT_S16 ? 2 : 4;
}

}  // namespace

VAVAudioConverter::~VAVAudioConverter() {
  swr_free(&swr_);
}

int VAVAudioConverter::OutputChannels(int channels) {
  if (channels <= 0) return 0;
  switch (channels) {
    case 1:
    case 2:
    case 4:
    case 6:
    case 8:
      return channels;
    default:
      return 2;
  }
}

// Goes through packedOutput, so planar and packed kinds give the same number: AV_SAMPLE_FMT_DBLP
// becomes AV_SAMPLE_FMT_FLT, hence 3.
int VAVAudioConverter::OutputSampleFormat(int avSampleFormat) {
  switch (packedOutput(avSampleFormat)) {
    case AV_SAMPLE_FMT_U8:
      return 0;
    case AV_SAMPLE_FMT_S16:
      return 1;
    case AV_SAMPLE_FMT_S32:
      return 2;
    case AV_SAMPLE_FMT_FLT:
      return 3;
    default:
      return -1;
  }
}

bool VAVAudioConverter::Convert(const AVFrame* frame, std::vector<uint8_t>& out, int& outChannels, int& outFormat) {
  // Returning here leaves the output arguments untouched; later failures may already have set
  // outChannels and outFormat, so they mean something only when the result is true.
  if (!frame || frame->nb_samples <= 0 || frame->sample_rate <= 0) return false;
  const int channels = frame->ch_layout.nb_channels;
  outChannels = OutputChannels(channels);
  const AVSampleFormat packed = packedOutput(frame->format);
  outFormat = OutputSampleFormat(frame->format);
  if (outChannels == 0 || packed == AV_SAMPLE_FMT_NONE) return false;
  if (!swr_ || frame->format != inFormat_ || frame->sample_rate != inRate_ || channels != inChannels_) {
    swr_free(&swr_);
    AVChannelLayout outLayout;
    AVChannelLayout inLayout;
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
      av_channel_layout_default(&inLayout, channels);
    } else if (av_channel_layout_copy(&inLayout, &frame->ch_layout) < 0) {
      return false;
    }
    // Kept channels keep their order; only other counts are remixed.
    if (outChannels == channels) {
      if (av_channel_layout_copy(&outLayout, &inLayout) < 0) {
        av_channel_layout_uninit(&inLayout);
        return false;
      }
    } else {
      av_channel_layout_default(&outLayout, outChannels);
    }
    const int ret = swr_alloc_set_opts2(&swr_, &outLayout, packed, frame->sample_rate, &inLayout,
                                        static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    if (ret < 0 || !swr_ || swr_init(swr_) < 0) {
      // Leaves swr_ null, which makes the next call build the context again even if the input is
      // unchanged.
      swr_free(&swr_);
      return false;
    }
    inFormat_ = frame->format;
    inRate_ = frame->sample_rate;
    inChannels_ = channels;
  }
  // An upper bound, used to size the buffer before converting.
  const int maxOut = swr_get_out_samples(swr_, frame->nb_samples);
  if (maxOut <= 0) return false;
  // Alignment 1 means no padding: 1024 stereo float samples take 1024 * 2 * 4 = 8192 bytes.
  const int bytes = av_samples_get_buffer_size(nullptr, outChannels, maxOut, packed, 1);
  if (bytes <= 0) return false;
  out.resize(size_t(bytes));
  // Interleaved output has a single plane, so one pointer is enough.
  uint8_t* dst[1] = {out.data()};
  const int got = swr_convert(swr_, dst, maxOut, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
  if (got < 0) return false;
  // Cuts off the unused tail, since got counts samples per channel and may be below maxOut. Zero
  // samples still return true, with out empty.
  out.resize(size_t(got) * size_t(outChannels) * bytesPerSample(packed));
  return true;
}
