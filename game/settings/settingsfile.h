// What the settings code shares with the program shell and the engine: the
// settings file's path and the globals the option items set.
#pragma once
#include "platform/types.h"

// Full path of "velko3d.ini": the current folder followed by "/velko3d.ini".
extern char sINIFileName[256];
void MakeINIFileName();

extern double APPLICATION_VERSION;
extern int bPlayIntro;
extern int DebugMode;

// Engine display and render globals.
extern WORD SCREEN_X, SCREEN_Y, COLOR;
extern WORD SCREEN_X_OLD, SCREEN_Y_OLD, COLOR_OLD;
extern WORD SCREEN_LEFT, SCREEN_TOP;
extern int bV3DFullScreen;
extern int TEXTURE_COMPRESS;
extern DWORD dwV3DMaxTextureStage;
extern DWORD TextureMag, TextureMin, MipFilter;
extern int bBulletMark;
extern int CameraWorking;
extern int bDisableFog;
extern int Brightness, Contrast;
void SetBrightness(int value);
void SetContrast(int value);
struct IDirect3DDevice7;
extern IDirect3DDevice7* lpD3Ddevice7;
void SetRenderState(IDirect3DDevice7* device);

// Sound volumes (0..100).
void SetBGMVolume(int volume);
void SetEffectVolume(int volume);

// The control bindings' section [CONTROLS].
extern int iMouseSensitivity, bInvertMouseH, bInvertMouseV;
void InitOptionControls();
void ReadOptionControlINI();
void WriteOptionControlINI();
void AssignDefaultOptionControls();
void ReleaseOptionControls();
