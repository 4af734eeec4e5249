// Float helpers for the engine's inner loops: the table-driven square root,
// rounding and byte conversions, and the capsule test of a point.
#pragma once

// Operand type of CylTest_CapsFirst.
struct Vec3 {
  float x;
  float y;
  float z;
};

// Fills the square-root mantissa table (engine start, before any fastsqrt).
void build_sqrt_table();
// Square root with 15 mantissa bits of precision from the table; 0 for +0.
// Defined for positive normal floats only.
float fastsqrt(float x);
// *out = x rounded to the nearest whole number, ties to even. Values outside
// the int range and NaN give INT_MIN, as the processor's own conversion does.
void FloatToInt(int* out, float x);
// floor(x * 256) as a byte, for x in [0, 1).
unsigned FP_NORM_TO_BYTE2(float x);
// x rounded to nearest (ties to even), low byte, for x in [0, 255].
unsigned FP_NORM_TO_BYTE3(float x);
// Squared distance of q from the axis p1-p2 when q lies inside the cylinder
// of that axis (lengthSq = |p2 - p1|^2, radiusSq = radius^2); -1 outside.
float CylTest_CapsFirst(const Vec3& p1, const Vec3& p2, float lengthSq, float radiusSq, const Vec3& q);
