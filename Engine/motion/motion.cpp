#include "Engine/motion/motion.h"

#include <vector>

#include "Engine/math/matrixops.h"
#include "Engine/object/object.h"

MOTION_BUFFER* MakeMotionBuffer(OBJECT_PACKAGE** packages, WORD count) {
  std::vector<OBJECT_PACKAGE*> order(packages, packages + count);
  // An exchange sort by unique id that carries the packages along.
  for (std::size_t i = 0; i < order.size(); ++i)
    for (std::size_t j = i + 1; j < order.size(); ++j)
      if (order[j]->uid < order[i]->uid) std::swap(order[i], order[j]);
  MOTION_BUFFER* b = new MOTION_BUFFER[count ? count : 1]();
  for (WORD i = 0; i < count; ++i) {
    MOTION_BUFFER& e = b[i];
    e.dwFlags = MB_BUILD_LOCAL | 0x1 | MB_LOCAL_TIMES_PARENT;
    e.dwUID = order[i]->uid;
    e.nKeyIndex = -1;
    e.Position = {0, 0, 0};
    e.wAngle[0] = e.wAngle[1] = e.wAngle[2] = 2880;
    e.fAngleX = e.fAngleY = e.fAngleZ = 2880.0f;
    InitializeMatrix(&e.LocalMatrix);
    order[i]->motionIndex = i;
  }
  return b;
}

void SetMotionMatrix(D3DMATRIX* world, OBJECT_PACKAGE* root, MOTION_BUFFER* buffer) {
  struct Pending {
    D3DMATRIX parent;
    __3DCOORD pivot;
    OBJECT_PACKAGE* package;
  };
  // A fixed stack in place of recursion; pending packages past its size are
  // not walked.
  constexpr int kStack = 100;
  static Pending stack[kStack];
  int top = 0;
  stack[top++] = {*world, {0, 0, 0}, root};
  while (top > 0) {
    Pending cur = stack[--top];
    OBJECT_PACKAGE* p = cur.package;
    if (!p) continue;
    MOTION_BUFFER* e = &buffer[p->motionIndex];
    if (e->dwFlags & MB_OWN_ORIENTATION) {
      if (e->dwFlags & MB_BUILD_LOCAL) {
        SetMatrix(&p->world, e);
        __3DCOORD moved;
        VectorTransform(&cur.pivot, &cur.parent, &moved);
        p->world._41 += moved.x;
        p->world._42 += moved.y;
        p->world._43 += moved.z;
      }
    } else {
      D3DMATRIX local;
      if (e->dwFlags & MB_BUILD_LOCAL) {
        // The angles and position set the rotation and translation only:
        // the fourth column starts as the identity's.
        InitializeMatrix(&local);
        SetMatrix(&local, e);
      } else
        local = e->LocalMatrix;
      if (e->dwFlags & MB_LOCAL_TIMES_PARENT)
        MultiplyMatrix(&local, &cur.parent, &p->world);
      else if (e->dwFlags & MB_PARENT_TIMES_LOCAL)
        MultiplyMatrix(&cur.parent, &local, &p->world);
    }
    for (OBJECT_LINK* l = p->links; l && top < kStack; l = l->next)
      stack[top++] = {p->world, {l->x, l->y, l->z}, l->child};
  }
}

MOTION_CONTAINER* MakeMotionContainer(int count) {
  if (count < 0) count = 0;
  MOTION_CONTAINER* c = new MOTION_CONTAINER{};
  c->items = new MOTION_ITEM[count ? count : 1]();
  c->capacity = count;
  return c;
}

void ReleaseMotionContainer(MOTION_CONTAINER* c) {
  if (!c) return;
  delete[] c->items;
  delete c;
}

void SetMotionBuffer(MOTION* motion, MOTION_BUFFER* buffer, WORD count, int**, MOTION_CONTAINER* c, int) {
  if (!motion || !buffer || !c) return;
  int pairs = 0;
  WORD e = 0, t = 0;
  while (e < count && t < motion->trackCount && pairs < c->capacity) {
    DWORD id = buffer[e].dwUID, track = motion->trackKeys[t];
    if (id == track) {
      c->items[pairs++] = MOTION_ITEM{e, t, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
      ++e, ++t;
    } else if (id < track) {
      ++e;
    } else {
      ++t;
    }
  }
  c->count = pairs;
}
