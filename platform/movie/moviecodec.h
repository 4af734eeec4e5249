// The movie codec module's entry table. The decoder (FFmpeg and the many
// libraries it pulls in) lives in a module of its own, libquarn_moviecodec.so,
// loaded beside the program the first time a movie is opened, so the program
// starts without linking any of it. C functions only: nothing is thrown
// across the module boundary.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat {

struct MovieCodecTable {
  int version;  // kMovieCodecVersion of the module's build
  // Opens a file and its first video stream (and first audio stream, if any).
  // Null, with a reason (NUL-terminated, cut to errorSize) in error, when the
  // file cannot be opened or holds no decodable video.
  void* (*open)(const char* path, char* error, std::size_t errorSize, int* width, int* height, int* hasAudio);
  void (*close)(void* movie);
  // The next frame into pixels (width x height, 0xAARRGGBB, top row first)
  // and its time in seconds; 0 at the end of the video or on an error that
  // ends it.
  int (*nextFrame)(void* movie, std::uint32_t* pixels, double* seconds);
  // Fills `frames` stereo sample frames; returns the frames of real sound.
  std::size_t (*readAudio)(void* movie, std::int16_t* dst, std::size_t frames);
};

constexpr int kMovieCodecVersion = 1;
// The module's one exported function: `const MovieCodecTable* <name>()`.
constexpr const char* kMovieCodecEntry = "QuarnMovieCodecTable";
// The module's name for CDynLib::Load (file libquarn_moviecodec.so).
constexpr const char* kMovieCodecModule = "moviecodec";

}  // namespace plat
