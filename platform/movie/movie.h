// Movie files decoded by the movie codec module (platform/movie/moviecodec.h): the
// video frames in display order as 0xAARRGGBB pixels (top row first, at the
// video's own size), and the sound as 16-bit stereo PCM at a fixed rate, read
// ahead from the same file as the player asks for it. One decoder per open
// file; not shared between threads. Opening fails with a reason when the
// module cannot be loaded.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class MovieDecoder {
 public:
  static constexpr int kAudioRate = 44100;  // samples per second, 2 channels

  // Opens a file and its first video stream (and first audio stream, if
  // any). Null with a reason in *error when the file cannot be opened or
  // holds no decodable video.
  static std::unique_ptr<MovieDecoder> Open(const std::string& path, std::string* error);
  ~MovieDecoder();
  MovieDecoder(const MovieDecoder&) = delete;
  MovieDecoder& operator=(const MovieDecoder&) = delete;

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  bool HasAudio() const { return m_hasAudio; }

  // The next frame into pixels (Width() x Height()) and its time in seconds
  // from the start (one frame after the last when the file gives none); false at the end of the video or on a decoding
  // error that ends it.
  bool NextFrame(std::vector<std::uint32_t>& pixels, double* seconds);
  // Fills `frames` stereo sample frames (2 x int16 each); what the file does
  // not (yet) hold is silence. Returns the frames of real sound written.
  std::size_t ReadAudio(std::int16_t* dst, std::size_t frames);

 private:
  MovieDecoder() = default;
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  int m_width = 0, m_height = 0;
  bool m_hasAudio = false;
};

}  // namespace plat
