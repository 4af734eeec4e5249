// CHARACTER: one thing that moves or acts in the scene (a player's robot, a
// bot, a scripted character, the camera character) with its model, motions,
// position, armour, weapons and controller. The game program alone builds
// and frees characters; the libraries hold pointers and use the functions
// declared here.
#pragma once
#include "Engine/collision/aabbbsp.h"
#include "Engine/container/list.h"
#include "Engine/math/boundbox.h"
#include "Engine/math/matrix.h"
#include "Engine/math/vector.h"
#include "Engine/motion/motion.h"
#include "Engine/motion/vertexmotion.h"
#include "game/world/optionflag.h"
#include "platform/system/types.h"

struct OBJECT_PACKAGE;
struct SCollisionParam;
class CEventHandler;
class CCharacterHandler;
class CWeaponHandler;
struct _WEAPON;
struct CHARACTER;

// Fixed sizes of the world model.
constexpr int MAX_CHARACTER_SLOT = 1000;      // pCharacter entries
constexpr int UNPLACED_CHARACTER_SLOT = 999;  // slot of a character not yet placed
constexpr int CHARACTER_PART_COUNT = 120;     // entries of the part map
constexpr int MAX_MOTION_SETS = 8;            // action files of one character
constexpr DWORD CHR_ON_GROUND = 0x1000000;    // collision flag: standing on ground
constexpr float GRAVITY = -0.1f;

// One entry of a character's combo table.
struct COMBO_ENTRY {
  WORD a, b;
  WORD count;
  WORD* values;  // count entries (new[])
};

// The cache entry a reference copy came from (see charcache.h).
struct CHARACTER_CACHE_ENTRY;

struct CHARACTER {
  CHARACTER() = default;
  virtual ~CHARACTER() = default;
  CHARACTER(const CHARACTER&) = delete;
  CHARACTER& operator=(const CHARACTER&) = delete;

  char name[256] = {};
  char fileName[256] = {};
  int reference = 0;  // 1: shares motions, vertex motions and combo table with a cached character
  CHARACTER_CACHE_ENTRY* cacheEntry = nullptr;
  int slot = UNPLACED_CHARACTER_SLOT;
  _BOUNDBOX localBox = {};
  int soundSet = 0;
  int npc = 0;
  int shown = 0;
  OBJECT_PACKAGE* aimPart = nullptr;
  DWORD reserved1 = 0;
  WORD objectCount = 0;
  OBJECT_PACKAGE* model = nullptr;
  OBJECT_PACKAGE** objects = nullptr;  // objectCount entries (new[])
  int characterId = 0;
  DWORD lastDrawn = 0;
  int motionSetStart[MAX_MOTION_SETS] = {};
  int motionSet = 0;
  WORD motionCount = 0;
  MOTION* motions = nullptr;  // new[]; shared by reference copies
  short vertexMotionCount = 0;
  VERTEX_MOTION* vertexMotions = nullptr;
  int aimingMode = 0;
  short heading = 2880;
  int pitch = 0;
  int reserved2 = 0;
  __3DCOORD position = {0, 0, 0};
  float gravityFactor = 1.0f;
  float gravityStep = GRAVITY;
  float verticalSpeed = 0;
  int rotateMove = 1;
  bool kinematic = false;
  bool isStatic = false;
  __3DCOORD rootStep = {0, 0, 0};
  __3DCOORD velocity = {0, 0, 0};
  VM_BUFFER vmState = {};
  int motionMode = 2;
  MOTION_BUFFER* motionBuffer = nullptr;  // objectCount entries (new[])
  int* pairing = nullptr;
  int* partMap = nullptr;  // CHARACTER_PART_COUNT entries (new[])
  __3DCOORD rootKey = {0, 0, 0};
  int reserved3 = 0;
  int motionRate = 100;
  CList<MOTION_CONTAINER*> containers;
  int reserved4 = 0;
  D3DMATRIX world = {};
  D3DMATRIX draw = {};
  int bodyMotion = 0;
  int motionQueued = 0;
  bool alignToGround = false;
  MOTION* queuedMotion = nullptr;
  WORD comboCount = 0;
  COMBO_ENTRY* combo = nullptr;
  int canAct = 1;
  CList<_WEAPON*> weapons;
  CList<_WEAPON*> activeWeapons;
  _WEAPON* currentWeapon = nullptr;
  int reserved5 = 0;
  int weaponIndex = -1;
  int reserved6 = 0;
  int motionState = 0;  // 0 idle, 1 moving, 16 in a gesture
  float cameraDistance = 0;
  int team = 0;
  int reserved7[3] = {};
  int aiMark = 0;
  int armor = 100;
  int shield = 100;
  float defence = 1.0f;
  CHARACTER* lastAttacker = nullptr;
  DWORD lastDamage = 0;
  DWORD armorRaised = 0;
  DWORD shieldRaised = 0;
  DWORD coolingRaised = 0;  // ms of the last cooling item pick-up, 0 when never
  CCharacterHandler* controller = nullptr;
  bool sayMark = false;
  CList<CEventHandler*> eventHandlers;
  CList<CEventHandler*> lateHandlers;
  CList<CEventHandler*> effectHandlers;
  DWORD collisionFlags = 0;
  _AABB_BSP* bspNode = nullptr;
  _AABB_BSP leaf = {};
  int leafIndex = 0;
  int reserved9[2] = {};
  SCollisionParam* collision = nullptr;
  int groundContact = 0;
  int extraCount = 0;
  void* extraTable = nullptr;
  int reserved10[3] = {};
  bool invincible = false;
  bool noGauge = false;
  bool insulation = false;
  bool reinforced = false;
  bool fullShield = false;
  COptionFlag* optionFlags = nullptr;
  CMotionFrame motionFrame;
};

// Every character of the scene by slot (network id); null when free.
extern CHARACTER* pCharacter[MAX_CHARACTER_SLOT];
extern CHARACTER* pControlCharacter;
extern CHARACTER CameraCharacter;

// ---- Life cycle ---------------------------------------------------------------
// A new record with empty lists; null when allocation fails.
CHARACTER* NewCharacter();
// Collision parameters and option flags of a loaded character (replacing
// any it had).
void InitCharacterStructure(CHARACTER* character);
// Makes target a reference copy of the loaded source: its own model copy,
// containers, controller, weapons and lists; motions, vertex motions and the
// combo table shared. target must be a fresh record from NewCharacter.
// 1 on success; 0 (target left empty and releasable) when the source has no
// model.
int MakeReferenceCharacter(CHARACTER* source, CHARACTER* target);
// ReleaseCharacter and removal from PlayerList, for a character in it;
// nothing otherwise.
void DeleteCharacter(CHARACTER* character);
// Frees the character and everything it owns; leaves PlayerList alone.
void ReleaseCharacter(CHARACTER* character);
// Frees what a character record owns without deleting the record (for the
// camera character, a static object).
void ReleaseCharacterContents(CHARACTER* character);
void ReleaseAllCharacter();
void SetCharacterToNPC(CHARACTER* character, bool npc);
// Clears the slot table and the input-history globals.
void ClearCharacterTable();
// The next free slot after the last character of PlayerList (0 for an empty
// list); -1 when that is past the table.
int NextCharacterSlot();
// Stores the character at its slot: false (nothing stored) for a slot
// outside the table.
bool PlaceCharacterInSlot(CHARACTER* character, int slot);

// Input-history globals reset when a motion ends (read by the robot
// controller's combo detection).
extern int BufferPointer;
extern int FinalList;
