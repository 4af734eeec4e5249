/*
 * Holds the world's shared state and its starting values, with helpers to store a key word and
 * reset the character table.
 */
#include "game/world/worldglobals.h"

#include "Engine/object/object.h"
#include "game/world/character.h"
#include "game/world/keybuffer.h"

OBJECT_PACKAGE aItemObject[MAX_ITEM_OBJECT];
CQueue<CToss*> GlobalTossList(GLOBAL_TOSS_SLOTS);

int bServerSystem = 1;
int ShadowType = 1;
int bPlaySoundEffect = 1;
int bBulletMark = 1;
DWORD dwClipFlag = 0xFFFF;
int CameraRespawnMotion = -1;
int CameraWorking = 1;
float fCameraDist = 5.0f;
bool ShowPointDummy = false, ShowPointDummyLink = false;
CEventHandler* pSpectator = nullptr;
CEventHandler* CameraMotionHandler = nullptr;

CHARACTER* pCharacter[MAX_CHARACTER_SLOT] = {};
CHARACTER* pControlCharacter = nullptr;
int BufferPointer = 0;
int FinalList = 0;
DWORD KeyBuffer[KEY_BUFFER_SIZE] = {};

void StoreKeyBuffer(DWORD word) {
  // An index outside the buffer restarts at 0; storing does not advance it.
  if (BufferPointer < 0 || BufferPointer >= KEY_BUFFER_SIZE) BufferPointer = 0;
  KeyBuffer[BufferPointer] = word;
}

void ClearCharacterTable() {
  // No character is deleted, and pControlCharacter and KeyBuffer keep their values.
  for (CHARACTER*& c : pCharacter) c = nullptr;
  BufferPointer = 0;
  FinalList = 0;
}
