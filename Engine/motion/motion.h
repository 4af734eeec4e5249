// Skeletal motion of a package tree: the motion buffer (one entry per
// package, ordered by unique id) and the walk that turns the entries into
// world matrices.
#pragma once
#include "Engine/motion/motionbuffer.h"

struct OBJECT_PACKAGE;

// A new array (delete[]) of count entries with their start values, sorted
// by the packages' unique ids; each package learns its entry index.
MOTION_BUFFER* MakeMotionBuffer(OBJECT_PACKAGE** packages, WORD count);
// World matrices of every package of the tree from the root's world.
void SetMotionMatrix(D3DMATRIX* world, OBJECT_PACKAGE* root, MOTION_BUFFER* buffer);
