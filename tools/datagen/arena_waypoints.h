// Waypoints over the arena's floors, so that a computer player finds one in
// its sight wherever it stands.
#pragma once
#include "tools/datagen/arena.h"

// Adds a waypoint over every walkable floor triangle that no waypoint stands
// over in sight of all of its open places, at the open place that sees the
// most of them, and links it both ways to the nearest waypoint it can walk
// to in a straight line. The game gives a floor triangle the waypoint cast
// down onto it (the last one), so each triangle gets its own.
void AddFloorWaypoints(Arena& a);
