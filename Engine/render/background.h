// The scrolling background: layers of 2D animations drawn behind the scene,
// shifted with the camera's turn (or a mirror's view).
#pragma once
#include "platform/graphics/d3dtypes.h"

struct _ANIMATEEX;

struct BACKGROUND {
  WORD layerCount;
  _ANIMATEEX* layers;  // one running animation per layer
  float hScroll;       // horizontal scroll factor
  float vScroll;       // vertical scroll factor
  float wrap;          // wrap limit
};

void ShowBackGroundBitmap(BACKGROUND* background, D3DMATRIX* view);
