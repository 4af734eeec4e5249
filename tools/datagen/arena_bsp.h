// Our AABB BSP builder: a binary tree over a triangle list, each node split
// where the surface-area cost of its two halves (in centroid order along one
// axis) is least, one triangle per leaf. Written as BSP chunk content in its
// second form.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/datagen/arena.h"

struct BspTriangle {
  float v[9];
  std::uint32_t typeBits;
};

// The chunk content: leaves carry their own three vertices (leaf type 1);
// an inner node's type bits are the union of its children's.
std::string BuildBspChunk(const std::vector<BspTriangle>& triangles);

// A triangle (three vertices) that blocks movement, weapons, the camera and
// sight, as the arenas' walls and floors do.
BspTriangle SolidBspTriangle(const float* v);
// The arena's triangles as solid tree triangles, with its fixtures' (at
// rest) when `fixtures` is set.
std::vector<BspTriangle> ArenaSolidTriangles(const Arena& a, bool fixtures);
