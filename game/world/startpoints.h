// The ground's start points: whether one is free, and placing a character
// at a given or a random one.
#pragma once

struct CHARACTER;
struct POINT_DUMMY;

// True when index names a start point (0 <= index < dwChrStartPointCount)
// and no shown character is within radius of it.
bool IsStartPositionAvailable(int index, float radius);
// Places the character at start point index, turned along its direction;
// returns the start point. An index outside the table places it at the
// origin and returns null.
POINT_DUMMY* SetCharacterStartPosition(CHARACTER* character, int index);
// Up to tries random picks, stopping at the first start point free within
// radius 5; the character is placed at the last pick (start point 0 when
// tries is 0). Null when there are no start points.
POINT_DUMMY* SetCharacterRandomStartPosition(CHARACTER* character, int tries);
