// The bitmap list (a persistent ordered list of screen images), the mirror
// planes the scene is reflected in, and viewports with their own view
// matrix.
#pragma once
#include "Engine/camera/camera.h"
#include "Engine/sprite/sprite.h"
#include "Engine/texture/texture.h"

extern _BITMAP_STACK* pBitmapStack;
extern _BITMAP_STACK** ppBitmapStackTail;

_BITMAP_STACK* AddBitmapStack(TEXTURE* tex, float x, float y, float w, float h, BYTE alpha, _BITMAP_STACK* after);
_BITMAP_STACK* AddBitmapStackEx(__2DTEXTURE* layer, float x, float y, _BITMAP_STACK* after);
void DeleteBitmapStack(_BITMAP_STACK* element);
void MoveBitmap(_BITMAP_STACK* element, float x, float y);
void CutOffBitmap(_BITMAP_STACK* element, float vTop, float vBottom, float uLeft, float uRight);
void DrawBitmapStack();
void DrawBitmap(TEXTURE* tex, float x, float y, float w, float h, BYTE alpha);
void DrawBitmapEx(__2DTEXTURE* layer, float x, float y);

struct _PLANE_LIST {
  int users;
  PLANE plane;
  TEXTURE texture;
  _PLANE_LIST* next;
};
extern _PLANE_LIST* pPlaneList;
extern DWORD dwPlaneCount;

_PLANE_LIST* AddPlaneList(PLANE* plane);
void DeletePlaneList(_PLANE_LIST* entry);

struct XVIEWPORT {
  DWORD user;  // caller data, not read by the engine
  D3DMATRIX view;
  D3DVIEWPORT7 viewport;
};
extern D3DVIEWPORT7* pCurrentViewport;

void CreateViewport(XVIEWPORT* vp, float x, float y, float w, float h, float, float);
void SetViewport(XVIEWPORT* vp, DWORD clearFlags);
