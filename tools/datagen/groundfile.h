// The ground file of an arena (a chunk file under geom/ground/):
//
//   u32 S, then S bytes: the object package file of the ground geometry
//     (its objects carry their BSPs); a reader takes it from position 0
//     and continues its chunk search at 4 + S
//   0x1002 (4098)  one per point dummy: name NUL, position 3 f32, second
//                  vector 3 f32, type u32, [id u32, value u32 when type 1],
//                  box 6 f32
//   0x1004 (4100)  background colour: red, green, blue as f32 0..1
//   0x1006 (4102)  one per property: name NUL, u32 value size, value
//   0x1007 (4103)  one per waypoint link: name NUL, from id u32, to id u32,
//                  cost f32
//
// Chunks follow in ascending id order, all dummies before the first link.
#pragma once
#include <string>

#include "tools/datagen/arena.h"

// The ground file's bytes, with `pak` (an object package file) as its
// geometry.
std::string WriteGroundFile(const Arena& arena, const std::string& pak);
// The content of one point-dummy chunk (also what a mesh object stores).
std::string PointDummyChunkData(const ArenaDummy& dummy);
