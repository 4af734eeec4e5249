/*
 * Encodes short generated movies through FFmpeg. WriteMovie turns its few arguments into a default
 * shape and hands over to WriteMovieShaped, which opens the encoders, creates the streams and
 * writes the header. It then steps through time at 25 frames per second, sending sound and then a
 * picture for each step. Encoder owns the muxer and the main encoders, so an early return frees
 * whatever was opened, and its Drain moves finished packets from an encoder to the muxer. The
 * encoders must be flushed before the trailer is written.
 */
#include "tools/datagen/movies.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/files/fs.h"

namespace {

constexpr int kFps = 25, kRate = 44100;

struct Encoder {
  AVFormatContext* out = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* vs = nullptr;
  AVStream* as = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  // Runs on each way out of WriteMovieShaped; the free functions accept pointers that are still
  // null. The file handle is closed first because avformat_free_context does not close it.
  ~Encoder() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (out) {
      if (out->pb) avio_closep(&out->pb);
      avformat_free_context(out);
    }
  }
  // Takes packets until the encoder wants more input (EAGAIN) or has been flushed empty (EOF);
  // both count as success, so a call that yields no packet is normal.
  bool Drain(AVCodecContext* c, AVStream* s) {
    for (;;) {
      int r = avcodec_receive_packet(c, packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return false;
      // The encoder counts in its own time base, while the muxer may have chosen another when the
      // header was written. With a stream base of 1/90000, picture 1 at 1/25 becomes 3600.
      av_packet_rescale_ts(packet, c->time_base, s->time_base);
      packet->stream_index = s->index;
      // The muxer takes over the packet's data and leaves the packet blank, so the same one serves
      // the next round.
      if (av_interleaved_write_frame(out, packet) < 0) return false;
    }
  }
};

// Y, Cb, Cr of an RGB colour (BT.601, studio range).
void ToYuv(std::uint32_t rgb, int* y, int* u, int* v) {
  // For example 0xC02020 (192, 32, 32) gives Y 85, Cb 104 and Cr 198.
  double r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  *y = static_cast<int>(std::lround(16 + 0.257 * r + 0.504 * g + 0.098 * b));
  *u = static_cast<int>(std::lround(128 - 0.148 * r - 0.291 * g + 0.439 * b));
  *v = static_cast<int>(std::lround(128 + 0.439 * r - 0.368 * g - 0.071 * b));
}

}  // namespace

bool WriteMovie(const std::string& path, double seconds, MovieLook look, double toneHz, std::string* error) {
  MovieShape shape;
  // The sound length stays at its negative default, so the tone lasts as long as the picture.
  shape.pictureSeconds = seconds;
  return WriteMovieShaped(path, shape, look, toneHz, error);
}

namespace {

AVCodecContext* OpenSoundEncoder(const AVCodec* ac, const AVChannelLayout& layout, AVFormatContext* out) {
  AVCodecContext* c = avcodec_alloc_context3(ac);
  if (!c) return nullptr;
  c->sample_fmt = AV_SAMPLE_FMT_S16;
  c->sample_rate = kRate;
  av_channel_layout_copy(&c->ch_layout, &layout);
  // Both layouts get 64000 bits per second for each channel.
  c->bit_rate = layout.nb_channels == 1 ? 64000 : 128000;
  c->time_base = AVRational{1, kRate};
  if (out->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  // Freeing also sets c to null, so a refused setting reaches the caller as a null return.
  if (avcodec_open2(c, ac, nullptr) < 0) avcodec_free_context(&c);
  return c;
}

}  // namespace

bool WriteMovieShaped(const std::string& path, const MovieShape& shape, MovieLook look, double toneHz,
                      std::string* error) {
  // Writes through error unchecked, so callers must pass a valid pointer.
  auto fail = [&](const char* why) {
    *error = path + ": " + why;
    return false;
  };
  // The 4:2:0 picture format has one colour sample per 2 x 2 pixels, and the loops below halve
  // both sizes, hence the even numbers.
  if (shape.width < 2 || shape.height < 2 || shape.width % 2 || shape.height % 2 || shape.width > 4096 ||
      shape.height > 4096)
    return fail("the picture size must be even, 2 to 4096");
  const int width = shape.width, height = shape.height;
  const double soundSeconds = shape.soundSeconds < 0 ? shape.pictureSeconds : shape.soundSeconds;
  // This level holds for the whole process, not just for this movie.
  av_log_set_level(AV_LOG_ERROR);
  Encoder e;
  if (avformat_alloc_output_context2(&e.out, nullptr, shape.container, path.c_str()) < 0 || !e.out)
    return fail("no muxer of that container");
  const AVCodec* vc = avcodec_find_encoder(AV_CODEC_ID_MPEG1VIDEO);
  const AVCodec* ac = avcodec_find_encoder(AV_CODEC_ID_MP2);
  if (!vc || !ac) return fail("no MPEG-1 video or layer II encoder");

  e.video = avcodec_alloc_context3(vc);
  e.video->width = width;
  e.video->height = height;
  e.video->time_base = AVRational{1, kFps};
  e.video->framerate = AVRational{kFps, 1};
  e.video->pix_fmt = AV_PIX_FMT_YUV420P;
  e.video->gop_size = 12;
  // With B-frames the encoder holds pictures back to reorder them, so packets come out later than
  // their pictures go in and the flush at the end is needed.
  e.video->max_b_frames = 2;
  e.video->bit_rate = shape.videoBitRate;
  if (e.out->oformat->flags & AVFMT_GLOBALHEADER) e.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(e.video, vc, nullptr) < 0) return fail("the video encoder refused its settings");

  // The sound's encoder, and a mono one for a layout that changes: both
  // write into the one sound stream, whose frames each say their own layout.
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO, mono = AV_CHANNEL_LAYOUT_MONO;
  AVCodecContext* monoEncoder = nullptr;
  // Holds the address of the pointer, not its value, so the encoder assigned further down is freed
  // too.
  struct MonoOwner {
    AVCodecContext** c;
    ~MonoOwner() { avcodec_free_context(c); }
  } monoOwner{&monoEncoder};
  if (soundSeconds > 0) {
    e.audio = OpenSoundEncoder(ac, stereo, e.out);
    if (!e.audio) return fail("the sound encoder refused its settings");
    // Opened under the same monoFrom test that sets monoFromSample below; the two must agree, or
    // the sound loop would pick a null encoder.
    if (shape.monoFrom >= 0 && !(monoEncoder = OpenSoundEncoder(ac, mono, e.out)))
      return fail("the mono sound encoder refused its settings");
  }

  e.vs = avformat_new_stream(e.out, nullptr);
  if (!e.vs) return fail("no streams");
  // Copied only after the encoder is open, since opening it fills in details the muxer needs.
  avcodec_parameters_from_context(e.vs->codecpar, e.video);
  e.vs->time_base = e.video->time_base;
  if (e.audio) {
    e.as = avformat_new_stream(e.out, nullptr);
    if (!e.as) return fail("no streams");
    avcodec_parameters_from_context(e.as->codecpar, e.audio);
    e.as->time_base = e.audio->time_base;
  }
  if (avio_open(&e.out->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return fail("cannot write the file");
  if (avformat_write_header(e.out, nullptr) < 0) return fail("cannot write the header");

  e.frame = av_frame_alloc();
  e.packet = av_packet_alloc();
  const int pictureFrames = static_cast<int>(shape.pictureSeconds * kFps);
  const int soundFrames = static_cast<int>(soundSeconds * kFps);
  // The longer of picture and sound sets the number of steps; the shorter one just stops
  // contributing.
  const int steps = std::max(pictureFrames, soundFrames);
  // INT64_MAX stands for never, so the comparisons in the loop need no extra flag.
  const std::int64_t monoFromSample =
      shape.monoFrom >= 0 ? static_cast<std::int64_t>(shape.monoFrom * kRate) : INT64_MAX;
  const std::int64_t jumpFromFrame = shape.jumpFrom >= 0 ? static_cast<std::int64_t>(shape.jumpFrom * kFps) : INT64_MAX;
  const auto jumpFrames = static_cast<std::int64_t>(shape.jumpSeconds * kFps);
  int ly, lu, lv, ry, ru, rv;
  ToYuv(look.left, &ly, &lu, &lv);
  ToYuv(look.right, &ry, &ru, &rv);
  int audioFrame = e.audio && e.audio->frame_size > 0 ? e.audio->frame_size : 1152;
  std::int64_t samplesOut = 0;
  for (int f = 0; f <= steps; ++f) {
    // Sound up to this frame's time.
    std::int64_t soundUntil = static_cast<std::int64_t>(f) * kRate / kFps;
    // Keeps the sound up to one audio frame ahead of the picture. At f = 0 one frame of 1152
    // samples is sent; at f = 1 the limit is 1764 + 1152 = 2916, so two more follow.
    while (e.audio && f < soundFrames && samplesOut < soundUntil + audioFrame) {
      // The layout can change only at an audio frame's start: with monoFrom 1.0 the limit is
      // sample 44100, and the first mono frame begins at 39 * 1152 = 44928.
      const bool isMono = samplesOut >= monoFromSample;
      AVCodecContext* encoder = isMono ? monoEncoder : e.audio;
      const int channels = isMono ? 1 : 2;
      AVFrame* a = av_frame_alloc();
      a->format = AV_SAMPLE_FMT_S16;
      av_channel_layout_copy(&a->ch_layout, isMono ? &mono : &stereo);
      a->sample_rate = kRate;
      a->nb_samples = audioFrame;
      // Format, layout and sample count must be set before this call, which sizes the buffer from
      // them.
      if (av_frame_get_buffer(a, 0) < 0) {
        av_frame_free(&a);
        return fail("out of memory");
      }
      auto* s = reinterpret_cast<std::int16_t*>(a->data[0]);
      for (int i = 0; i < audioFrame; ++i) {
        // Time comes from the running sample count, so the tone's phase carries on across frames
        // and across the change to mono.
        double t = static_cast<double>(samplesOut + i) / kRate;
        auto v = static_cast<std::int16_t>(std::sin(2 * 3.14159265358979 * toneHz * t) * 8000);
        for (int c = 0; c < channels; ++c) s[channels * i + c] = v;
      }
      // Timestamps are in samples because the sound encoder's time base is 1/44100.
      a->pts = samplesOut;
      samplesOut += audioFrame;
      int r = avcodec_send_frame(encoder, a);
      // The encoder keeps its own reference to the data, so the frame can be freed whether or not
      // sending worked.
      av_frame_free(&a);
      if (r < 0 || !e.Drain(encoder, e.as)) return fail("sound encoding failed");
    }
    if (f == steps) break;
    // The picture has ended but the sound has not, so the loop goes on for the sound alone.
    if (f >= pictureFrames) continue;
    AVFrame* v = av_frame_alloc();
    v->format = AV_PIX_FMT_YUV420P;
    v->width = width;
    v->height = height;
    if (av_frame_get_buffer(v, 0) < 0) {
      av_frame_free(&v);
      return fail("out of memory");
    }
    // The bar moves 6 rows per frame and starts over at the top: at height 240, frame 40 is back
    // at row 0.
    int bar = (f * 6) % height;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        bool onBar = y >= bar && y < bar + 16;
        // Rows are linesize apart, which may be more than the width. 235 is white in studio range.
        v->data[0][y * v->linesize[0] + x] = static_cast<std::uint8_t>(onBar ? 235 : (x < width / 2 ? ly : ry));
      }
    for (int y = 0; y < height / 2; ++y)
      for (int x = 0; x < width / 2; ++x) {
        // Chroma row y covers picture rows 2y and 2y + 1, so it is doubled to match the bar; 128
        // is colourless.
        bool onBar = y * 2 >= bar && y * 2 < bar + 16;
        bool left = x < width / 4;
        v->data[1][y * v->linesize[1] + x] = static_cast<std::uint8_t>(onBar ? 128 : (left ? lu : ru));
        v->data[2][y * v->linesize[2] + x] = static_cast<std::uint8_t>(onBar ? 128 : (left ? lv : rv));
      }
    // Only the stamps jump, no pictures are added: with jumpFrom 1.0 and jumpSeconds 2.0, frame 25
    // is stamped 75 right after 24.
    v->pts = f >= jumpFromFrame ? f + jumpFrames : f;
    int r = avcodec_send_frame(e.video, v);
    av_frame_free(&v);
    if (r < 0 || !e.Drain(e.video, e.vs)) return fail("video encoding failed");
  }
  // A null frame tells the encoder that no more input comes, so Drain gets the pictures still held
  // back.
  avcodec_send_frame(e.video, nullptr);
  if (!e.Drain(e.video, e.vs)) return fail("flushing the encoders failed");
  for (AVCodecContext* c : {e.audio, monoEncoder}) {
    if (!c) continue;
    avcodec_send_frame(c, nullptr);
    if (!e.Drain(c, e.as)) return fail("flushing the encoders failed");
  }
  if (av_write_trailer(e.out) < 0) return fail("cannot finish the file");
  return true;
}

bool GenerateMovies(const std::string& game, std::string* error) {
  std::string folder = game + "/movie";
  // The folder has to exist first, as opening a file for writing does not create it.
  if (!plat::MakeFolder(folder)) {
    *error = "cannot make " + folder;
    return false;
  }
  // The first movie that fails stops the rest, and its message is the one left in *error.
  return WriteMovie(folder + "/wemba.mpg", 2.0, MovieLook{0xC02020, 0x2020C0}, 440.0, error) &&
         WriteMovie(folder + "/duvo.mpeg", 2.0, MovieLook{0x20A040, 0xE0C020}, 550.0, error) &&
         WriteMovie(folder + "/intro.mpg", 3.0, MovieLook{0x202020, 0xC06010}, 330.0, error);
}
