// The game-state switches of the world, exported to the libraries, with
// their initial values as the program starts.
#pragma once
#include "Engine/container/queue.h"
#include "platform/system/types.h"

struct CHARACTER;
struct TEXTURE;
struct OBJECT_PACKAGE;
class CEventHandler;
class CToss;

// The pick-up item objects of the arena, filled by the ground loader.
constexpr int MAX_ITEM_OBJECT = 256;
extern OBJECT_PACKAGE aItemObject[MAX_ITEM_OBJECT];
// The pre-made projectile paths: 501 slots, so at most 500 paths.
constexpr int GLOBAL_TOSS_SLOTS = 501;
extern CQueue<CToss*> GlobalTossList;

extern int bServerSystem;        // 1: this machine decides the game
extern int ShadowType;           // kind of character shadow
extern int bPlaySoundEffect;     // effect sounds are played
extern int bBulletMark;          // bullet-hole decals
extern DWORD dwClipFlag;         // camera and character clipping bits (0x100 camera collision, 1 characters)
extern int CameraRespawnMotion;  // -1 none
extern int CameraWorking;        // camera work on
extern float fCameraDist;        // camera distance behind the controlled character
extern bool ShowPointDummy, ShowPointDummyLink;
extern CEventHandler* pSpectator;
extern CEventHandler* CameraMotionHandler;
