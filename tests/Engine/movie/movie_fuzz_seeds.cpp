// Writes the movie fuzz target's seeds into a folder: small movies of every
// shape the decoder meets (sound throughout, sound that turns mono, a
// picture that ends before its sound, no sound, frames stamped far ahead in
// another container) and one at the game movies' own size. The names are
// fixed, so writing them again replaces them.
#include <cstdio>
#include <string>

#include "tools/datagen/movies.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: movie_fuzz_seeds <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  MovieShape small;
  small.width = 48;
  small.height = 32;
  small.pictureSeconds = 0.4;
  small.videoBitRate = 64000;
  MovieShape mono = small, shortPicture = small, silent = small, far = small, game;
  mono.monoFrom = 0.2;
  shortPicture.pictureSeconds = 0.12;
  shortPicture.soundSeconds = 0.6;
  silent.soundSeconds = 0;
  far.jumpFrom = 0.2;
  far.jumpSeconds = 1e7;
  far.container = "matroska";
  game.pictureSeconds = 0.2;
  const struct {
    const char* name;
    const MovieShape& shape;
  } seeds[] = {{"seed_small.mpg", small},   {"seed_mono.mpg", mono}, {"seed_short_picture.mpg", shortPicture},
               {"seed_silent.mpg", silent}, {"seed_far.mkv", far},   {"seed_game_size.mpg", game}};
  for (const auto& seed : seeds) {
    std::string error;
    if (!WriteMovieShaped(folder + "/" + seed.name, seed.shape, MovieLook{0xC02020, 0x2020C0}, 440.0, &error)) {
      std::fprintf(stderr, "movie_fuzz_seeds: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
