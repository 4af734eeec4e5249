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

}  // namespace

float* MakeSinTable(int unitsPerDegree, int count) {
  float* table = new float[count];
  for (int i = 0; i < count; ++i) table[i] = static_cast<float>(std::sin(TableRadians(i, unitsPerDegree)));
  return table;
}

float* MakeCosTable(int unitsPerDegree, int count) {
  float* table = new float[count];
  for (int i = 0; i < count; ++i) table[i] = static_cast<float>(std::cos(TableRadians(i, unitsPerDegree)));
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
