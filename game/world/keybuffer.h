// The input history of the control character: the command word of each
// frame, kept at BufferPointer (game/world/character.h), where the blade's
// combos are matched against it.
#pragma once
#include "platform/system/types.h"

constexpr int KEY_BUFFER_SIZE = 32;
extern DWORD KeyBuffer[KEY_BUFFER_SIZE];

// Stores the word in KeyBuffer at BufferPointer; a BufferPointer outside
// the buffer starts the history again at 0 rather than writing past it.
void StoreKeyBuffer(DWORD word);
