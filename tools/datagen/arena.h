// The demo arenas: their triangles with materials, their point dummies
// (start points, item places, waypoints) and the waypoint links. Built from
// a few solid shapes (floors, blocks, ramps, steps, a bridge) so that every
// surface faces outward and every floor can be walked.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Type bits every arena triangle carries: character moves (1), weapons (4),
// the camera (0x100) and sight (0x1000) all collide with it.
constexpr std::uint32_t kArenaSolidBits = 0x1105;

struct ArenaTriangle {
  float v[9];   // three vertices; (v1 - v0) x (v2 - v0) points outward
  float uv[6];  // texture coordinates of the three vertices
  int material;
};

struct ArenaMaterial {
  std::string texture;  // file under texture/ground/
  float diffuse[3];
};

struct ArenaDummy {
  std::string name;
  float pos[3];
  std::uint32_t type;  // 1 for waypoints (graph members, with an id)
  std::uint32_t id;
};

struct ArenaLink {
  std::string name;
  std::uint32_t from, to;  // waypoint ids
  float cost;
};

// A ground object with behaviour: its own mesh and BSP with one object
// handler (a lift or sliding door, a jump pad, a damage zone) and the
// handler's initialisation block.
struct ArenaFixture {
  std::string name;
  std::vector<ArenaTriangle> triangles;
  std::uint32_t handler;
  std::string block;
};

struct Arena {
  std::string file;  // ground file name under geom/ground/
  std::vector<ArenaMaterial> materials;
  std::vector<ArenaTriangle> triangles;
  std::vector<ArenaDummy> dummies;  // file order: waypoints (root first), start points, items
  std::vector<ArenaLink> links;
  std::vector<ArenaFixture> fixtures;
  float background[3];
  int viewDistance;
};

// The two demo arenas.
Arena BuildFoundryArena();
Arena BuildCanyonArena();
std::vector<Arena> BuildArenas();
