// What the AI built-ins use of the game program: the character's fields
// (through accessors, since the library does not see the character's
// layout), its controller, and the program's moving, turning and firing.
// The library is loaded into the program, so these resolve to the program's
// exports; tests link the program's code statically.
#pragma once

#include "platform/system/types.h"

struct CHARACTER;
struct MOTION_CONTAINER;
struct __3DCOORD;
class CCharacterHandler;

// The fields of one character the AI reads, as they are at the call.
struct SAICharacterInfo {
  const char* szName;  // the character's own name buffer
  int nNPC;
  int nShown;
  int nArmor;
  int nShield;
  DWORD dwAIFlag;             // nonzero: the AI controls the character
  CHARACTER* pLastAttacker;   // null when none
  DWORD dwLastDamage;         // ms of dwV3DCurrentFrameTick, 0 when never
  DWORD dwArmorPicked;        // last armour, shield and cooling item pick-ups
  DWORD dwShieldPicked;
  DWORD dwCoolingPicked;
  bool bMarked;               // option flag 100 exists and its bit 0 is set
  int nAction;                // the controller's current action code (0 without one)
  float fGauge;               // the overheat gauge's value (0 without one)
  bool bOverheated;           // the gauge's overheated mark
  bool bJumping;              // the controller's jump has started
  float afCentre[3];          // centre of the character's world bounding box
  float afForward[3];         // the negative z axis turned by the rotation matrix
};

// Fills the record; false (record untouched) for a null character.
bool GetAICharacterInfo(CHARACTER* character, SAICharacterInfo* info);
// True when the character is an entry of PlayerList.
bool IsAICharacterListed(CHARACTER* character);
void SetAICharacterFlag(CHARACTER* character, DWORD flag);
void SetAICharacterArmor(CHARACTER* character, int armor);
void SetAICharacterShield(CHARACTER* character, int shield);
// Sets the overheat gauge's heat and clears its overheated mark; nothing
// without a robot controller.
void SetAICharacterOverheat(CHARACTER* character, float heat);
// The motion play mode (set_motion writes 0 or 1).
void SetAICharacterMotionMode(CHARACTER* character, int mode);
// The character's controller, null when it has none.
CCharacterHandler* GetAICharacterController(CHARACTER* character);

// ---- The program's own functions, as it names them ----
// The world-space direction a move action code takes the character.
void GetChrMoveVector(CHARACTER* character, int direction, __3DCOORD* out);
int GetMotionID(CHARACTER* character);
bool SetCharacterMotion(CHARACTER* character, unsigned short n, int blendFrames, MOTION_CONTAINER* container, int);
void SetCharacterDirection(CHARACTER* character, __3DCOORD* direction);
void SetCharacterPosition(CHARACTER* character, __3DCOORD* point);
void FireWeapon(CHARACTER* character, __3DCOORD* target);
void MeleeAttack(CHARACTER* character);
bool CheckAllyRelation(CHARACTER* a, CHARACTER* b);
bool CheckEnemyRelation(CHARACTER* a, CHARACTER* b);

// ---- The network library and the GUI ----
// A line of the network status overlay.
int DebugMsg(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A chat line in the colour, from the sender.
void GUI_ChatMessage(unsigned long argb, char* text, char* sender);
