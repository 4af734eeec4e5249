// The game-state switches of the world, exported to the libraries, with
// their initial values as the program starts.
#pragma once
#include "platform/system/types.h"

struct CHARACTER;
struct TEXTURE;
class CEventHandler;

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
