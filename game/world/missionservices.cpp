// What the event library's mission built-ins read and change on the scene's
// characters and on the control bindings: the fields live in the program's
// structures, which the library does not see.
#include "Engine/handler/eventhandler.h"
#include "event/services.h"
#include "game/controls/ctrlmanager.h"
#include "game/world/character.h"
#include "game/world/charmotion.h"
#include "Engine/motion/motion.h"

int GetCharacterArmor(CHARACTER* character) { return character ? character->armor : 0; }

void SelectFirstWeapon(CHARACTER* character) {
  if (character && character->controller) character->controller->Action(0x40000, 0);
}

void ShowCharacter(CHARACTER* character, bool show) {
  if (character) character->shown = show ? 1 : 0;
}

bool GetCharacterCenter(CHARACTER* character, __3DCOORD* centre) {
  if (!character || !centre) return false;
  // The centre is the midpoint of the collision box, not the character's position: minx 2 and maxx
  // 6 give x = 4. On a null argument the function leaves centre untouched.
  const _BOUNDBOX& b = character->leaf.box;
  *centre = {(b.minx + b.maxx) * 0.5f, (b.miny + b.maxy) * 0.5f, (b.minz + b.maxz) * 0.5f};
  return true;
}

int CountLiveTeamCharacters(int team) {
  int count = 0;
  for (auto* n = PlayerList.GetHead(); n; n = n->next) {
    CHARACTER* c = n->value;
    // NPCs do not count for a team, and a character with 0 armor is out even though it is still in
    // the list.
    if (c && !c->npc && c->armor >= 1 && c->team == team) ++count;
  }
  return count;
}

const char* GetControlKeyName(const char* item) {
  SCtrlClient* client = CtrlManager && item ? CtrlManager->FindClient(item) : nullptr;
  // Null means there is no such control item; an empty string means the item exists but has no
  // named key as its first binding.
  if (!client) return nullptr;
  auto* first = client->items.GetHead();
  return first && first->value && first->value->name ? first->value->name : "";
}

bool IsCameraMotionPlaying() {
  CHARACTER* camera = &CameraCharacter;
  if (!camera->motions || camera->motionCount == 0) return false;
  unsigned long motion = 0, frame = 0;
  GetCharacterMotion(camera, &motion, &frame);
  // The motion number indexes the motions array below, so it is checked against the count first.
  // With a totalLength of 30, frames 0 to 29 count as playing and frame 30 as finished.
  if (motion >= camera->motionCount) return false;
  return frame < static_cast<unsigned long>(camera->motions[motion].totalLength);
}
