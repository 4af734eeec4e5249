// Questions about the characters of the scene: validity, names, friend or
// foe, who is near a point or inside a box, a character's parts, where it
// aims and which way a move code takes it.
#pragma once
#include "platform/system/types.h"

struct CHARACTER;
struct OBJECT_PACKAGE;
struct _BOUNDBOX;
struct __3DCOORD;

// The most entries GetCharacterInRange and GetCharacterInBoundBox write
// without an explicit capacity: callers hand in arrays of this size.
constexpr int MAX_CHARACTERS_IN_RANGE = 100;

// True when the character is in PlayerList with armour above 0.
bool IsValidCharacter(CHARACTER* character);
// The first character of PlayerList with that name (ignoring case); null
// when none (or for a null name).
CHARACTER* FindCharacterByName(char* name);
// False when either is an NPC (or null); else whether the teams are equal.
bool CheckAllyRelation(CHARACTER* a, CHARACTER* b);
// False when a = b or either is an NPC (or null); else whether the teams
// differ.
bool CheckEnemyRelation(CHARACTER* a, CHARACTER* b);
// Every shown character whose world box lies within radius of the centre,
// in list order, written to out; the count written. At most capacity
// entries are written (the rest are left out).
int GetCharacterInRange(CHARACTER** out, __3DCOORD* centre, float radius, int capacity);
// The same into an array of MAX_CHARACTERS_IN_RANGE entries.
int GetCharacterInRange(CHARACTER** out, __3DCOORD* centre, float radius);
// Every shown character whose world box overlaps the box.
int GetCharacterInBoundBox(CHARACTER** out, _BOUNDBOX* box, int capacity);
int GetCharacterInBoundBox(CHARACTER** out, _BOUNDBOX* box);
// The object package of that part number; null when the character has none.
OBJECT_PACKAGE* GetCharacterObject(CHARACTER* character, unsigned long part);
// Minus the third row of the aim part's world matrix (the character's
// world matrix without an aim part).
void GetCharacterAimmingVector(CHARACTER* character, __3DCOORD* out);
// The horizontal unit vector of a move action code from the character's
// heading; (0, 0, 0) for any other code.
void GetChrMoveVector(CHARACTER* character, int direction, __3DCOORD* out);
