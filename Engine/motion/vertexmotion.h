// Vertex motion: numbered groups of a model's vertices moved by animated
// offsets (faces, hatches). An object's groups come from its mesh record;
// the keyframes from a vertex-motion file.
#pragma once
#include <cstddef>

#include "Engine/container/list.h"
#include "Engine/math/vector.h"
#include "platform/system/types.h"

struct OBJECT;
struct OBJECT_PACKAGE;

// One frame of a vertex motion: its duration and one offset per group.
struct VERTEX_MOTION_FRAME {
  DWORD duration;
  __3DCOORD* offsets;  // group count entries (new[])
};

struct VERTEX_MOTION {
  WORD frameCount;
  VERTEX_MOTION_FRAME* frames;  // new[]
  WORD groupCount;
  DWORD* groupIds;  // ascending (new[])
};

// One vertex group of a model, in a list ordered by ascending group id.
struct VERTEX_MOTION_BUFFER {
  DWORD groupId;
  int index;  // the group's place in the current motion's ids, -1 when not animated
  __3DCOORD step;
  __3DCOORD offset;        // accumulated
  CList<float*> vertices;  // x, y, z of each vertex of the group
  VERTEX_MOTION_BUFFER* next;
};
using _VERTEX_MOTION_BUFFER = VERTEX_MOTION_BUFFER;

struct VM_BUFFER {
  VERTEX_MOTION_BUFFER* groups;
  int ticksLeft;
  WORD frame;
  VERTEX_MOTION* motion;  // null when none plays
  int stepLength;
};

// 0: play once and hold; 1: loop; other: play once, then take the offsets off.
using MOTION_PLAY = int;

// Reads a vertex-motion file through the file service (the data archive).
// Returns the motion count and a new array in *out (ReleaseVertexMotion);
// 0 and null when the file is missing or damaged.
WORD LoadVertexMotion(const char* fileName, VERTEX_MOTION** out);
// The same from bytes in memory.
WORD ParseVertexMotion(const void* data, std::size_t size, VERTEX_MOTION** out);
void ReleaseVertexMotion(VERTEX_MOTION* motions, WORD count);
// The list's group of that id, inserted in id order when missing.
VERTEX_MOTION_BUFFER* AddVMBuffer(VERTEX_MOTION_BUFFER** list, DWORD groupId);
// Merges the groups of every object of the package tree into the list.
void MakeVertexMotionBuffer(VERTEX_MOTION_BUFFER** list, OBJECT_PACKAGE* package);
void SetVertexMotionBuffer(VERTEX_MOTION_BUFFER* list, VERTEX_MOTION* motion);
void SetVertexMotion(VM_BUFFER* buffer, VERTEX_MOTION* motion);
void VertexMotion(VM_BUFFER* buffer, MOTION_PLAY mode);
void ReleaseLinkedVertexMotionBuffer(VERTEX_MOTION_BUFFER* list);
// Vertex count of the object and of the vertex holders before it in its
// chain; sets the object's vertex index base.
WORD MakeVertexBufferReference(OBJECT* object);
