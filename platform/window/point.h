// A point in pixels, as the window system gives cursor positions.
#pragma once
#include "platform/system/types.h"

struct POINT {
  LONG x;
  LONG y;
};
