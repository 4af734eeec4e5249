// The C run-time generator the game's arithmetic was tuned for: 15-bit
// results (RAND_MAX 32767) from a linear congruential sequence. Each module
// (program and every library) keeps its own state: the definitions are hidden
// so a shared library never shares its generator with another.
#pragma once

namespace plat {

constexpr int QUARN_RAND_MAX = 32767;

__attribute__((visibility("hidden"))) int Rand();
__attribute__((visibility("hidden"))) void SRand(unsigned seed);

}  // namespace plat
