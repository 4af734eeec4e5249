// The music functions of the sound front-end: a random track of one of the
// two music lists, and stopping it. They are the only callers of each other,
// so a program that brings its own (a test's recording versions) does not
// link these.
#include "Engine/sound/sound.h"
#include "Engine/sound/soundmanager.h"
#include "platform/system/crand.h"

namespace {

void PlayRandom(CList<int>& list) {
  StopBGM();
  if (list.GetCount() == 0 || !pSoundManager) return;
  int id = list.GetAt(plat::Rand() % list.GetCount())->value;
  CurrentBGMPlayID = SoundPlayIdOf(id);
  pSoundManager->PlaySoundA(static_cast<WORD>(CurrentBGMPlayID));
}

}  // namespace

void PlayMainBGM() { PlayRandom(MainBGMList); }

void PlayCharacterBGM() { PlayRandom(CharacterBGMList); }

void StopBGM() {
  if (CurrentBGMPlayID == -1) return;
  if (pSoundManager) pSoundManager->ReleaseSound(static_cast<WORD>(CurrentBGMPlayID));
  CurrentBGMPlayID = -1;
}
