// Screen sprites (drawn at once or queued on the frame-bitmap stack and drawn
// after the GUI at the end of the frame) and flat textures in the scene,
// projected with the camera and deferred to the alpha stack unless opaque.
#pragma once
#include "Engine/anim2d/anim2d.h"
#include "Engine/math/matrix.h"
#include "Engine/render/scenedata.h"

// 0: (x, y) top-left; 1: x is the right edge, y the top; 2: (x, y) the centre.
enum _V3DALIGNMENT : DWORD { V3DALIGN_LEFT = 0, V3DALIGN_RIGHT = 1, V3DALIGN_CENTER = 2 };

// The frame-bitmap stack aFrameBitmapStack (1000 entries) and its count
// dwFrameBitmapCount are preset by the engine start.
constexpr DWORD kFrameBitmapCapacity = V3D_FRAME_BITMAP_STACK_SIZE;

// The next entry, counted; null once the 1000 entries of this frame are
// taken (the sprite is then dropped).
_BITMAP_STACK* AddFrameBitmapStack();
void ClearFrameBitmapStack();
void DrawFrameBitmapStack(int flush);

void ShowFrameBitmap(TEXTURE* tex, float x, float y, float z, float w, float h, DWORD srcBlend, DWORD dstBlend,
                     DWORD color, _V3DALIGNMENT align);
void ShowFrameBitmap(__2DTEXTURE* tex, float x, float y, float z, float w, float h, DWORD color, _V3DALIGNMENT align);
void ShowFrameBitmapTransformed(__2DTEXTURE* tex, float x, float y, float z, float w, float h, DWORD color,
                                D3DMATRIX* m);
void ShowFrameBitmap(_ANIMATEEX* anim);
void ShowFrameBitmap(_ANIMATEEX* anim, DWORD color);
void ShowFrameBitmap(_ANIMATEEX* anim, float k, DWORD color);

void DrawFrameBitmap(TEXTURE* tex, float x, float y, float z, float w, float h, DWORD srcBlend, DWORD dstBlend,
                     DWORD color, _V3DALIGNMENT align);
void DrawFrameBitmap(TEXTURE* tex, float x, float y, float z, float w, float h, DWORD srcBlend, DWORD dstBlend,
                     DWORD color, _V3DALIGNMENT align, float uMax, float vMax);
void DrawFrameBitmap(_ANIMATEEX* anim, DWORD color, _V3DALIGNMENT align);

// Flat textures in the scene (world position; the 2D texture's offset is
// added first).
void Show2DTexture(__2DTEXTURE* tex, float x, float y, float z);
void Draw2DTexture(__2DTEXTURE* tex, float x, float y, float z);
void Show2DTextureScreen(__2DTEXTURE* tex, float x, float y, float z, float w, float h, DWORD color);
void ShowPlaneObject(__2DTEXTURE* tex, float x, float y, float z);
void Show2DTiltTexture(__2DTEXTURE* tex, float x, float y, float z);
void Show2DAnimate(_ANIMATEEX* anim);

// 1 / rhw without a division: a guess from the float's bits refined by one
// Newton step.
float ReciprocalDepth(float rhw);
