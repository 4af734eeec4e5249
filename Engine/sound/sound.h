// The sound front-end: the exported free functions through which the
// program and its libraries play sounds by the game's sound ids (field 2 of
// the sound list), start and stop the music and set the volumes.
#pragma once
#include "Engine/container/list.h"
#include "platform/system/types.h"

class SoundManager;

extern SoundManager* pSoundManager;
// Sound id (0..99999) -> play id; null until InitSound.
extern WORD* SoundIdTable;
// Sound ids of the main-menu music and of the in-match music.
extern CList<int> MainBGMList;
extern CList<int> CharacterBGMList;
// Play id of the music one of the BGM functions started; -1 for none.
extern int CurrentBGMPlayID;

// The play id of a sound id (0 for id 0, unknown ids and before InitSound).
WORD SoundPlayIdOf(int id);

// Starts the sound device with the list "<data path>sound.txt" (no
// environments, 3D, 20 static slots, 1 stream), all read through the host
// the program handed in (Engine/sound/soundhost.h), applies its sound settings,
// puts the listener at (0, 0) and fills the two music lists.
void InitSound();
// Stops everything and the streaming thread; frees the tables.
void ReleaseSound();
void UpdateSound();
// Plays an id at the listener's place; 0 and unknown ids play nothing.
void PlaySoundA(int id);
// Plays an id at a world position: only closer than 250 units to the camera,
// placed by its lateral and forward distance in view space, times 0.06.
void PlaySoundA(int id, float x, float y, float z);
void StopSound(int id);
void StopAllSound();
// Stops every static sound; the music goes on.
void StopAllEffectSound();
// Stops the current music and plays a random entry of the list.
void PlayMainBGM();
void PlayCharacterBGM();
void StopBGM();
// Settings 0..100 -> 60..100 for the manager (-4000 to 0 hundredths of a dB).
void SetBGMVolume(int v);
void SetEffectVolume(int v);
// Length of the id's sound-archive file in milliseconds; 0 when the sound
// archive does not hold it.
int GetPlayTime(int id);
struct _AABB_BSP;
// The material sound index of a BSP leaf: always 0.
int GetBSPMtlSoundIndex(_AABB_BSP* node);
