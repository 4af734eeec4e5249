// Skeletal motion of a package tree: the motion buffer (one entry per
// package, ordered by unique id) and the walk that turns the entries into
// world matrices.
#pragma once
#include "Engine/motion/keyflags.h"
#include "Engine/motion/motionbuffer.h"

struct OBJECT_PACKAGE;

// One key of a motion (read from an action file).
struct MOTION_KEY {
  DWORD flags;  // MOTION_KEY_* bits
  DWORD value1;
  BYTE packed;
  BYTE packedPart[3];  // bits 0-2, bits 3-5, bit 7 (switch marker)
  DWORD value2;
  WORD word;
  DWORD value3;
  int soundCue;
  WORD eventCount;
  DWORD* events;
  BYTE length;  // frames at rate 100
  struct TRACK_VALUE {
    float x, y, z;
    short angle[3];
  } * tracks;  // track count entries
  DWORD startFrame;
};

// One motion: its keys and the ascending unique ids of the packages its
// tracks animate (a first id of 0: the first track is the root).
struct MOTION {
  int index;
  int totalLength;
  WORD keyCount;
  MOTION_KEY* keys;
  WORD trackCount;
  DWORD* trackKeys;
};

// One pair of a motion container: a motion-buffer entry and the track that
// drives it, with the track's current value and per-frame step.
struct MOTION_ITEM {
  int entry;
  int track;
  __3DCOORD value;
  __3DCOORD step;
  float angle[3];      // current angles (engine units, kept as floats)
  float angleStep[3];  // per-frame change of the angles
};

// A motion paired with a motion buffer. The pairing is made here; the
// playing fields belong to character motion.
struct MOTION_CONTAINER {
  int count;
  MOTION_ITEM* items;  // new[] of the capacity given to MakeMotionContainer
  int capacity;
  int active;
  int playOnce;
  MOTION* motions;
  MOTION* current;
  WORD keyIndex;
  MOTION_KEY* key;
  WORD startedKey;
  short queuedKey;
  BYTE countdown;
  BYTE keyLength;
  BYTE previousSwitch, currentSwitch;
};

// A new array (delete[]) of count entries with their start values, sorted
// by the packages' unique ids; each package learns its entry index.
MOTION_BUFFER* MakeMotionBuffer(OBJECT_PACKAGE** packages, WORD count);
// A new container (delete with ReleaseMotionContainer) whose item array
// holds count items; every other field 0.
MOTION_CONTAINER* MakeMotionContainer(int count);
void ReleaseMotionContainer(MOTION_CONTAINER* container);
// Pairs the motion's tracks with the buffer entries of the same unique id
// (both ascending); the container's count is the number of pairs (at most
// its capacity).
void SetMotionBuffer(MOTION* motion, MOTION_BUFFER* buffer, WORD count, int** unused, MOTION_CONTAINER* container,
                     int unused2);
// World matrices of every package of the tree from the root's world.
void SetMotionMatrix(D3DMATRIX* world, OBJECT_PACKAGE* root, MOTION_BUFFER* buffer);
