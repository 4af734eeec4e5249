/*
 * Steps a 32-bit seed and returns bits 16 to 30; seed 1 gives 41 first.
 */
#include "platform/system/crand.h"

namespace plat {
namespace {
unsigned g_seed = 1;
}

int Rand() {
  g_seed = g_seed * 214013u + 2531011u;
  return static_cast<int>((g_seed >> 16) & 0x7fffu);
}

void SRand(unsigned seed) { g_seed = seed; }

}  // namespace plat
