// Engine angles and the sine, cosine and arcsine tables.
//
// An engine angle is a whole number of 1/8 degrees (2880 per turn) and is
// used directly as an index into sin_ptr and cos_ptr. The tables hold 11520
// entries (four turns); index 5760 stands for 0 degrees, and indices that
// differ by 2880 are the same direction. Per-frame code reads the tables
// instead of calling the C library's trigonometry.
#pragma once

constexpr int V3D_ANGLE_UNITS_PER_DEGREE = 8;
constexpr int V3D_ANGLE_TURN = 2880;
constexpr int V3D_ANGLE_TABLE_SIZE = 11520;
constexpr int V3D_ANGLE_ZERO = 5760;
constexpr int V3D_ASIN_TABLE_SIZE = 2000;

// Built at engine start in this order (MakeSinTable(8, 11520),
// MakeCosTable(8, 11520), MakeASinTable(2000)), freed with delete[] at engine
// stop, which also sets them back to null.
extern float* sin_ptr;
extern float* cos_ptr;
extern float* asin_ptr;

// Each returns a new float[count] (free it with delete[]). Entry i of the
// sine and cosine tables is the function of i / unitsPerDegree degrees; entry
// i of the arcsine table is asin(i / count) in degrees.
float* MakeSinTable(int unitsPerDegree, int count);
float* MakeCosTable(int unitsPerDegree, int count);
float* MakeASinTable(int count);

// deg * 8 + 5760: the table index of a whole angle from -720 to 719 degrees.
int GetV3DDegree(int deg);
float GetV3DDegree(float deg);

// Brings an index back into the tables: a when 0 < a < 11520, otherwise
// (a % 5760) + 5760 with the remainder taking the sign of a.
int AlignV3DDegree(int a);
// a + 11520 when a < 0, a - 11520 when a > 11520, else a.
float AlignV3DDegree(float a);

// Arcsine in degrees from the table (x * 2000 truncated toward zero);
// 90 / -90 at and beyond +1 / -1.
float GetArcSin(float x);
// The angle in degrees, in [-180, 180), of a sine and a cosine.
float GetDegreeFromSinCos(float s, float c);
// x raised to n by n multiplications; 1 when n <= 0.
float Exp(float x, int n);
