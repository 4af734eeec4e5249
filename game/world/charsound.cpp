#include "game/world/charsound.h"

#include "Engine/sound/sound.h"
#include "game/world/character.h"

namespace {

constexpr int kSoundSets = 3;
constexpr int kMaterials = 5;
// The first id of each kind and set; sets 0 and 1 have one id per
// material, set 2 one id for all.
constexpr int kFirstId[4][kSoundSets] = {
    {80110, 80210, 80310}, {80120, 80220, 80320}, {80130, 80230, 80330}, {80140, 80240, 80340}};

}  // namespace

int GetCharacterMoveSound(int kind, int soundSet, int material) {
  if (kind < CMS_DASH || kind > CMS_FOOTSTEP) return 0;
  if (soundSet < 0 || soundSet >= kSoundSets || material < 0 || material >= kMaterials) return 0;
  int first = kFirstId[kind][soundSet];
  return soundSet == 2 ? first : first + material;
}

int GetCharacterMtlSoundIndex(CHARACTER* c) { return c && c->bspNode ? GetBSPMtlSoundIndex(c->bspNode) : 0; }

void PlayCharacterSound(CHARACTER* c, int id) {
  if (c && id > 0) PlaySoundA(id, c->position.x, c->position.y, c->position.z);
}

void PlayCharacterFootstep(CHARACTER* c) {
  if (!c) return;
  PlayCharacterSound(c, GetCharacterMoveSound(CMS_FOOTSTEP, c->soundSet, GetCharacterMtlSoundIndex(c)));
}
