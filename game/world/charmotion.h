// Playing a character's motions and moving it: the per-frame advance of its
// motion containers, starting motions, motion sets and aiming mode, turning,
// placing and the per-frame move through the ground's BSP.
#pragma once
#include "Engine/motion/vertexmotion.h"
#include "platform/system/types.h"

struct CHARACTER;
struct MOTION_CONTAINER;
struct __3DCOORD;

// Frames a key of that length lasts at the character's motion rate (1..255).
int GetKeyFrames(const CHARACTER* character, int length);
void CharacterMotion(CHARACTER* character, MOTION_PLAY mode);
// Starts motion n of the current set on the container (null: the body)
// blending over blendFrames frames. False when nothing starts: a static
// character, a gesture lock, or a motion number outside the character's
// motions.
bool SetCharacterMotion(CHARACTER* character, unsigned short n, int blendFrames, MOTION_CONTAINER* container, int);
// Starts motion n at a time position in frames.
bool SetCharacterMotion(CHARACTER* character, unsigned short n, unsigned long time, MOTION_CONTAINER* container, int);
int GetMotionIndex(CHARACTER* character, unsigned short n);
int GetMotionID(CHARACTER* character);
int CompareMotionID(CHARACTER* character, int n);
void GetCharacterMotion(CHARACTER* character, unsigned long* motion, unsigned long* frame);
void SetMotionBase(CHARACTER* character, int set);
int SetCharacterAimmingMode(CHARACTER* character);
int SetCharacterNoAimmingMode(CHARACTER* character);
void SetCharacterDirection(CHARACTER* character, int heading);
void SetCharacterDirection(CHARACTER* character, float sin, float cos);
void SetCharacterDirection(CHARACTER* character, __3DCOORD* direction);
// The per-frame move.
void SetCharacterPosition(CHARACTER* character);
// Places the character at a point.
void SetCharacterPosition(CHARACTER* character, __3DCOORD* point);
void SetCharacterGravity(CHARACTER* character, float factor);
// Moves the character's own leaf into the ground BSP node that encloses its
// world box.
void UpdateCharacterLeaf(CHARACTER* character);
void DrawCharacter(CHARACTER* character);
