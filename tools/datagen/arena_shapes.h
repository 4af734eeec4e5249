// Solid shapes the arenas are built from. Each adds outward-facing
// triangles with planar texture coordinates (one texture repeat per 4 units).
#pragma once
#include "tools/datagen/arena.h"

struct Vec {
  float x, y, z;
};

class ArenaBuilder {
 public:
  explicit ArenaBuilder(Arena& arena) : m_arena(arena) {}
  // A quad with the given outward direction (the winding is chosen to match).
  void Quad(Vec a, Vec b, Vec c, Vec d, Vec outward, int material);
  void Triangle(Vec a, Vec b, Vec c, Vec outward, int material);
  // A floor surface at height y, tiled into cells of at most `cell` units.
  void Floor(float x0, float x1, float z0, float z1, float y, float cell, int material);
  // A solid block; bottom faces are left out when `bottom` is false.
  void Block(Vec lo, Vec hi, int material, bool bottom = true);
  // A ramp over x0..x1, z0..z1 rising from y0 to y1 along +x (dir 0), -x
  // (1), +z (2) or -z (3), with its side walls and its high end face.
  void Ramp(float x0, float x1, float z0, float z1, float y0, float y1, int dir, int material);
  // Stairs of `count` steps of rise `rise` each, climbing along +x from x0
  // (step depth `depth`), over z0..z1, starting from floor height y0. The
  // flight needs walls at least 1 unit thick on both sides (z0 and z1).
  void StairsX(float x0, float depth, float z0, float z1, float y0, float rise, int count, int material);

 private:
  Arena& m_arena;
};
