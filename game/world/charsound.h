// The sounds a character's moves make: dash, jump, landing and footstep ids
// by the character's sound set and the material under it.
#pragma once

struct CHARACTER;

enum CHARACTER_MOVE_SOUND { CMS_DASH = 0, CMS_JUMP = 1, CMS_LANDING = 2, CMS_FOOTSTEP = 3 };

// The id of the move sound (kind: a CHARACTER_MOVE_SOUND); 0 (nothing
// plays) for an unknown kind, or a sound set or a material outside the
// tables (sets 0-2, materials 0-4).
int GetCharacterMoveSound(int kind, int soundSet, int material);
// The material sound index of the ground under the character; 0 without one.
int GetCharacterMtlSoundIndex(CHARACTER* character);
// Plays the id at the character's position.
void PlayCharacterSound(CHARACTER* character, int id);
// The footstep of the character's sound set on the ground under it.
void PlayCharacterFootstep(CHARACTER* character);
