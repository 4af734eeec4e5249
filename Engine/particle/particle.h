// Two transparent effects drawn from the alpha stack: particle trails
// (linked lists of small animated sprites that fly with a velocity and die
// after a life span) and volume ribbons (camera-facing strips laid through a
// path of points). The owners keep the lists and paths; this code advances
// particles, queues them and builds their screen geometry when the alpha
// stack reaches them.
#pragma once
#include "Engine/anim2d/anim2d.h"
#include "Engine/math/vector.h"
#include "Engine/render/v3dvertex.h"

struct _PARTICLE {
  _ANIMATEEX anim;  // its position (x, y, z) is the particle's
  __3DCOORD velocity;
  int age;     // frames
  DWORD life;  // frames
  // Per frame, for the 2D-texture trail only.
  float alphaChange, widthChange, heightChange;
  _PARTICLE* next;
};

// A trail list is drawn up to its 200th particle; a ribbon path has at most
// 200 points (longer ones are cut there).
constexpr int PARTICLE_DRAW_LIMIT = 200;
constexpr int VOLUME_PATH_LIMIT = 200;

// Scratch arrays of the ribbon: projected path points, ribbon vertices
// (4 per point) and indices (6 per point and 6 more).
extern V3DTLVERTEX VPovertex[VOLUME_PATH_LIMIT];
extern V3DTLVERTEX VPVertex[VOLUME_PATH_LIMIT * 4 + 4];
extern WORD VPIndex[VOLUME_PATH_LIMIT * 6 + 6];

// Once a frame for a trail: ages and moves every particle (one past its life
// is freed), appends count new ones at the tail at position with a random
// spread around speed x direction, then queues the list (ShowParticle).
void ShowParticleTail(_PARTICLE** list, __3DCOORD* position, __3DCOORD* direction, float spread, float speed,
                      DWORD life, DWORD count, ANIMATE* animate);
// The 2D-texture trail: particles move by their velocity and fade by their
// changes (one whose alpha falls below 0 is freed); count new ones start
// from the texture's values, fading by fade per frame.
void ShowParticleTail(_PARTICLE** list, __3DCOORD* position, __3DCOORD* direction, float spread, float fade,
                      DWORD count, __2DTEXTURE* texture);
// Pushes count new particles at the head with velocity = speed x direction
// turned at random: the direction plus a random vector of length
// sin(spread) (spread in engine angle units), so a unit direction turns by at
// most the spread angle.
void AddParticleTail(_PARTICLE** list, __3DCOORD* position, __3DCOORD* direction, int spread, float speed, DWORD life,
                     DWORD count, ANIMATE* animate);
// Frees every particle of the list and empties it.
void DeleteParticleTail(_PARTICLE** list);
// Queues the list on the alpha stack (nothing for null). The list must live
// until the alpha stack is drawn.
void ShowParticle(_PARTICLE* head);
// Draws up to 200 particles of the list (the alpha stack calls it).
void FlushParticle(_PARTICLE* head);
// Queues a ribbon through the points (x, y, z in sx, sy, sz; the point's
// colour). The points are not copied and must live until the alpha stack is
// drawn; the 2D texture is copied.
void ShowVolumeParticle(__2DTEXTURE* texture, V3DTLVERTEX* points, int count);
// Draws a queued ribbon (the alpha stack calls it).
void FlushVolumeParticle(__2DTEXTURE* texture, V3DTLVERTEX* points, int count);
// Builds the ribbon into VPVertex and VPIndex: 4 x count vertices and
// 6 x count + 6 indices. Fewer than 2 points build nothing. Returns count
// (after cutting it to 200), or 0.
int MakeVolumeParticle(float width, V3DTLVERTEX* points, int count, float alpha);
// Moves each point of a path one step toward its head (point i toward
// point i - 1 by k; above 0.99 a copy of elementBytes bytes).
void TraceVertexPath(__3DCOORD* path, int elementBytes, int count, float k);
