// The movie codec module (loaded from beside this program) on whole files
// of any bytes: opening, every frame and all the sound stay inside their
// buffers and come to an end. Each frame is decoded into exactly width x
// height pixels in front of a guard that must stay as it was, whatever size
// the file declares (the module's scaler writes in blocks of pixels and
// must not run past a row or the picture). Each input is handed over as a
// file in memory, so nothing is left on disk, whatever ends the run.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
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
plat::CDynLib g_codecModule;
const plat::MovieCodecTable* g_codec = nullptr;

constexpr std::uint32_t kGuard = 0x5A5A5A5Au;
constexpr std::size_t kGuardPixels = 1024;
// The pixels and their guard, kept from input to input: a fresh buffer per
// input (zeroed, and for a large picture mapped anew) took more of the run
// than the decoding.
std::vector<std::uint32_t> g_pixels;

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
  if (!g_codecModule.Load(plat::kMovieCodecModule)) {
    std::fprintf(stderr, "movie_fuzz: %s\n", g_codecModule.LastError().c_str());
    std::exit(1);
  }
  auto entry = g_codecModule.Function<const plat::MovieCodecTable* (*)()>(plat::kMovieCodecEntry);
  g_codec = entry ? entry() : nullptr;
  if (!g_codec || g_codec->version != plat::kMovieCodecVersion) {
    std::fprintf(stderr, "movie_fuzz: the codec module does not match\n");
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
  char error[256] = {};
  int width = 0, height = 0, hasAudio = 0;
  void* movie = g_codec->open(g_path.c_str(), error, sizeof error, &width, &height, &hasAudio);
  if (!movie) {
    if (!error[0]) std::abort();  // a failure always says why
    return 0;
  }
  if (width <= 0 || height <= 0) std::abort();
  const std::size_t pixelCount = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  constexpr std::size_t kPiece = plat::MovieDecoder::kAudioRate / 25;
  std::int16_t sound[kPiece * 2];
  // A damaged size field easily declares a picture of thousands of pixels
  // square, whose every frame costs the fuzzer as much as hundreds of small
  // ones: such movies show their first frames only, and the time goes to
  // exploring more files.
  const int passes = pixelCount > 640 * 480 ? 2 : 2000;
  if (g_pixels.size() < pixelCount + kGuardPixels) g_pixels.resize(pixelCount + kGuardPixels);
  std::uint32_t* guard = g_pixels.data() + pixelCount;
  std::fill_n(guard, kGuardPixels, kGuard);
  for (int pass = 0; pass < passes; ++pass) {
    double at = 0;
    const bool frame = g_codec->nextFrame(movie, g_pixels.data(), &at) != 0;
    if (frame && !std::isfinite(at)) std::abort();
    for (std::size_t i = 0; i < kGuardPixels; ++i)
      if (guard[i] != kGuard) std::abort();  // written past the picture
    const std::size_t got = g_codec->readAudio(movie, sound, kPiece);
    if (got > kPiece) std::abort();
    if (!frame && got == 0) break;
  }
  g_codec->close(movie);
  return 0;
}
