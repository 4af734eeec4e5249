// The knock-backs the handlers under test gave: local ones are splash
// scripts on the character, network ones are recorded messages.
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

// Knock-backs in the order given: network messages as they are sent, local
// ones once CollectKnocks has taken the character's splash scripts.
extern std::vector<KNOCK> aKnocks;
void CollectKnocks(CHARACTER* c);

}  // namespace objhtest
