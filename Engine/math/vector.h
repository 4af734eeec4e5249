// The engine's point, direction and velocity type and its constant axes.
#pragma once

struct __3DCOORD {
  float x;
  float y;
  float z;
};

// Read-only unit axes and the zero vector. A model's forward axis is
// AxisNegativeZ.
extern const __3DCOORD AxisX;
extern const __3DCOORD AxisY;
extern const __3DCOORD AxisZ;
extern const __3DCOORD AxisPositiveX;
extern const __3DCOORD AxisPositiveY;
extern const __3DCOORD AxisPositiveZ;
extern const __3DCOORD AxisNegativeX;
extern const __3DCOORD AxisNegativeY;
extern const __3DCOORD AxisNegativeZ;
extern const __3DCOORD ZeroVector;

// A point on the sphere of radius r around center, from two random engine
// angles (the module's 15-bit generator, two calls). Needs the sine and
// cosine tables. The points are not spread evenly over the sphere.
void GetRandomVector(const __3DCOORD* center, float r, __3DCOORD* out);
