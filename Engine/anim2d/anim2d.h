// 2D textures and 2D animations: short sequences of textured frames whose
// blend factors, alpha, offset and size change over time (muzzle flashes,
// glows, the animated cursor, HUD marks). All definitions come from
// "tolv.2DT" into pAnimate; users run instances of them, timed in simulated
// frames of the frame clock.
#pragma once
#include "platform/system/types.h"

struct TEXTURE;
struct TEXTURE_PACKAGE;

// A texture placed for 2D drawing. For screen use x, y, width and height are
// fractions of the screen or viewport; in the scene they are world units.
struct __2DTEXTURE {
  TEXTURE* texture;
  DWORD srcBlend;
  DWORD dstBlend;
  float alpha;  // 0 to 1
  float x, y, z;
  float width;
  float height;
  DWORD spare;
};

// One frame of an animation.
struct ANIMATE_FRAME {
  __2DTEXTURE tex;
  WORD duration;  // simulated frames
  int start;      // sum of the durations of the frames before it
  char* name;     // texture file name (owned)
  // Change per frame of alpha, x, y, z, width and height towards the next
  // frame (0 for the last frame).
  float dAlpha, dx, dy, dz, dWidth, dHeight;
};

struct ANIMATE {
  WORD frameCount;
  int interpolate;
  int plane;  // shown as an upright plane instead of a camera-facing sprite
  ANIMATE_FRAME* frames;
  int length;  // total length in frames
};

using SHOW2DTEXTUREFUNC = void (*)(__2DTEXTURE*, float x, float y, float z);

// One running instance.
struct _ANIMATEEX {
  ANIMATE animate;
  SHOW2DTEXTUREFUNC show;
  WORD frame;     // current frame index
  WORD duration;  // current frame's duration
  float x, y, z;
  __2DTEXTURE current;
  DWORD startTick;
};

extern ANIMATE* pAnimate;
extern WORD wAnimateCount;

int Load2DTexture(const char* file, TEXTURE_PACKAGE* package);
// A number outside the table starts an empty instance, which draws nothing
// and reports its end at once.
void Init2DAnimate(WORD number, _ANIMATEEX* instance, float x, float y, float z);
void Init2DAnimate(ANIMATE* animate, _ANIMATEEX* instance, float x, float y, float z);
void Reset2DAnimate(_ANIMATEEX* instance);
bool Process2DAnimate(_ANIMATEEX* instance, int loop);
void Release2DAnimate(ANIMATE* animate);
// Frees every definition and pAnimate itself, with the tables earlier
// loads replaced (no instance may run after it).
void ReleaseAll2DAnimate();
