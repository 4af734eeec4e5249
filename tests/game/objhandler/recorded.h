// What the handlers under test asked of the effects, robot and network
// code: the tests define those calls and record them here.
#pragma once
#include <vector>

#include "Engine/math/vector.h"

struct CHARACTER;

namespace objhtest {

struct KNOCK {
  CHARACTER* character;
  __3DCOORD push;
  int frames;
  bool network;  // sent as a network message
};

extern std::vector<KNOCK> aKnocks;
extern bool bOverheated;

}  // namespace objhtest
