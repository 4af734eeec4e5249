// A pick-up taken on the host as the joined machine sees it. Only the host
// decides who takes an item and when it comes back; the joined machine
// learns both from the host's item messages, and its picture is where a
// player meets them.
#pragma once

#include <string>

#include "tests/net/game/lan/lanplayer.h"

namespace lantest {

// With both players spawned in the Canyon and both programs' script
// consoles on: B's robot stands on the bridge facing the magazine item
// (the item any robot takes, whatever its gauges), and B's picture shows
// the item's yellow there. A's player is put onto the item through A's
// console and takes it (A's HUD says so), then stands away behind B's
// camera. B's picture loses the item while B's own list shows nobody at
// its place, and shows it again once it respawns on the host (300 frames,
// some ten seconds). Screenshots are named after `name`. Fails with gtest
// assertions; both consoles are closed again at the end.
void PickUpSeenByTheGuest(CPlayer& a, CPlayer& b, const std::string& name);

}  // namespace lantest
