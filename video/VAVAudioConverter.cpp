/*
 * Turns decoded audio frames into packed 16-bit samples through one cached resampler context,
 * which is built on the first frame and rebuilt when the sample format, rate or channel count
 * differs from the last successful setup. Input and output rates are equal, so only the sample
 * format and channel mix change.
 */
#include "video/VAVAudioConverter.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

VAVAudioConverter::~VAVAudioConverter() {
  swr_free(&swr_);
}

bool VAVAudioConverter::Convert(const AVFrame* frame, std::vector<uint8_t>& out, int& outChannels) {
  if (!frame || frame->nb_samples <= 0 || frame->sample_rate <= 0) return false;
  const int channels = frame->ch_layout.nb_channels;
  outChannels = OutputChannels(channels);
  if (outChannels == 0) return false;
  if (!swr_ || frame->format != inFormat_ || frame->sample_rate != inRate_ || channels != inChannels_) {
    swr_free(&swr_);
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, outChannels);
    AVChannelLayout inLayout;
    // An unspecified order carries only a count, so the default layout for that count supplies the
    // speaker positions.
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
      av_channel_layout_default(&inLayout, channels);
    } else if (av_channel_layout_copy(&inLayout, &frame->ch_layout) < 0) {
      return false;
    }
    const int ret = swr_alloc_set_opts2(&swr_, &outLayout, AV_SAMPLE_FMT_S16, frame->sample_rate, &inLayout,
                                        static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    if (ret < 0 || !swr_ || swr_init(swr_) < 0) {
      // Freeing also nulls swr_, so the next call starts the setup again.
      swr_free(&swr_);
      return false;
    }
    inFormat_ = frame->format;
    inRate_ = frame->sample_rate;
    inChannels_ = channels;
  }
  // This is an upper bound; the buffer shrinks below to what was really written, so 1024 stereo
  // samples give 1024 * 2 * 2 = 4096 bytes.
  const int maxOut = swr_get_out_samples(swr_, frame->nb_samples);
  if (maxOut <= 0) return false;
  const int bytes = av_samples_get_buffer_size(nullptr, outChannels, maxOut, AV_SAMPLE_FMT_S16, 1);
  if (bytes <= 0) return false;
  out.resize(size_t(bytes));
  uint8_t* dst[1] = {out.data()};
  const int got = swr_convert(swr_, dst, maxOut, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
  if (got < 0) return false;
  out.resize(size_t(got) * size_t(outChannels) * 2);
  return true;
}
