// Fuzzing the compiler with AI scripts: any text compiles or is refused with
// messages, and an AI script that compiles runs attached to a character,
// with an enemy and a team mate about, without a crash, a hang or a leak.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "Engine/handler/eventhandler.h"
#include "Engine/math/angle.h"
#include "Engine/math/floathelp.h"
#include "event/ai/aifsm.h"
#include "event/compiler.h"
#include "event/exports.h"
#include "event/library.h"
#include "event/services.h"
#include "game/world/character.h"

namespace {

CHARACTER* Make(const char* name, int team, float x) {
  CHARACTER* c = NewCharacter();
  std::snprintf(c->name, sizeof c->name, "%s", name);
  c->team = team;
  c->shown = 1;
  c->world._11 = c->world._22 = c->world._33 = c->world._44 = 1.0f;
  c->position = {x, 0, 0};
  c->leaf.box = {x - 1, x + 1, -1, 1, -1, 1};
  c->controller = new CCH_Nothing(c);
  PlayerList.AddTail(c);
  return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size >= EVT_SOURCE_BUFFER_SIZE) return 0;
  static bool tables = [] {
    build_sqrt_table();
    sin_ptr = MakeSinTable(8, V3D_ANGLE_TABLE_SIZE);
    cos_ptr = MakeCosTable(8, V3D_ANGLE_TABLE_SIZE);
    asin_ptr = MakeASinTable(V3D_ASIN_TABLE_SIZE);
    return true;
  }();
  (void)tables;
  // The first byte picks a prefix, so most inputs reach the AI built-ins
  // instead of failing in the header.
  static const char* const prefixes[] = {
      "",
      "NAME fz\nTYPE default\nDESC \"\"\nSTART s1\nSTATE s1 ENTER ",
      "NAME fz\nTYPE ai_jakolanding\nDESC \"\"\nSTART s1\nSTATE s1 ENTER LEAVE UPDATE if (",
      "NAME fz\nTYPE ai_jakoflying\nDESC \"\"\nSTART s1\nSTATE s1 ENTER LEAVE UPDATE global ",
  };
  std::string text = prefixes[data[0] % 4];
  text.append(reinterpret_cast<const char*>(data + 1), size - 1);
  CHARACTER* bot = Make("bot", 1, 0);
  CHARACTER* enemy = Make("enemy", 2, 30);
  CHARACTER* mate = Make("mate", 1, -20);
  EVT_Initialize();
  dwV3DCurrentFrameTick = 1000;
  if (auto* machine = dynamic_cast<CEventAIFSM*>(CompileText(text.c_str()))) {
    bot->aiMark = 1;
    EVT_UpdateDictionary(bot->name, machine);
    machine->SetOwner(bot);
    machine->Start(&EventGlobalScheduler(), 0.0f, 0.0f);
    for (int i = 0; i < 8; ++i) {
      dwV3DCurrentFrameTick += 40;
      EVT_Update(false);
      // Half way the enemy leaves the scene, as a released character does.
      if (i == 4) PlayerList.Remove(enemy);
    }
  }
  EVT_Release();
  for (CHARACTER* c : {bot, enemy, mate}) {
    PlayerList.Remove(c);
    c->aiMark = 0;
    ReleaseCharacter(c);
  }
  return 0;
}
