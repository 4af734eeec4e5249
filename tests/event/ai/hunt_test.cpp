// The hunt of the data set's computer players: a hunter whose enemy is out
// of sight plans one route to it and keeps walking it while that enemy
// stays the nearest, and turns to a nearer enemy once one comes. A hunter
// that planned anew every few seconds turned back to the waypoint of its
// own area each time and never crossed the arena.
#include <algorithm>
#include <string>

#include "Engine/collision/collision.h"
#include "Engine/waypoint/pdummygraph.h"
#include "event/builtins.h"
#include "platform/files/fs.h"
#include "tests/event/ai/aitest.h"
#include "tests/game/world/worldfixture.h"

namespace {

using aitest::AITest;
using aitest::Console;
using aitest::ConsoleText;

long Plans() {
  return std::count_if(Console().begin(), Console().end(),
                       [](const std::string& line) { return line.rfind("find shortest path from", 0) == 0; });
}

TEST_F(AITest, AHunterKeepsItsRouteWhileItsEnemyStaysTheNearest) {
  worldtest::ArenaGround ground;
  ASSERT_TRUE(ground.Ok());
  // Two waypoints west of a pillar of the Foundry (x 14..16, z 29..31),
  // which hides the prey from the hunter.
  aitest::PillarWaypoints points;
  ASSERT_TRUE(points.Make());
  POINT_DUMMY& a = points.a;
  SetRootPDummy(&a);
  InitPDummyBSP();

  CHARACTER* hunter = Add("hunter", 1, 15, 1.5f, 24);
  Add("prey", 2, 15, 1.5f, 36);
  std::string text;
  ASSERT_TRUE(plat::ReadWholeFile(QUARN_SOURCE_DIR "/data/script/ai/DEATHMATCH/walker.txt", text));
  CEventAIFSM* machine = Attach(hunter, text);
  ASSERT_NE(machine, nullptr);

  // Twelve seconds: the hunter stands still here, so its first route is
  // never finished and nothing calls for a new one.
  for (int i = 0; i < 360; ++i) Pass();
  EXPECT_EQ(Plans(), 1) << ConsoleText();
  EXPECT_STREQ(GetAIScriptTargetName(machine), "prey");
  ASSERT_NE(machine->GetCurrentState(), nullptr);
  EXPECT_STREQ(machine->GetCurrentState()->GetName(), "hunt");

  // A nearer enemy comes: the hunter turns to it within a few seconds.
  Add("rival", 3, 15, 1.5f, 20);
  for (int i = 0; i < 120 && std::string(GetAIScriptTargetName(machine) ?: "") != "rival"; ++i) Pass();
  EXPECT_STREQ(GetAIScriptTargetName(machine), "rival");

  // The machine stops while the ground and the waypoints are still there.
  AttachAIScript(hunter->name, nullptr);
  Pass();
  ReleasePDummyGraph();
  delete[] a.links;
}

}  // namespace
