// Test set-up of the AI built-ins: the event library initialised around
// each test, characters of the scene made here with a controller that
// records the actions it gets, and the script console recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Engine/handler/eventhandler.h"
#include "Engine/math/floathelp.h"
#include "Engine/waypoint/pdummygraph.h"
#include "event/ai/aifsm.h"
#include "event/compiler.h"
#include "event/exports.h"
#include "event/library.h"
#include "event/services.h"
#include "game/world/character.h"
#include "tests/game/world/worldfixture.h"

namespace aitest {

// Two waypoints west of a pillar of the Foundry (the pillar stands at
// x 14..16, z 29..31): A at (9, 24) and B at (9, 36), linked A to B at
// cost 12, in a fresh waypoint graph. The points live as long as this.
struct PillarWaypoints {
  POINT_DUMMY a = {}, b = {};
  char nameA[2] = "A", nameB[2] = "B";
  // Makes the graph; false when the link is refused.
  bool Make() {
    InitPDummyGraph();
    a.flags = b.flags = 1;
    a.id = 1;
    b.id = 2;
    a.name = nameA;
    b.name = nameB;
    a.position = {9, 1.5f, 24};
    b.position = {9, 1.5f, 36};
    auto* link = new PDUMMY_LINK{};
    std::snprintf(link->name, sizeof link->name, "A-B");
    link->from = &a;
    link->to = &b;
    link->cost = 12;
    return AddPDummyLink(link) == 1;
  }
};

// Every line of the script console and every chat line, in order.
std::vector<std::string>& Console();
std::vector<std::string>& Chat();
std::string ConsoleText();

// A controller that records every action and answers IsReady as told (of
// type 0: it is no robot, so it has no heat gauge).
class CRecordingController : public CCharacterHandler {
 public:
  explicit CRecordingController(CHARACTER* c) : CCharacterHandler(c, 0) {}
  DWORD Handler() override { return 1; }
  DWORD InputHandler() override { return 1; }
  int Action(int code, ...) override {
    va_list args;
    va_start(args, code);
    int arg = code == 0x40000 ? va_arg(args, int) : 0;
    va_end(args);
    m_Actions.push_back({code, arg});
    return 1;
  }
  int IsReady(int, ...) override { return m_bReady ? 1 : 0; }
  std::vector<std::pair<int, int>> m_Actions;
  bool m_bReady = true;
};

class AITest : public ::testing::Test {
 protected:
  void SetUp() override {
    Console().clear();
    Chat().clear();
    build_sqrt_table();
    worldtest::MakeAngleTables();
    dwV3DCurrentFrameTick = 100000;
    EVT_Initialize();
  }
  void TearDown() override {
    for (CHARACTER* c : m_Characters) {
      PlayerList.Remove(c);
      c->aiMark = 0;
      ReleaseCharacter(c);
    }
    EVT_Release();
  }

  // A shown, armoured character of the team at the point, facing -z, in
  // PlayerList, with a recording controller.
  CHARACTER* Add(const char* name, int team, float x, float y, float z) {
    CHARACTER* c = NewCharacter();
    std::snprintf(c->name, sizeof c->name, "%s", name);
    c->team = team;
    c->shown = 1;
    c->armor = 100;
    c->world._11 = c->world._22 = c->world._33 = c->world._44 = 1.0f;
    Place(c, x, y, z);
    c->controller = new CRecordingController(c);
    PlayerList.AddTail(c);
    m_Characters.push_back(c);
    return c;
  }
  static void Place(CHARACTER* c, float x, float y, float z) {
    c->position = {x, y, z};
    c->leaf.box = {x - 1, x + 1, y - 1, y + 1, z - 1, z + 1};
  }
  static CRecordingController* Controller(CHARACTER* c) { return static_cast<CRecordingController*>(c->controller); }

  // Compiles an AI script and attaches it to the character as "ai" would
  // after reading the file.
  CEventAIFSM* Attach(CHARACTER* c, const std::string& text) {
    auto* machine = dynamic_cast<CEventAIFSM*>(CompileText(text.c_str()));
    EXPECT_NE(machine, nullptr) << ConsoleText();
    if (!machine) return nullptr;
    c->aiMark = 1;
    EVT_UpdateDictionary(c->name, machine);
    machine->SetOwner(c);
    machine->Start(&EventGlobalScheduler(), 0.0f, 0.0f);
    return machine;
  }
  // A one-state default AI script with the given lists.
  static std::string Script(const std::string& enter, const std::string& update = "") {
    return "NAME probe\nTYPE default\nDESC \"\"\nSTART s1\nSTATE s1 ENTER " + enter + " LEAVE UPDATE " + update + "\n";
  }
  void Pass(DWORD ms = 33) {
    dwV3DCurrentFrameTick += ms;
    EVT_Update(false);
  }
  std::vector<std::string> ConsoleFrom(std::size_t first) {
    auto& c = Console();
    return std::vector<std::string>(c.begin() + static_cast<long>(std::min(first, c.size())), c.end());
  }

  std::vector<CHARACTER*> m_Characters;
};

}  // namespace aitest
