// What the event library's mission built-ins set on a character they load.
#include <cstdio>

#include "event/services.h"
#include "game/world/character.h"

void SetCharacterName(CHARACTER* character, const char* name) {
  if (character) std::snprintf(character->name, sizeof character->name, "%s", name ? name : "");
}

void SetCharacterTeam(CHARACTER* character, int team) {
  if (character) character->team = team;
}
