// What the settings code shares with the program shell and the engine: the
// settings file's path and the globals the option items set.
#pragma once
#include "Engine/render/device.h"
#include "game/controls/ctrlmanager.h"  // the section [CONTROLS]
#include "Engine/render/renderstate.h"
#include "Engine/texture/texture.h"
#include "platform/system/types.h"

// Full path of "velko3d.ini": the current folder followed by "/velko3d.ini".
extern char sINIFileName[256];
void MakeINIFileName();

extern double APPLICATION_VERSION;
extern int bPlayIntro;
extern int DebugMode;

// Display, render and texture globals come from the engine's headers above;
// these two belong to the world's switches.
extern int bBulletMark;
extern int CameraWorking;

// Sound volumes (0..100).
void SetBGMVolume(int volume);
void SetEffectVolume(int volume);
