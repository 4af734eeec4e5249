// The movie codec module: movie files decoded with FFmpeg, the video frames in
// display order as 0xAARRGGBB pixels and the sound as 16-bit stereo PCM at
// MovieDecoder::kAudioRate, read ahead from the same file as the player asks
// for it. Reached only through the table of platform/movie/moviecodec.h.
#include "platform/movie/moviecodec.h"

#include "platform/movie/movie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <vector>

namespace plat {

namespace {
constexpr int kAudioRate = MovieDecoder::kAudioRate;
// What is held while reading ahead, so that a file whose sound and picture
// are far apart is never read whole into memory: video packets held while
// reading ahead for sound (by count and by size), and sound decoded ahead of
// the player while reading ahead for the picture (in stereo sample frames).
// Sound past its limit is skipped; a player that asks for it gets silence.
constexpr std::size_t kMaxQueuedVideo = 512;
constexpr std::size_t kMaxQueuedVideoBytes = std::size_t{64} << 20;
constexpr std::size_t kMaxQueuedSound = static_cast<std::size_t>(kAudioRate) * 8;
// Channels the resampler accepts at most.
constexpr int kMaxChannels = 64;

struct Movie {
  int width = 0, height = 0;
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  int videoIndex = -1, audioIndex = -1;
  SwsContext* sws = nullptr;
  SwrContext* swr = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  std::deque<AVPacket*> videoPackets;  // read ahead while looking for sound
  std::size_t videoBytes = 0;          // the size of the packets in videoPackets
  std::deque<std::int16_t> pcm;        // interleaved stereo
  // What the resampler was made for: sound frames may change their layout,
  // sample format or rate in the middle of a file, and each change needs a
  // resampler of its own.
  AVChannelLayout swrLayout{};
  int swrFormat = -1;
  int swrRate = 0;
  bool eof = false;  // the file has no more packets
  bool videoDrained = false;
  double lastSeconds = -1.0;  // time of the frame given last
  // The scaler's output: its vector code writes whole blocks of pixels and
  // so runs past the end of a row whose width is no multiple of its block
  // (and past the last row). It writes here, into rows aligned and padded
  // for the widest block, and the picture is copied out row by row.
  std::uint8_t* scaled = nullptr;
  int scaledStride = 0;

  ~Movie() {
    av_free(scaled);
    for (AVPacket* p : videoPackets) av_packet_free(&p);
    av_packet_free(&packet);
    av_frame_free(&frame);
    sws_freeContext(sws);
    swr_free(&swr);
    av_channel_layout_uninit(&swrLayout);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    avformat_close_input(&format);
  }

  AVCodecContext* OpenCodec(int index) {
    const AVCodecParameters* par = format->streams[index]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec) return nullptr;
    AVCodecContext* c = avcodec_alloc_context3(codec);
    if (!c || avcodec_parameters_to_context(c, par) < 0 || avcodec_open2(c, codec, nullptr) < 0) {
      avcodec_free_context(&c);
      return nullptr;
    }
    return c;
  }

  bool SoundFull() const { return pcm.size() >= kMaxQueuedSound * 2; }
  bool VideoFull() const { return videoPackets.size() >= kMaxQueuedVideo || videoBytes >= kMaxQueuedVideoBytes; }

  // Reads one packet: video goes to the queue, sound is decoded at once
  // (and skipped while as much sound as is kept waits for the player).
  bool ReadPacket() {
    if (eof) return false;
    if (av_read_frame(format, packet) < 0) {
      eof = true;
      if (audio) DecodeAudio(nullptr);
      return false;
    }
    if (packet->stream_index == videoIndex) {
      AVPacket* copy = av_packet_clone(packet);
      av_packet_unref(packet);
      if (!copy) throw std::bad_alloc();
      try {
        videoPackets.push_back(copy);
      } catch (...) {
        av_packet_free(&copy);
        throw;
      }
      videoBytes += static_cast<std::size_t>(copy->size);
      return true;
    } else if (packet->stream_index == audioIndex && audio && !SoundFull()) {
      try {
        DecodeAudio(packet);
      } catch (...) {
        av_packet_unref(packet);
        throw;
      }
    }
    av_packet_unref(packet);
    return true;
  }

  AVPacket* TakeVideoPacket() {
    AVPacket* p = videoPackets.front();
    videoPackets.pop_front();
    videoBytes -= std::min(videoBytes, static_cast<std::size_t>(p->size));
    return p;
  }

  // Appends converted stereo frames, up to what is kept.
  void Keep(const std::vector<std::int16_t>& out, int frames) {
    std::size_t room = kMaxQueuedSound * 2 - std::min(pcm.size(), kMaxQueuedSound * 2);
    std::size_t n = std::min(room, static_cast<std::size_t>(frames) * 2);
    pcm.insert(pcm.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n));
  }

  // Takes what the resampler still holds (its delay) before it is replaced.
  void FlushResampler() {
    if (!swr) return;
    int outMax = swr_get_out_samples(swr, 0);
    if (outMax <= 0 || static_cast<std::size_t>(outMax) > kMaxQueuedSound) return;
    std::vector<std::int16_t> out(static_cast<std::size_t>(outMax) * 2);
    std::uint8_t* planes[1] = {reinterpret_cast<std::uint8_t*>(out.data())};
    int got = swr_convert(swr, planes, outMax, nullptr, 0);
    if (got > 0) Keep(out, got);
  }

  // A resampler from the frame's layout, sample format and rate to ours,
  // made anew whenever one of them differs from the frame before. False
  // when the frame's sound cannot be converted (it is then skipped).
  bool ResamplerFor(const AVFrame* f) {
    if (swr && f->format == swrFormat && f->sample_rate == swrRate &&
        av_channel_layout_compare(&f->ch_layout, &swrLayout) == 0)
      return true;
    FlushResampler();
    swr_free(&swr);
    av_channel_layout_uninit(&swrLayout);
    swrFormat = -1;
    swrRate = 0;
    const int channels = f->ch_layout.nb_channels;
    if (channels < 1 || channels > kMaxChannels || f->sample_rate <= 0 || f->format < 0) return false;
    // A layout that only counts its channels is taken as the usual one of that count.
    AVChannelLayout in{};
    if (f->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
      av_channel_layout_default(&in, channels);
    else if (av_channel_layout_copy(&in, &f->ch_layout) < 0)
      return false;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    bool made = swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, kAudioRate, &in,
                                    static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr) >= 0 &&
                swr_init(swr) >= 0;
    av_channel_layout_uninit(&in);
    if (!made || av_channel_layout_copy(&swrLayout, &f->ch_layout) < 0) {
      swr_free(&swr);
      av_channel_layout_uninit(&swrLayout);
      return false;
    }
    swrFormat = f->format;
    swrRate = f->sample_rate;
    return true;
  }

  // Whether the frame carries a plane for every channel its layout names.
  static bool HasEveryPlane(const AVFrame* f) {
    if (!f->extended_data || f->nb_samples <= 0) return false;
    const int planes = av_sample_fmt_is_planar(static_cast<AVSampleFormat>(f->format)) ? f->ch_layout.nb_channels : 1;
    for (int i = 0; i < planes; ++i)
      if (!f->extended_data[i]) return false;
    return true;
  }

  void DecodeAudio(const AVPacket* p) {
    if (avcodec_send_packet(audio, p) < 0) return;
    while (avcodec_receive_frame(audio, frame) == 0) {
      if (HasEveryPlane(frame) && ResamplerFor(frame)) {
        // A frame that would give more than is kept at once (a rate far
        // below ours) is skipped rather than converted into a huge buffer.
        int outMax = swr_get_out_samples(swr, frame->nb_samples);
        if (outMax > 0 && static_cast<std::size_t>(outMax) <= kMaxQueuedSound) {
          std::vector<std::int16_t> out(static_cast<std::size_t>(outMax) * 2);
          std::uint8_t* planes[1] = {reinterpret_cast<std::uint8_t*>(out.data())};
          int got = swr_convert(swr, planes, outMax, const_cast<const std::uint8_t**>(frame->extended_data),
                                frame->nb_samples);
          if (got > 0) Keep(out, got);
        }
      }
      av_frame_unref(frame);
    }
  }
};

// One row of the scaler's output into the frame, every pixel opaque. It
// runs once per pixel: in the fuzzing build the coverage hook on each turn
// of its loop cost more than the decoding of the frame.
#if defined(__clang__)
__attribute__((no_sanitize("coverage")))
#endif
void CopyOpaqueRow(std::uint32_t* out, const std::uint8_t* row, int width) {
  std::memcpy(out, row, static_cast<std::size_t>(width) * 4);
  for (int x = 0; x < width; ++x) out[x] |= 0xFF000000u;
}

void* Fail(char* error, std::size_t errorSize, const char* why) {
  if (error && errorSize) std::snprintf(error, errorSize, "%s", why);
  return nullptr;
}

void* Open(const char* path, char* error, std::size_t errorSize, int* width, int* height, int* hasAudio) noexcept try {
  auto fail = [&](const char* why) { return Fail(error, errorSize, why); };
  auto owner = std::make_unique<Movie>();
  Movie* m = owner.get();
  av_log_set_level(AV_LOG_QUIET);
  // Only local files: a file that names others (a playlist, a list of
  // parts) cannot make the decoder reach the network.
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  const int opened = avformat_open_input(&m->format, path, nullptr, &options);
  av_dict_free(&options);
  if (opened < 0) return fail("cannot open the file");
  if (avformat_find_stream_info(m->format, nullptr) < 0) return fail("no streams found");
  m->videoIndex = av_find_best_stream(m->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (m->videoIndex < 0) return fail("no video stream");
  m->video = m->OpenCodec(m->videoIndex);
  if (!m->video || m->video->width <= 0 || m->video->height <= 0 || m->video->width > 8192 || m->video->height > 8192)
    return fail("the video cannot be decoded");
  m->audioIndex = av_find_best_stream(m->format, AVMEDIA_TYPE_AUDIO, -1, m->videoIndex, nullptr, 0);
  if (m->audioIndex >= 0) m->audio = m->OpenCodec(m->audioIndex);
  m->frame = av_frame_alloc();
  m->packet = av_packet_alloc();
  if (!m->frame || !m->packet) return fail("out of memory");
  m->width = m->video->width;
  m->height = m->video->height;
  *width = m->width;
  *height = m->height;
  *hasAudio = m->audio != nullptr;
  return owner.release();
} catch (...) {
  return Fail(error, errorSize, "out of memory");
}

void Close(void* movie) noexcept { delete static_cast<Movie*>(movie); }

int NextFrame(void* movie, std::uint32_t* pixels, double* seconds) noexcept try {
  Movie& m = *static_cast<Movie*>(movie);
  const int m_width = m.width, m_height = m.height;
  for (;;) {
    int r = avcodec_receive_frame(m.video, m.frame);
    if (r == 0) break;
    if (r == AVERROR_EOF || (r != AVERROR(EAGAIN))) return 0;
    if (m.videoDrained) return 0;
    // The decoder wants more: the next video packet, reading as needed.
    while (m.videoPackets.empty() && m.ReadPacket()) {
    }
    if (m.videoPackets.empty()) {
      avcodec_send_packet(m.video, nullptr);  // flush the frames it holds
      m.videoDrained = true;
      continue;
    }
    AVPacket* p = m.TakeVideoPacket();
    int s = avcodec_send_packet(m.video, p);
    av_packet_free(&p);
    if (s < 0 && s != AVERROR(EAGAIN)) return 0;
  }
  AVFrame* f = m.frame;
  if (f->width != m_width || f->height != m_height) {
    av_frame_unref(f);
    return 0;  // a size change mid-stream is not shown
  }
  m.sws = sws_getCachedContext(m.sws, f->width, f->height, static_cast<AVPixelFormat>(f->format), m_width, m_height,
                               AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!m.sws) {
    av_frame_unref(f);
    return 0;
  }
  if (!m.scaled) {
    // 64 pixels to spare on each row and one more row: more than the
    // scaler's widest block; rows start on 64-byte boundaries.
    m.scaledStride = FFALIGN(m_width, 64) * 4 + 256;
    m.scaled = static_cast<std::uint8_t*>(av_malloc(static_cast<std::size_t>(m.scaledStride) * (m_height + 1)));
    if (!m.scaled) {
      av_frame_unref(f);
      return 0;
    }
  }
  std::uint8_t* dst[4] = {m.scaled, nullptr, nullptr, nullptr};
  int dstStride[4] = {m.scaledStride, 0, 0, 0};
  sws_scale(m.sws, f->data, f->linesize, 0, f->height, dst, dstStride);
  for (int y = 0; y < m_height; ++y)
    CopyOpaqueRow(pixels + static_cast<std::size_t>(y) * m_width,
                  m.scaled + static_cast<std::size_t>(y) * m.scaledStride, m_width);
  // The frame's time: its own stamp, or one frame after the last when the
  // file gives none (frames of an MPEG stream often carry no stamp).
  const AVStream* vs = m.format->streams[m.videoIndex];
  double step = vs->r_frame_rate.num > 0 && vs->r_frame_rate.den > 0 ? 1.0 / av_q2d(vs->r_frame_rate) : 1.0 / 25;
  // Stamps are the file's own numbers: taken apart in floating point (no
  // integer difference that could overflow), and one that gives no finite
  // time counts as none.
  const std::int64_t pts = f->best_effort_timestamp;
  double at = m.lastSeconds < 0 ? 0.0 : m.lastSeconds + step;
  if (pts != AV_NOPTS_VALUE) {
    double ticks = static_cast<double>(pts);
    if (vs->start_time != AV_NOPTS_VALUE) ticks -= static_cast<double>(vs->start_time);
    const double stamped = ticks * av_q2d(vs->time_base);
    if (std::isfinite(stamped)) at = stamped;
  }
  if (!std::isfinite(at)) at = 0.0;
  m.lastSeconds = at;
  if (seconds) *seconds = at;
  av_frame_unref(f);
  return 1;
} catch (...) {
  return 0;  // out of memory while reading ahead: the video ends here
}

std::size_t ReadAudio(void* movie, std::int16_t* dst, std::size_t frames) noexcept {
  Movie& m = *static_cast<Movie*>(movie);
  std::size_t want = frames * 2;
  // Read ahead (queueing the video) until the sound is there or the file ends.
  try {
    while (m.audio && m.pcm.size() < want && !m.VideoFull() && m.ReadPacket()) {
    }
  } catch (...) {
    // Out of memory while reading ahead: what is there is given, the rest is silence.
  }
  std::size_t take = std::min(want, m.pcm.size());
  std::copy(m.pcm.begin(), m.pcm.begin() + static_cast<std::ptrdiff_t>(take), dst);
  m.pcm.erase(m.pcm.begin(), m.pcm.begin() + static_cast<std::ptrdiff_t>(take));
  if (take < want) std::memset(dst + take, 0, (want - take) * sizeof(std::int16_t));
  return take / 2;
}

const MovieCodecTable kTable = {kMovieCodecVersion, Open, Close, NextFrame, ReadAudio};

}  // namespace
}  // namespace plat

extern "C" __attribute__((visibility("default"))) const plat::MovieCodecTable* QuarnMovieCodecTable() {
  return &plat::kTable;
}
