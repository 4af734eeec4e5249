// The movie decoder's front: the decoding itself is in the movie codec
// module (platform/movie/moviecodec.h), loaded from the program's folder the first
// time a movie is opened and kept until the process ends.
#include "platform/movie/movie.h"

#include <mutex>
#include <utility>

#include "platform/system/dynlib.h"
#include "platform/movie/moviecodec.h"

namespace plat {

namespace {

struct CodecModule {
  CDynLib library;
  const MovieCodecTable* table = nullptr;
  std::string failure;
};

// The loaded module, shared by every open decoder: a decoder that outlives
// the module's static holder (one owned by a static object when the
// process ends through exit) closes its movie with the module's code still
// loaded, whatever order the exit handlers run in.
using SharedCodec = std::shared_ptr<CodecModule>;

// The module, loading it on the first call; null with the reason in *error
// when it cannot be loaded (a later call tries again).
SharedCodec Codec(std::string* error) {
  static std::mutex lock;
  static SharedCodec shared = std::make_shared<CodecModule>();
  std::lock_guard<std::mutex> hold(lock);
  CodecModule& module = *shared;
  if (module.table) return shared;
  if (!module.library.Load(kMovieCodecModule)) {
    module.failure = "the movie codec module cannot be loaded: " + module.library.LastError();
  } else {
    using Entry = const MovieCodecTable* (*)();
    Entry entry = module.library.Function<Entry>(kMovieCodecEntry);
    const MovieCodecTable* table = entry ? entry() : nullptr;
    if (table && table->version == kMovieCodecVersion && table->open && table->close && table->nextFrame &&
        table->readAudio) {
      module.table = table;
      return shared;
    }
    module.failure = "the movie codec module does not match this program";
    module.library.Unload();
  }
  if (error) *error = module.failure;
  return nullptr;
}

}  // namespace

struct MovieDecoder::Impl {
  SharedCodec module;  // kept loaded while the movie is open
  const MovieCodecTable* codec = nullptr;
  void* movie = nullptr;
  ~Impl() {
    if (movie) codec->close(movie);
  }
};

std::unique_ptr<MovieDecoder> MovieDecoder::Open(const std::string& path, std::string* error) {
  SharedCodec module = Codec(error);
  if (!module) return nullptr;
  const MovieCodecTable* codec = module->table;
  char reason[256] = {};
  int width = 0, height = 0, hasAudio = 0;
  void* movie = codec->open(path.c_str(), reason, sizeof reason, &width, &height, &hasAudio);
  if (!movie) {
    if (error) *error = reason;
    return nullptr;
  }
  std::unique_ptr<MovieDecoder> d(new MovieDecoder);
  d->m_impl = std::make_unique<Impl>();
  d->m_impl->module = std::move(module);
  d->m_impl->codec = codec;
  d->m_impl->movie = movie;
  d->m_width = width;
  d->m_height = height;
  d->m_hasAudio = hasAudio != 0;
  return d;
}

MovieDecoder::~MovieDecoder() = default;

bool MovieDecoder::NextFrame(std::vector<std::uint32_t>& pixels, double* seconds) {
  pixels.resize(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height));
  return m_impl->codec->nextFrame(m_impl->movie, pixels.data(), seconds) != 0;
}

std::size_t MovieDecoder::ReadAudio(std::int16_t* dst, std::size_t frames) {
  return m_impl->codec->readAudio(m_impl->movie, dst, frames);
}

}  // namespace plat
