// The movie codec module: movie files decoded with FFmpeg, the video frames in
// display order as 0xAARRGGBB pixels and the sound as 16-bit stereo PCM at
// MovieDecoder::kAudioRate, read ahead from the same file as the player asks
// for it. Reached only through the table of platform/movie/moviecodec.h.
#include "platform/movie/movie.h"
#include "platform/movie/moviecodec.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>

namespace plat {

namespace {
// Video packets held while reading ahead for sound (a file whose sound ends
// early is not read whole into memory).
constexpr std::size_t kMaxQueuedVideo = 512;
constexpr int kAudioRate = MovieDecoder::kAudioRate;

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
  std::deque<std::int16_t> pcm;        // interleaved stereo
  bool eof = false;                    // the file has no more packets
  bool videoDrained = false;
  double lastSeconds = -1.0;  // time of the frame given last

  ~Movie() {
    for (AVPacket* p : videoPackets) av_packet_free(&p);
    av_packet_free(&packet);
    av_frame_free(&frame);
    sws_freeContext(sws);
    swr_free(&swr);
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

  // Reads one packet: video goes to the queue, sound is decoded at once.
  bool ReadPacket() {
    if (eof) return false;
    if (av_read_frame(format, packet) < 0) {
      eof = true;
      if (audio) DecodeAudio(nullptr);
      return false;
    }
    if (packet->stream_index == videoIndex) {
      videoPackets.push_back(av_packet_clone(packet));
    } else if (packet->stream_index == audioIndex && audio) {
      DecodeAudio(packet);
    }
    av_packet_unref(packet);
    return true;
  }

  void DecodeAudio(const AVPacket* p) {
    if (avcodec_send_packet(audio, p) < 0) return;
    while (avcodec_receive_frame(audio, frame) == 0) {
      if (!swr) {
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        if (swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, kAudioRate, &frame->ch_layout,
                                static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr) < 0 ||
            swr_init(swr) < 0) {
          swr_free(&swr);
          av_frame_unref(frame);
          return;
        }
      }
      int outMax = swr_get_out_samples(swr, frame->nb_samples);
      if (outMax > 0) {
        std::vector<std::int16_t> out(static_cast<std::size_t>(outMax) * 2);
        std::uint8_t* planes[1] = {reinterpret_cast<std::uint8_t*>(out.data())};
        int got =
            swr_convert(swr, planes, outMax, const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
        if (got > 0) pcm.insert(pcm.end(), out.begin(), out.begin() + got * 2);
      }
      av_frame_unref(frame);
    }
  }
};

void* Fail(char* error, std::size_t errorSize, const char* why) {
  if (error && errorSize) std::snprintf(error, errorSize, "%s", why);
  return nullptr;
}

void* Open(const char* path, char* error, std::size_t errorSize, int* width, int* height, int* hasAudio) noexcept try {
  auto fail = [&](const char* why) { return Fail(error, errorSize, why); };
  auto owner = std::make_unique<Movie>();
  Movie* m = owner.get();
  av_log_set_level(AV_LOG_QUIET);
  if (avformat_open_input(&m->format, path, nullptr, nullptr) < 0) return fail("cannot open the file");
  if (avformat_find_stream_info(m->format, nullptr) < 0) return fail("no streams found");
  m->videoIndex = av_find_best_stream(m->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (m->videoIndex < 0) return fail("no video stream");
  m->video = m->OpenCodec(m->videoIndex);
  if (!m->video || m->video->width <= 0 || m->video->height <= 0 || m->video->width > 8192 ||
      m->video->height > 8192)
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
    AVPacket* p = m.videoPackets.front();
    m.videoPackets.pop_front();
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
  std::uint8_t* dst[4] = {reinterpret_cast<std::uint8_t*>(pixels), nullptr, nullptr, nullptr};
  int dstStride[4] = {m_width * 4, 0, 0, 0};
  sws_scale(m.sws, f->data, f->linesize, 0, f->height, dst, dstStride);
  const std::size_t count = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height);
  for (std::size_t i = 0; i < count; ++i) pixels[i] |= 0xFF000000u;
  // The frame's time: its own stamp, or one frame after the last when the
  // file gives none (frames of an MPEG stream often carry no stamp).
  const AVStream* vs = m.format->streams[m.videoIndex];
  double step = vs->r_frame_rate.num > 0 && vs->r_frame_rate.den > 0 ? 1.0 / av_q2d(vs->r_frame_rate) : 1.0 / 25;
  std::int64_t pts = f->best_effort_timestamp;
  double at = m.lastSeconds < 0 ? 0.0 : m.lastSeconds + step;
  if (pts != AV_NOPTS_VALUE) {
    if (vs->start_time != AV_NOPTS_VALUE) pts -= vs->start_time;
    at = static_cast<double>(pts) * av_q2d(vs->time_base);
  }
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
    while (m.audio && m.pcm.size() < want && m.videoPackets.size() < kMaxQueuedVideo && m.ReadPacket()) {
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
