// The three opening movies: a few seconds each of generated pictures with a
// tone, encoded as MPEG-1 video with MPEG-1 layer II sound in an MPEG
// program stream, with FFmpeg's encoders.
#pragma once
#include <cstdint>
#include <string>

// The picture of every frame: the left half in `left`, the right half in
// `right` (0xRRGGBB), with a white bar moving down over both.
struct MovieLook {
  std::uint32_t left;
  std::uint32_t right;
};

// Writes one movie of `seconds` at 320 x 240, 25 frames per second, with a
// `toneHz` tone; false with a message on failure.
bool WriteMovie(const std::string& path, double seconds, MovieLook look, double toneHz, std::string* error);
// The three movies under <game folder>/movie/.
bool GenerateMovies(const std::string& gameFolder, std::string* error);
