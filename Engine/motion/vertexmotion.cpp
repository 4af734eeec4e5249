#include "Engine/motion/vertexmotion.h"

#include <algorithm>
#include <string>

#include "Engine/object/object.h"
#include "Engine/sprite/spritedevice.h"
#include "Engine/text/memreader.h"

namespace {

void FreeMotions(VERTEX_MOTION* m, WORD count) {
  for (WORD i = 0; i < count; ++i) {
    for (WORD f = 0; f < m[i].frameCount; ++f) delete[] m[i].frames[f].offsets;
    delete[] m[i].frames;
    delete[] m[i].groupIds;
  }
  delete[] m;
}

bool ParseMotion(CMemReader& r, VERTEX_MOTION* m) {
  WORD g = 0, f = 0;
  if (!r.U16(&g) || std::size_t(g) * 4 > r.Remaining()) return false;
  m->groupIds = new DWORD[g ? g : 1];
  m->groupCount = g;
  DWORD last = 0;
  for (WORD i = 0; i < g; ++i) {
    if (!r.U32(&m->groupIds[i])) return false;
    if (i > 0 && m->groupIds[i] <= last) return false;  // the merge needs ascending ids
    last = m->groupIds[i];
  }
  if (!r.U16(&f) || std::size_t(f) * (4 + 12 * std::size_t(g)) > r.Remaining()) return false;
  m->frames = new VERTEX_MOTION_FRAME[f ? f : 1]();
  m->frameCount = f;
  for (WORD k = 0; k < f; ++k) {
    VERTEX_MOTION_FRAME& fr = m->frames[k];
    fr.offsets = new __3DCOORD[g ? g : 1];
    if (!r.U32(&fr.duration)) return false;
    for (WORD i = 0; i < g; ++i)
      if (!r.F32(&fr.offsets[i].x) || !r.F32(&fr.offsets[i].y) || !r.F32(&fr.offsets[i].z)) return false;
  }
  return true;
}

void AddToVertices(VERTEX_MOTION_BUFFER* b, const __3DCOORD& d) {
  for (auto* n = b->vertices.GetHead(); n; n = n->next) {
    n->value[0] += d.x;
    n->value[1] += d.y;
    n->value[2] += d.z;
  }
}

}  // namespace

WORD ParseVertexMotion(const void* data, std::size_t size, VERTEX_MOTION** out) {
  *out = nullptr;
  CMemReader r(data, size);
  WORD n = 0;
  if (!r.U16(&n) || n == 0 || std::size_t(n) * 4 > r.Remaining()) return 0;
  VERTEX_MOTION* m = new VERTEX_MOTION[n]();
  for (WORD i = 0; i < n; ++i) {
    CMemReader head(data, size);
    DWORD offset = 0;
    head.Skip(2 + 4 * std::size_t(i));
    head.U32(&offset);
    CMemReader body(data, size);
    if (!body.Skip(offset) || !ParseMotion(body, &m[i])) {
      FreeMotions(m, n);
      return 0;
    }
  }
  *out = m;
  return n;
}

WORD LoadVertexMotion(const char* fileName, VERTEX_MOTION** out) {
  *out = nullptr;
  std::string bytes;
  if (!fileName || !ReadDataFile(fileName, 0, &bytes)) return 0;
  return ParseVertexMotion(bytes.data(), bytes.size(), out);
}

void ReleaseVertexMotion(VERTEX_MOTION* motions, WORD count) {
  if (motions) FreeMotions(motions, count);
}

VERTEX_MOTION_BUFFER* AddVMBuffer(VERTEX_MOTION_BUFFER** list, DWORD id) {
  VERTEX_MOTION_BUFFER** at = list;
  while (*at && (*at)->groupId < id) at = &(*at)->next;
  if (*at && (*at)->groupId == id) return *at;
  VERTEX_MOTION_BUFFER* b = new VERTEX_MOTION_BUFFER{id, -1, {0, 0, 0}, {0, 0, 0}, {}, *at};
  *at = b;
  return b;
}

void MakeVertexMotionBuffer(VERTEX_MOTION_BUFFER** list, OBJECT_PACKAGE* p) {
  for (OBJECT* o = p->objects; o; o = o->next)
    for (VERTEX_MOTION_BUFFER* g = o->vertexMotion; g; g = g->next) {
      VERTEX_MOTION_BUFFER* into = AddVMBuffer(list, g->groupId);
      for (auto* n = g->vertices.GetHead(); n; n = n->next) into->vertices.AddTail(n->value);
    }
  for (OBJECT_LINK* l = p->links; l; l = l->next) MakeVertexMotionBuffer(list, l->child);
}

void SetVertexMotionBuffer(VERTEX_MOTION_BUFFER* g, VERTEX_MOTION* m) {
  WORD k = 0;
  while (g) {
    if (!m || k >= m->groupCount) {
      g->index = -1;
      g = g->next;
    } else if (g->groupId == m->groupIds[k]) {
      g->index = k++;
      g = g->next;
    } else if (g->groupId < m->groupIds[k]) {
      g->index = -1;
      g = g->next;
    } else {
      ++k;
    }
  }
}

void SetVertexMotion(VM_BUFFER* b, VERTEX_MOTION* m) {
  b->motion = m;
  b->ticksLeft = 0;
  b->stepLength = 1;
  b->frame = 0;
}

void VertexMotion(VM_BUFFER* b, MOTION_PLAY mode) {
  VERTEX_MOTION* m = b->motion;
  if (!m) return;
  if (b->ticksLeft > 0) {
    --b->ticksLeft;
  } else {
    if (b->frame >= m->frameCount) {
      if (mode == 0) {
        b->motion = nullptr;
        b->frame = m->frameCount ? static_cast<WORD>(m->frameCount - 1) : 0;
      } else if (mode == 1) {
        b->frame = 0;
      } else {
        b->frame = 0;
        b->motion = nullptr;
        for (VERTEX_MOTION_BUFFER* g = b->groups; g; g = g->next)
          if (g->index >= 0) {
            AddToVertices(g, {-g->offset.x, -g->offset.y, -g->offset.z});
            g->offset = {0, 0, 0};
          }
      }
    }
    if (m->frameCount == 0) return;
    WORD f = b->frame < m->frameCount ? b->frame : static_cast<WORD>(m->frameCount - 1);
    if (f == 0) SetVertexMotionBuffer(b->groups, m);
    float len = b->stepLength > 0 ? static_cast<float>(b->stepLength) : 1.0f;
    for (VERTEX_MOTION_BUFFER* g = b->groups; g; g = g->next) {
      if (g->index < 0 || g->index >= m->groupCount) continue;
      const __3DCOORD& target = m->frames[f].offsets[g->index];
      g->step = {(target.x - g->offset.x) / len, (target.y - g->offset.y) / len, (target.z - g->offset.z) / len};
    }
    b->ticksLeft = b->stepLength - 1;
    // Durations past any real length are held at one that cannot overflow.
    b->stepLength = static_cast<int>(std::min<DWORD>(m->frames[f].duration, 0x3FFFFFFF));
    if (b->frame < m->frameCount) ++b->frame;
  }
  for (VERTEX_MOTION_BUFFER* g = b->groups; g; g = g->next) {
    if (g->index < 0) continue;
    g->offset.x += g->step.x, g->offset.y += g->step.y, g->offset.z += g->step.z;
    AddToVertices(g, g->step);
  }
}

void ReleaseLinkedVertexMotionBuffer(VERTEX_MOTION_BUFFER* g) {
  while (g) {
    VERTEX_MOTION_BUFFER* next = g->next;
    delete g;
    g = next;
  }
}

WORD MakeVertexBufferReference(OBJECT* o) {
  DWORD before = o->chainParent ? MakeVertexBufferReference(o->chainParent) : 0;
  o->vertexBase = static_cast<WORD>(before);
  DWORD own = 0;
  for (DWORD i = 0; i < o->vertexArrayCount; ++i) own += o->vertexArrays[i].count;
  return static_cast<WORD>(before + own);
}
