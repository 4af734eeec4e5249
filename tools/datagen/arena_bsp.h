// Our AABB BSP builder: a binary tree over a triangle list, each node split
// where the surface-area cost of its two halves (in centroid order along one
// axis) is least, one triangle per leaf. Written as BSP chunk content in its
// second form.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct BspTriangle {
  float v[9];
  std::uint32_t typeBits;
};

// The chunk content: leaves carry their own three vertices (leaf type 1);
// an inner node's type bits are the union of its children's.
std::string BuildBspChunk(const std::vector<BspTriangle>& triangles);
