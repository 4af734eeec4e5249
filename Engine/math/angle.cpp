#include "Engine/math/angle.h"

#include <cmath>

float* sin_ptr = nullptr;
float* cos_ptr = nullptr;
float* asin_ptr = nullptr;

namespace {

// Radians per degree as the tables were always built with. It is a little
// above pi / 180, so entries at whole turns are tiny rather than exactly 0;
// keeping it keeps every table entry as the game was tuned with.
constexpr double kRadiansPerDegree = 0.017453292519944444;
// The single-precision float nearest 180 / pi.
constexpr float kDegreesPerRadian = 57.2957763671875f;

// The argument of entry i, with the product in extended precision.
long double TableRadians(int i, int unitsPerDegree) {
  return static_cast<long double>(i) / static_cast<long double>(unitsPerDegree) *
         static_cast<long double>(kRadiansPerDegree);
}

// The float of a function at an extended-precision argument, as the tables
// were always built, at a fraction of the cost. The double-precision function
// at the argument rounded to double differs from the extended result by less
// than the argument's rounding (|x| * 2^-53) plus the function's own error
// (an ulp or two of 1), so the bound below is generous. Where every number
// within it rounds to the same float, that float is the entry; otherwise (near
// a rounding midpoint, or a tiny value at a whole turn) the extended function
// decides.
template <typename Fast, typename Extended>
float TableEntry(long double x, Fast fast, Extended extended) {
  double d = fast(static_cast<double>(x));
  double bound = (std::fabs(static_cast<double>(x)) + 4.0) * 4e-16;
  float low = static_cast<float>(d - bound), high = static_cast<float>(d + bound);
  if (low == high) return low;
  return static_cast<float>(extended(x));
}

}  // namespace

float* MakeSinTable(int unitsPerDegree, int count) {
  float* table = new float[count];
  for (int i = 0; i < count; ++i)
    table[i] = TableEntry(
        TableRadians(i, unitsPerDegree), [](double x) { return std::sin(x); },
        [](long double x) { return std::sin(x); });
  return table;
}

float* MakeCosTable(int unitsPerDegree, int count) {
  float* table = new float[count];
  for (int i = 0; i < count; ++i)
    table[i] = TableEntry(
        TableRadians(i, unitsPerDegree), [](double x) { return std::cos(x); },
        [](long double x) { return std::cos(x); });
  return table;
}

float* MakeASinTable(int count) {
  float* table = new float[count];
  for (int i = 0; i < count; ++i) {
    long double s = static_cast<long double>(i) / static_cast<long double>(count);
    table[i] = static_cast<float>(std::asin(s) * static_cast<long double>(kDegreesPerRadian));
  }
  return table;
}

int GetV3DDegree(int deg) { return deg * V3D_ANGLE_UNITS_PER_DEGREE + V3D_ANGLE_ZERO; }

float GetV3DDegree(float deg) { return deg * 8.0f + 5760.0f; }

int AlignV3DDegree(int a) {
  if (a > 0 && a < V3D_ANGLE_TABLE_SIZE) return a;
  return a % V3D_ANGLE_ZERO + V3D_ANGLE_ZERO;
}

float AlignV3DDegree(float a) {
  if (a < 0.0f) return a + 11520.0f;
  if (a > 11520.0f) return a - 11520.0f;
  return a;
}

float GetArcSin(float x) {
  float scaled = x * 2000.0f;
  // Compare before converting: the conversion of a value outside the int
  // range is undefined. NaN lands on -90, as the processor's conversion
  // (which yields INT_MIN) always made it.
  if (scaled >= 2000.0f) return 90.0f;
  if (!(scaled > -2000.0f)) return -90.0f;
  int n = static_cast<int>(scaled);
  return n >= 0 ? asin_ptr[n] : -asin_ptr[-n];
}

float GetDegreeFromSinCos(float s, float c) {
  float a = GetArcSin(s);
  if (c > 0.0f) return a;
  return s > 0.0f ? 180.0f - a : -180.0f - a;
}

float Exp(float x, int n) {
  float result = 1.0f;
  for (int i = 0; i < n; ++i) result *= x;
  return result;
}
