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

// The rest of what makes a movie, for movies that test the player: the
// defaults give WriteMovie's.
struct MovieShape {
  int width = 320, height = 240;  // even sizes, 2 to 4096
  double pictureSeconds = 1.0;
  double soundSeconds = -1.0;  // below 0: as long as the picture; 0: no sound stream
  double monoFrom = -1.0;      // from this time on the sound is mono (stereo before); below 0: never
  double jumpFrom = -1.0;      // frames from this time on are stamped jumpSeconds later; below 0: never
  double jumpSeconds = 0.0;
  const char* container = "mpeg";  // FFmpeg's name of the container
  int videoBitRate = 800000;
};
bool WriteMovieShaped(const std::string& path, const MovieShape& shape, MovieLook look, double toneHz,
                      std::string* error);
// The three movies under <game folder>/movie/.
bool GenerateMovies(const std::string& gameFolder, std::string* error);
