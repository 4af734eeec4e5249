// The character name lookup the event library calls: in a file of its own
// so that test programs that answer it themselves can link the world's
// library without a second definition.
#include <strings.h>

#include "Engine/handler/eventhandler.h"
#include "game/world/character.h"
#include "game/world/queries.h"

CHARACTER* FindCharacterByName(char* name) {
  if (!name) return nullptr;
  for (auto* n = PlayerList.GetHead(); n; n = n->next)
    if (n->value && strcasecmp(n->value->name, name) == 0) return n->value;
  return nullptr;
}
