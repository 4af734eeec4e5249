// The program's side of the sound system: its sound and music archives, the
// data archive's files and the saved volumes of the [SOUND] settings.
#pragma once
#include "Engine/sound/soundhost.h"

// The program's host (one object for the program's lifetime); InitGame hands
// it to the sound system before InitSound.
CSoundHost* GameSoundHost();
