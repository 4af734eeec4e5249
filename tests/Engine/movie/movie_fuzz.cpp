// The movie decoder and its codec module (loaded from beside this program)
// on whole files of any bytes: opening, every frame and all the sound stay
// inside their buffers and come to an end. Each input is handed over as a
// file in memory, so nothing is left on disk, whatever ends the run.
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files/fileio.h"
#include "platform/movie/movie.h"
#include "platform/movie/moviecodec.h"
#include "platform/system/dynlib.h"

namespace {

int g_file = -1;
std::string g_path;

}  // namespace

// Every input opens a decoder that allocates and frees some megabytes; with
// the sanitizer's default quarantine of 256 MB each allocation lands on fresh
// pages, and page faults took a third of the run. A smaller one still
// catches a use after free within the same input. (A setting given in
// ASAN_OPTIONS wins over this.)
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Without the module every input would fail to open and the run would
  // explore nothing.
  plat::CDynLib codec;
  if (!codec.Load(plat::kMovieCodecModule)) {
    std::fprintf(stderr, "movie_fuzz: %s\n", codec.LastError().c_str());
    std::exit(1);
  }
  g_file = ::memfd_create("quarn_movie_fuzz", MFD_CLOEXEC);
  if (g_file < 0) {
    std::perror("movie_fuzz: memfd_create");
    std::exit(1);
  }
  g_path = "/proc/self/fd/" + std::to_string(g_file);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (::ftruncate(g_file, 0) != 0 || !plat::files::WriteAll(g_file, data, size, 0)) std::abort();
  std::string error;
  auto movie = plat::MovieDecoder::Open(g_path, &error);
  if (!movie) {
    if (error.empty()) std::abort();  // a failure always says why
    return 0;
  }
  if (movie->Width() <= 0 || movie->Height() <= 0) std::abort();
  const std::size_t pixelCount = static_cast<std::size_t>(movie->Width()) * static_cast<std::size_t>(movie->Height());
  constexpr std::size_t kPiece = plat::MovieDecoder::kAudioRate / 25;
  std::vector<std::uint32_t> pixels;
  std::vector<std::int16_t> sound(kPiece * 2);
  // A damaged size field easily declares a picture of thousands of pixels
  // square, whose every frame costs the fuzzer as much as hundreds of small
  // ones: such movies show their first frames only, and the time goes to
  // exploring more files.
  const int passes = pixelCount > 640 * 480 ? 2 : 2000;
  for (int pass = 0; pass < passes; ++pass) {
    double at = 0;
    const bool frame = movie->NextFrame(pixels, &at);
    if (frame && (pixels.size() != pixelCount || !std::isfinite(at))) std::abort();
    const std::size_t got = movie->ReadAudio(sound.data(), kPiece);
    if (got > kPiece) std::abort();
    if (!frame && got == 0) break;
  }
  return 0;
}
