// The two demo arenas, laid out by hand.
//
// Foundry: an 80 x 80 hall with a raised platform at each end (y = 3), one
// reached by stairs, the other by a ramp, joined by a bridge over the floor;
// pillars and a low wall for cover.
// Canyon: a 100 x 60 trench between two terraces (y = 5), a ramp up to the
// north terrace, stairs up to a landing of the south one, and a bridge
// across the trench on a central support.
#include <cmath>

#include "tools/datagen/arena.h"
#include "tools/datagen/arena_shapes.h"
#include "tools/datagen/arena_waypoints.h"

namespace {

enum { kFloor, kWall, kMetal, kRamp };

void Materials(Arena& a) {
  a.materials = {{"gnd_floor.tga", {0.8f, 0.8f, 0.8f}},
                 {"gnd_wall.tga", {0.9f, 0.85f, 0.8f}},
                 {"gnd_metal.tga", {0.7f, 0.75f, 0.8f}},
                 {"gnd_ramp.tga", {0.85f, 0.8f, 0.7f}}};
}

void Waypoint(Arena& a, std::uint32_t id, float x, float y, float z) {
  a.dummies.push_back({id == 1 ? "root" : "wp_" + std::to_string(id), {x, y, z}, 1, id});
}

void Place(Arena& a, const std::string& name, float x, float y, float z) {
  a.dummies.push_back({name, {x, y, z}, 0, 0});
}

// An item place that is also a waypoint, so that computer players can walk
// to it over the graph.
void ItemWaypoint(Arena& a, std::uint32_t id, const std::string& name, float x, float y, float z) {
  a.dummies.push_back({name, {x, y, z}, 1, id});
}

// Two directed links, one each way, costing the distance between the ends.
// A link into an item place is named "item <kind> <from>" (kind a armour,
// s shield), the name the computer players' item search looks
// for.
void Join(Arena& a, std::uint32_t from, std::uint32_t to, const char* itemKind = nullptr) {
  const float* p = nullptr;
  const float* q = nullptr;
  for (const ArenaDummy& d : a.dummies) {
    if (d.type == 1 && d.id == from) p = d.pos;
    if (d.type == 1 && d.id == to) q = d.pos;
  }
  float dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
  float cost = std::sqrt(dx * dx + dy * dy + dz * dz);
  std::string there = itemKind ? "item " + std::string(itemKind) + " " + std::to_string(from)
                               : "link " + std::to_string(from) + "-" + std::to_string(to);
  a.links.push_back({there, from, to, cost});
  a.links.push_back({"link " + std::to_string(to) + "-" + std::to_string(from), to, from, cost});
}

void StartPoints(Arena& a, const float (*p)[3], int n) {
  for (int i = 0; i < n; ++i) Place(a, "start point " + std::to_string(i + 1), p[i][0], p[i][1], p[i][2]);
}

void PutF32(std::string& b, float v) { b.append(reinterpret_cast<const char*>(&v), 4); }
void PutI32(std::string& b, std::int32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); }

// A block of its own with one handler.
void Fixture(Arena& a, const std::string& name, Vec lo, Vec hi, int material, std::uint32_t handler,
             const std::string& block) {
  Arena part;
  ArenaBuilder(part).Block(lo, hi, material, false);
  a.fixtures.push_back({name, part.triangles, handler, block});
}

// Handler 50: a body that moves along dir up to top when touched, holds,
// and goes back.
std::string Mover(Vec dir, float top, float rise, float fall, std::int32_t hold) {
  std::string b;
  for (float f : {dir.x, dir.y, dir.z, top, rise, fall}) PutF32(b, f);
  PutI32(b, hold);
  return b;
}

}  // namespace

Arena BuildFoundryArena() {
  Arena a;
  a.file = "foundry.gnd";
  a.background[0] = 0.25f, a.background[1] = 0.3f, a.background[2] = 0.35f;
  a.viewDistance = 1000;
  Materials(a);
  ArenaBuilder b(a);
  // The floor in cells of 8, the one at the stairs' foot north of the
  // flight cut at x = 10 where the stairs' wall begins, so that no floor
  // triangle reaches round the wall's end: a computer player sees the
  // waypoint of the triangle it stands on from anywhere on it.
  b.Floor(-40, 8, -40, 40, 0, 8, kFloor);
  b.Floor(16, 40, -40, 40, 0, 8, kFloor);
  b.Floor(8, 16, -40, 0, 0, 8, kFloor);
  b.Floor(8, 16, 8, 40, 0, 8, kFloor);
  b.Floor(8, 10, 0, 8, 0, 8, kFloor);
  b.Floor(10, 16, 0, 8, 0, 8, kFloor);
  // Outer walls, 2 thick and 22 high: a knock-back lifts a robot some 12
  // units, from the pillars' tops to 20, and the walls stand above that.
  b.Block({-40, 0, 38}, {40, 22, 40}, kWall, false);
  b.Block({-40, 0, -40}, {40, 22, -38}, kWall, false);
  b.Block({-40, 0, -38}, {-38, 22, 38}, kWall, false);
  b.Block({38, 0, -38}, {40, 22, 38}, kWall, false);
  // East platform with stairs of ten 0.3 steps between two side walls.
  b.Block({20, 0, -10}, {38, 3, 10}, kMetal, false);
  b.StairsX(10, 1, -3, 3, 0, 0.3f, 10, kMetal);
  b.Block({10, 0, -4}, {20, 3.5f, -3}, kWall, false);
  b.Block({10, 0, 3}, {20, 3.5f, 4}, kWall, false);
  // West platform with a ramp down to the floor.
  b.Block({-38, 0, -10}, {-20, 3, 10}, kMetal, false);
  b.Ramp(-20, -10, -4, 4, 0, 3, 1, kRamp);
  // The bridge between the platforms, on two supports.
  b.Block({-20, 2.5f, -9}, {20, 3, -6}, kMetal);
  b.Block({-9, 0, -9}, {-7, 2.5f, -6}, kWall, false);
  b.Block({7, 0, -9}, {9, 2.5f, -6}, kWall, false);
  // Pillars and a low wall.
  for (float x : {-15.f, 15.f})
    for (float z : {-30.f, 30.f}) b.Block({x - 1, 0, z - 1}, {x + 1, 8, z + 1}, kWall, false);
  b.Block({8, 0, 18}, {14, 1.5f, 19}, kWall, false);
  // A sliding door between two posts, a lift beside the west platform, a
  // jump pad and a damage zone on the floor.
  b.Block({-25, 0, 18}, {-24, 4, 18.5f}, kWall, false);
  b.Block({-20, 0, 18}, {-19, 4, 18.5f}, kWall, false);
  Fixture(a, "door", {-24, 0, 18}, {-20, 4, 18.5f}, kMetal, 50, Mover({1, 0, 0}, 4, 0.1f, -0.1f, 90));
  Fixture(a, "lift", {-34, 0, 10.5f}, {-30, 0.2f, 14.5f}, kMetal, 50, Mover({0, 1, 0}, 2.8f, 0.05f, -0.05f, 120));
  {
    std::string pad;
    PutI32(pad, 0);
    PutI32(pad, 30);
    PutI32(pad, 0);
    Fixture(a, "jump pad", {-12, 0, 20}, {-8, 0.1f, 24}, kRamp, 26, pad);
  }
  {
    std::string zone;
    PutI32(zone, 2);
    PutI32(zone, 0);
    Fixture(a, "damage zone", {12, 0, -24}, {16, 0.05f, -20}, kRamp, 16, zone);
  }

  Waypoint(a, 1, 0, 1.5f, 0);
  Waypoint(a, 2, 0, 1.5f, 25);
  Waypoint(a, 3, 0, 1.5f, -25);
  Waypoint(a, 4, -25, 1.5f, 25);
  Waypoint(a, 5, 25, 1.5f, 25);
  Waypoint(a, 6, -25, 1.5f, -25);
  Waypoint(a, 7, 25, 1.5f, -25);
  Waypoint(a, 8, 6, 1.5f, 0);      // foot of the stairs
  Waypoint(a, 9, 24, 4.5f, 0);     // east platform
  Waypoint(a, 10, -6, 1.5f, 0);    // foot of the ramp
  Waypoint(a, 11, -24, 4.5f, 0);   // west platform
  Waypoint(a, 12, 0, 4.5f, -7.5f); // on the bridge
  Waypoint(a, 13, 24, 4.5f, -7.5f);
  Waypoint(a, 14, -24, 4.5f, -7.5f);
  const float starts[8][3] = {{-30, 1.5f, 30}, {30, 1.5f, 30}, {-30, 1.5f, -30}, {30, 1.5f, -30},
                              {0, 1.5f, 33},   {0, 1.5f, -33}, {30, 4.5f, 5},    {-30, 4.5f, 5}};
  StartPoints(a, starts, 8);
  ItemWaypoint(a, 15, "item_armor1", 0, 1.5f, 12);
  ItemWaypoint(a, 16, "item_energy1", -30, 4.5f, -5);
  Place(a, "item_random1", 30, 4.5f, -5);
  Place(a, "item_ammo1", 0, 4.5f, -7.5f);
  for (auto [p, q] : {std::pair{1, 2}, {1, 3}, {2, 4}, {2, 5}, {3, 6}, {3, 7}, {1, 8}, {8, 9}, {1, 10}, {10, 11},
                      {11, 14}, {14, 12}, {12, 13}, {13, 9}})
    Join(a, p, q);
  Join(a, 1, 15, "a");
  Join(a, 2, 15, "a");
  Join(a, 11, 16, "s");
  Join(a, 14, 16, "s");
  AddFloorWaypoints(a);
  return a;
}

Arena BuildCanyonArena() {
  Arena a;
  a.file = "canyon.gnd";
  a.background[0] = 0.45f, a.background[1] = 0.35f, a.background[2] = 0.3f;
  a.viewDistance = 1200;
  Materials(a);
  ArenaBuilder b(a);
  b.Floor(-50, 50, -30, 30, 0, 10, kFloor);
  // Outer walls 25 high: a knock-back lifts a robot some 12 units, from
  // the pillars' tops to 22, and the walls stand above that.
  b.Block({-50, 0, 28}, {50, 25, 30}, kWall, false);
  b.Block({-50, 0, -30}, {50, 25, -28}, kWall, false);
  b.Block({-50, 0, -28}, {-48, 25, 28}, kWall, false);
  b.Block({48, 0, -28}, {50, 25, 28}, kWall, false);
  // The terraces.
  b.Block({-48, 0, 15}, {48, 5, 28}, kWall, false);
  b.Block({-48, 0, -28}, {48, 5, -15}, kWall, false);
  // A ramp up to the north terrace.
  b.Ramp(-40, -30, 5, 15, 0, 5, 2, kRamp);
  // Stairs of twenty 0.25 steps up to a landing of the south terrace.
  b.Block({36, 0, -15}, {48, 5, -6}, kWall, false);
  b.StairsX(20, 0.8f, -14, -8, 0, 0.25f, 20, kMetal);
  b.Block({20, 0, -15}, {36, 5.5f, -14}, kWall, false);
  b.Block({20, 0, -8}, {36, 5.5f, -7}, kWall, false);
  // The bridge across the trench and its support.
  b.Block({-4, 4.5f, -15}, {4, 5, 15}, kMetal);
  b.Block({-1, 0, -1}, {1, 4.5f, 1}, kMetal, false);
  // Pillars.
  b.Block({-21.5f, 0, 6.5f}, {-18.5f, 10, 9.5f}, kWall, false);
  b.Block({23.5f, 0, 6.5f}, {26.5f, 10, 9.5f}, kWall, false);

  Waypoint(a, 1, -10, 1.5f, -4);
  Waypoint(a, 2, -35, 1.5f, 0);
  Waypoint(a, 3, -35, 1.5f, 2);    // foot of the ramp
  Waypoint(a, 4, -35, 6.5f, 20);   // north terrace
  Waypoint(a, 5, 0, 6.5f, 20);
  Waypoint(a, 6, 0, 6.5f, 5);      // on the bridge
  Waypoint(a, 7, 0, 6.5f, -20);    // south terrace
  Waypoint(a, 8, 40, 6.5f, -20);
  Waypoint(a, 9, 42, 6.5f, -11);   // the landing
  Waypoint(a, 10, 16, 1.5f, -11);  // foot of the stairs
  Waypoint(a, 11, 16, 1.5f, -4);
  Waypoint(a, 12, 40, 1.5f, 0);
  // A robot spawns facing -z with its follow camera some nine units behind
  // and above it: the start points leave it that room. The north terrace's
  // stand off its back wall, the trench's clear of the bridge's edge and
  // the terrace's face (under the bridge a camera stopped inside the robot).
  const float starts[8][3] = {{-45, 1.5f, 0},    {45, 1.5f, 0},     {-20, 6.5f, 17}, {20, 6.5f, 17},
                              {-20, 6.5f, -22}, {20, 6.5f, -22}, {-8, 1.5f, 5},   {-8, 1.5f, -8}};
  StartPoints(a, starts, 8);
  ItemWaypoint(a, 13, "item_armor1", 8, 1.5f, -4);
  ItemWaypoint(a, 14, "item_energy1", 40, 6.5f, 20);
  Place(a, "item_random1", -40, 6.5f, -20);
  Place(a, "item_ammo1", 0, 6.5f, 0);
  for (auto [p, q] : {std::pair{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 10}, {10, 11},
                      {11, 1}, {11, 12}})
    Join(a, p, q);
  Join(a, 1, 13, "a");
  Join(a, 11, 13, "a");
  Join(a, 5, 14, "s");
  AddFloorWaypoints(a);
  return a;
}

std::vector<Arena> BuildArenas() { return {BuildFoundryArena(), BuildCanyonArena()}; }
