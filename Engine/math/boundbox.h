// The axis-aligned bound box and its distance, containment and overlap tests.
#pragma once
#include "Engine/math/vector.h"

// min x, max x, min y, max y, min z, max z. A valid box has each min <= its
// max; nothing here checks it.
struct _BOUNDBOX {
  float minx;
  float maxx;
  float miny;
  float maxy;
  float minz;
  float maxz;
};

static_assert(sizeof(_BOUNDBOX) == 24, "_BOUNDBOX is six packed floats");

class FileService;

// Reads the six floats in record order (little-endian, four bytes each) from
// the file's position. What was read is not checked: the file service fills
// a short read with zeros.
void LoadBoundBox(FileService* file, _BOUNDBOX* box);

// Distance from p to the nearest point of the box; 0 inside or on it.
float GetBoundBoxDistance(const _BOUNDBOX* box, const __3DCOORD* p);
// r . dir, where per axis r = p - min when p lies below the middle of the
// box's range, else p - max.
float GetBoundBoxProjectionDistance(const _BOUNDBOX* box, const __3DCOORD* p, const __3DCOORD* dir);
// The corner lying farthest against dir: per axis the min when dir >= 0,
// the max when dir < 0.
void GetBoundBoxVertex(const _BOUNDBOX* box, const __3DCOORD* dir, __3DCOORD* out);
// 1 when min <= p <= max on all three axes.
int IsInBoundBox(const __3DCOORD* p, const _BOUNDBOX* box);
// 1 when box a lies wholly inside box b (shared faces allowed).
int IsInBoundBox(const _BOUNDBOX* a, const _BOUNDBOX* b);
// 1 when the boxes overlap on all three axes (touching counts).
int IsCollideBoundBox(const _BOUNDBOX* a, const _BOUNDBOX* b);
