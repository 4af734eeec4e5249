#include "Engine/math/floathelp.h"

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

// Mantissas of square roots: entry k (k < 32768) for the float with exponent
// field 128 and top 15 mantissa bits k, entry 32768 + k for exponent field
// 127. The lowest exponent bit of the input thus picks the half.
std::uint32_t aSqrtMantissa[65536];

constexpr std::uint32_t kOneBits = 0x3F800000u;
constexpr std::uint32_t kExponentMask = 0x7F800000u;
constexpr std::uint32_t kMantissaMask = 0x007FFFFFu;

}  // namespace

void build_sqrt_table() {
  for (std::uint32_t k = 0; k < 32768; ++k) {
    // sqrt of a float is correctly rounded, which is the exact root rounded
    // to float.
    float even = std::bit_cast<float>((128u << 23) | (k << 8));
    float odd = std::bit_cast<float>((127u << 23) | (k << 8));
    aSqrtMantissa[k] = std::bit_cast<std::uint32_t>(std::sqrt(even)) & kMantissaMask;
    aSqrtMantissa[32768 + k] = std::bit_cast<std::uint32_t>(std::sqrt(odd)) & kMantissaMask;
  }
}

float fastsqrt(float x) {
  std::uint32_t b = std::bit_cast<std::uint32_t>(x);
  if (b == 0) return 0.0f;
  std::uint32_t exponent = (((b - kOneBits) >> 1) + kOneBits) & kExponentMask;
  return std::bit_cast<float>(exponent | aSqrtMantissa[(b >> 8) & 0xFFFF]);
}

void FloatToInt(int* out, float x) {
  if (!(x >= -2147483648.0f && x < 2147483648.0f)) {
    *out = INT_MIN;
    return;
  }
  *out = static_cast<int>(std::nearbyint(x));
}

unsigned FP_NORM_TO_BYTE2(float x) {
  float biased = x + 1.0f;
  return (std::bit_cast<std::uint32_t>(biased) >> 15) & 255u;
}

unsigned FP_NORM_TO_BYTE3(float x) {
  // 1.5 * 2^23: the sum's last mantissa bit is worth 1, so the addition
  // itself rounds x to a whole number.
  float biased = x + 12582912.0f;
  return std::bit_cast<std::uint32_t>(biased) & 255u;
}

float CylTest_CapsFirst(const Vec3& p1, const Vec3& p2, float lengthSq, float radiusSq, const Vec3& q) {
  float dx = p2.x - p1.x, dy = p2.y - p1.y, dz = p2.z - p1.z;
  float ex = q.x - p1.x, ey = q.y - p1.y, ez = q.z - p1.z;
  float t = ex * dx + ey * dy + ez * dz;
  if (t < 0.0f || t > lengthSq) return -1.0f;
  float s = ex * ex + ey * ey + ez * ez - t * (t / lengthSq);
  if (s > radiusSq) return -1.0f;
  return s;
}
