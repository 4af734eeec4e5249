// Recorded draws: state capture, grouping and sending (see glrecord.h).
#include "platform/graphics/glrecord.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/graphics/d3dconst.h"
#include "platform/graphics/ddraw.h"

namespace plat::gldev {

namespace {

// Indices sent after which the groups so far are handed to the driver
// (glFlush): a software rasterizer then fills their pixels on its own threads
// while the next groups' vertices are still being transformed on this one.
// The first part is handed over sooner, so that those threads start early.
constexpr std::size_t kFirstHandOverIndices = 1024;
constexpr std::size_t kHandOverIndices = 4096;

// States compare byte for byte: DrawState holds no padding, and the slots
// of lights not enabled are zeroed.
static_assert(sizeof(DrawState) == sizeof(DrawState::textures) + 2 * sizeof(DWORD) + sizeof(D3DMATERIAL7) +
                                       sizeof(DrawState::stageState) + sizeof(DrawState::renderState) +
                                       10 * sizeof(D3DMATRIX) + sizeof(D3DVIEWPORT7) + sizeof(DWORD) +
                                       sizeof(DrawState::lights));

void Capture(const IDirect3DDevice7* d, DWORD fvf, GLenum prim, DrawState& s) {
  std::memcpy(s.textures, d->textures, sizeof s.textures);
  s.fvf = fvf;
  s.prim = prim;
  s.material = d->material;
  std::memcpy(s.stageState, d->stageState, sizeof s.stageState);
  std::memcpy(s.renderState, d->renderState, sizeof s.renderState);
  s.view = d->view;
  s.projection = d->projection;
  std::memcpy(s.textureMatrix, d->textureMatrix, sizeof s.textureMatrix);
  s.viewport = d->viewport;
  s.lightCount = 0;
  for (const auto& [index, slot] : d->lights)
    if (slot.enabled && s.lightCount < 8) s.lights[s.lightCount++] = slot.light;
  std::memset(s.lights + s.lightCount, 0, (8 - s.lightCount) * sizeof s.lights[0]);
}

void Load(IDirect3DDevice7* d, const DrawState& s) {
  std::memcpy(d->textures, s.textures, sizeof s.textures);
  d->material = s.material;
  std::memcpy(d->stageState, s.stageState, sizeof s.stageState);
  std::memcpy(d->renderState, s.renderState, sizeof s.renderState);
  d->view = s.view;
  d->projection = s.projection;
  std::memcpy(d->textureMatrix, s.textureMatrix, sizeof s.textureMatrix);
  d->viewport = s.viewport;
  d->lights.clear();
  for (DWORD i = 0; i < s.lightCount; ++i) d->lights[i] = {s.lights[i], true};
}

// Drawing order does not change the picture: each pixel keeps the nearest
// fragment (ties aside) and nothing is mixed with what lies beneath.
bool OrderFree(const IDirect3DDevice7* d) {
  const DWORD* rs = d->renderState;
  bool depth = rs[D3DRENDERSTATE_ZENABLE] != D3DZB_FALSE && d->target && d->target->zbuffer;
  DWORD f = rs[D3DRENDERSTATE_ZFUNC];
  bool replaces = !rs[D3DRENDERSTATE_ALPHABLENDENABLE] ||
                  (rs[D3DRENDERSTATE_SRCBLEND] == D3DBLEND_ONE && rs[D3DRENDERSTATE_DESTBLEND] == D3DBLEND_ZERO);
  return depth && rs[D3DRENDERSTATE_ZWRITEENABLE] && (f == D3DCMP_LESS || f == D3DCMP_LESSEQUAL) && replaces &&
         !rs[D3DRENDERSTATE_STENCILENABLE];
}

bool Same(const DrawState& a, const DrawState& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

template <typename T>
bool Differ(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof a) != 0;
}

// The state groups to send again when a draw of state b follows one of a.
unsigned Changes(const DrawState& a, const DrawState& b) {
  unsigned dirty = 0;
  if (Differ(a.textures, b.textures) || Differ(a.stageState, b.stageState) ||
      Differ(a.textureMatrix, b.textureMatrix) || a.fvf != b.fvf)
    dirty |= kDirtyTextures | kDirtyRaster;
  if (Differ(a.renderState, b.renderState)) dirty |= kDirtyRaster | kDirtyTextures | kDirtyLight | kDirtyFog;
  if (Differ(a.material, b.material) || a.lightCount != b.lightCount || Differ(a.lights, b.lights))
    dirty |= kDirtyLight | kDirtyFog;
  if (Differ(a.view, b.view)) dirty |= kDirtyLight | kDirtyFog | kDirtyXform;
  if (Differ(a.projection, b.projection) || Differ(a.viewport, b.viewport)) dirty |= kDirtyXform;
  return dirty;
}

bool IsIdentity(const D3DMATRIX& m) {
  static const D3DMATRIX identity = Identity();
  return std::memcmp(&m, &identity, sizeof m) == 0;
}

DrawGroup* NewGroup(DrawList& list) {
  if (list.used == list.groups.size()) list.groups.push_back(std::make_unique<DrawGroup>());
  DrawGroup* g = list.groups[list.used++].get();
  g->vertexCount = 0;
  g->indexCount = 0;
  g->blit = false;
  return g;
}

// Draws a recorded copy with the plain quad state, inside the list's limit.
void SendBlit(IDirect3DDevice7* d, DrawGroup& g) {
  if (!BindTarget(d->target)) return;
  if (!g_objs.blitTexture) glGenTextures(1, &g_objs.blitTexture);
  const LONG w = g.to.right - g.to.left, h = g.to.bottom - g.to.top;
  glBindTexture(GL_TEXTURE_2D, g_objs.blitTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, g.rgba.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  SetPlainQuadState(g_objs.blitTexture, d->target->width, d->target->height, g.keyed);
  const RECT& r = g.to;
  ScissorTo(d, r.left, r.top, r.right, r.bottom);
  glBegin(GL_TRIANGLE_STRIP);
  glTexCoord2f(0, 0), glVertex2f(r.left, r.top);
  glTexCoord2f(1, 0), glVertex2f(r.right, r.top);
  glTexCoord2f(0, 1), glVertex2f(r.left, r.bottom);
  glTexCoord2f(1, 1), glVertex2f(r.right, r.bottom);
  glEnd();
  glDisable(GL_SCISSOR_TEST);
}

void ReleaseGroups(DrawList& list) {
  for (std::size_t i = 0; i < list.used; ++i)
    for (IDirectDrawSurface7* t : list.groups[i]->state.textures)
      if (t) t->Release();
  list.used = 0;
  list.openFrom = 0;
  list.lastVertices = nullptr;
  list.probeValid = false;
  list.lastGroupValid = false;
}

// True when every vertex lies beyond one and the same side of the view
// volume: such triangles leave no pixel, whatever the rest of the state.
bool OutsideView(const D3DMATRIX& m, const FvfLayout& l, const BYTE* v, DWORD count) {
  unsigned all = 0x3F;
  for (DWORD k = 0; k < count && all; ++k) {
    float p[3];
    std::memcpy(p, v + static_cast<std::size_t>(k) * l.stride, sizeof p);
    float x = p[0] * m._11 + p[1] * m._21 + p[2] * m._31 + m._41;
    float y = p[0] * m._12 + p[1] * m._22 + p[2] * m._32 + m._42;
    float z = p[0] * m._13 + p[1] * m._23 + p[2] * m._33 + m._43;
    float w = p[0] * m._14 + p[1] * m._24 + p[2] * m._34 + m._44;
    unsigned out = (x < -w ? 1u : 0u) | (x > w ? 2u : 0u) | (y < -w ? 4u : 0u) | (y > w ? 8u : 0u) |
                   (z < 0 ? 16u : 0u) | (z > w ? 32u : 0u);
    all &= out;
  }
  return all != 0;
}

// The copy loop; kStride and kNormal fixed at compile time for the common
// vertex (position, normal, one pair: 32 bytes) so it runs without branches.
template <DWORD kStride, int kNormal>
void MoveVertices(const float m[12], const float n[9], DWORD stride, int normal, const BYTE* from, const DWORD* order,
                  BYTE* to, DWORD count) {
  if (kStride) stride = kStride, normal = kNormal;
  for (DWORD k = 0; k < count; ++k) {
    const BYTE* source = from + static_cast<std::size_t>(order ? order[k] : k) * stride;
    BYTE* vertex = to + static_cast<std::size_t>(k) * stride;
    std::memcpy(vertex, source, stride);
    float p[3];
    std::memcpy(p, source, sizeof p);
    const float q[3] = {p[0] * m[0] + p[1] * m[3] + p[2] * m[6] + m[9], p[0] * m[1] + p[1] * m[4] + p[2] * m[7] + m[10],
                        p[0] * m[2] + p[1] * m[5] + p[2] * m[8] + m[11]};
    std::memcpy(vertex, q, sizeof q);
    if (normal >= 0) {
      float v[3];
      std::memcpy(v, source + normal, sizeof v);
      // Row (v) times the inverse transpose, which is the cofactor matrix
      // over the determinant.
      const float r[3] = {v[0] * n[0] + v[1] * n[3] + v[2] * n[6], v[0] * n[1] + v[1] * n[4] + v[2] * n[7],
                          v[0] * n[2] + v[1] * n[5] + v[2] * n[8]};
      std::memcpy(vertex + normal, r, sizeof r);
    }
  }
}

}  // namespace

void VerticesToWorld(const D3DMATRIX& w, const FvfLayout& l, const BYTE* from, const DWORD* order, BYTE* to,
                     DWORD count) {
  // Normals go through the inverse transpose of the 3 x 3 part, as GL does
  // with the model-view matrix; its cofactors over the determinant.
  const float a = w._11, b = w._12, c = w._13, e = w._21, f = w._22, g = w._23, h = w._31, i = w._32, j = w._33;
  float n[9] = {f * j - g * i, g * h - e * j, e * i - f * h, c * i - b * j, a * j - c * h,
                b * h - a * i, b * g - c * f, c * e - a * g, a * f - b * e};
  float det = a * n[0] + b * n[1] + c * n[2];
  if (std::isfinite(det) && std::fabs(det) > 1e-30f) {
    for (float& x : n) x /= det;
  } else {
    const float same[9] = {a, b, c, e, f, g, h, i, j};
    std::memcpy(n, same, sizeof n);
  }
  const float m[12] = {a, b, c, e, f, g, h, i, j, w._41, w._42, w._43};
  if (l.stride == 32 && l.normal == 12)
    MoveVertices<32, 12>(m, n, l.stride, l.normal, from, order, to, count);
  else
    MoveVertices<0, 0>(m, n, l.stride, l.normal, from, order, to, count);
}

bool RecordDraw(IDirect3DDevice7* d, GLenum prim, DWORD fvf, const FvfLayout& l, const BYTE* v, DWORD count,
                const WORD* idx, DWORD icount) {
  if (!d->inScene || !d->recorded || d->recorded->flushing) return false;
  DrawList& list = *d->recorded;
  bool fresh =
      !list.probeValid || list.probeSerial != d->stateSerial || list.probe.fvf != fvf || list.probe.prim != prim;
  if (fresh) {
    Capture(d, fvf, prim, list.probe);
    list.probeValid = true;
    list.probeSerial = d->stateSerial;
    if (!list.viewProjectionValid || std::memcmp(&list.viewOf, &d->view, sizeof d->view) != 0 ||
        std::memcmp(&list.projectionOf, &d->projection, sizeof d->projection) != 0) {
      list.viewOf = d->view;
      list.projectionOf = d->projection;
      list.viewProjection = Multiply(d->view, d->projection);
      list.absViewProjection = Multiply(Abs(d->view), Abs(d->projection));
      list.viewProjectionValid = true;
    }
    list.lastGroupValid = false;
  }
  bool triangles = prim == GL_TRIANGLES || prim == GL_TRIANGLE_STRIP || prim == GL_TRIANGLE_FAN;
  // Of a filled list, the triangles that can leave a fragment.
  const bool filled = prim == GL_TRIANGLES && !l.rhw && d->renderState[D3DRENDERSTATE_FILLMODE] == D3DFILL_SOLID;
  if (triangles && !l.rhw) {
    const ScreenMap screen =
        MakeScreenMap(d->world, list.viewProjection, list.absViewProjection, d->viewport, glf.subpixelBits);
    if (OutsideView(screen.toClip, l, v, count)) return true;
    if (filled) {
      // GL culls what the device's cull mode names (see ApplyRaster).
      const DWORD mode = d->renderState[D3DRENDERSTATE_CULLMODE];
      const int cull = mode == D3DCULL_CW ? 1 : mode == D3DCULL_CCW ? -1 : 0;
      TrianglesReachingPixels(screen, l, v, count, idx, icount, cull, list.reach, list.order, list.kept);
      if (list.kept.empty()) return true;
    }
  }
  bool joinable = (prim == GL_TRIANGLES || prim == GL_LINES || prim == GL_POINTS);
  // The same vertices drawn again with the same world matrix are a further
  // pass of one material: kept after the pass before, whatever its state.
  bool redraw = v == list.lastVertices && count == list.lastCount &&
                std::memcmp(&d->world, &list.lastWorld, sizeof list.lastWorld) == 0;
  list.lastVertices = v;
  list.lastCount = count;
  list.lastWorld = d->world;
  bool orderFree = !redraw && OrderFree(d);
  DrawGroup* g = nullptr;
  std::size_t place = 0;  // g's index
  DrawGroup* previous = list.lastGroupValid && list.lastGroup < list.used ? list.groups[list.lastGroup].get() : nullptr;
  if (joinable && orderFree) {
    if (previous && list.lastGroup >= list.openFrom && previous->joinable) {
      g = previous, place = list.lastGroup;
    } else {
      for (std::size_t k = list.openFrom; k < list.used && !g; ++k)
        if (list.groups[k]->joinable && Same(list.groups[k]->state, list.probe)) g = list.groups[k].get(), place = k;
    }
  } else if (joinable && list.used > 0) {
    DrawGroup* last = list.groups[list.used - 1].get();
    if (last->inOrder && last->joinable && (last == previous || Same(last->state, list.probe)))
      g = last, place = list.used - 1;
  }
  if (!g) {
    g = NewGroup(list);
    place = list.used - 1;
    g->state = list.probe;
    for (IDirectDrawSurface7* t : g->state.textures)
      if (t) t->AddRef();
    g->inOrder = !orderFree;
    g->joinable = joinable;
    g->layout = l;
    if (!orderFree) list.openFrom = list.used;
  }
  list.lastGroup = place;
  list.lastGroupValid = true;
  // Copied now: the caller may change its vertices once the call returns.
  // Of a filled list only the vertices of the kept triangles, in the order
  // they are first used.
  const DWORD* order = nullptr;
  if (filled) {
    order = list.order.data();
    count = static_cast<DWORD>(list.order.size());
  }
  DWORD base = g->vertexCount;
  std::size_t at = static_cast<std::size_t>(base) * l.stride, bytes = static_cast<std::size_t>(count) * l.stride;
  if (g->vertices.size() < at + bytes) g->vertices.resize(std::max(at + bytes, g->vertices.size() * 2));
  BYTE* to = g->vertices.data() + at;
  if (!l.rhw && !IsIdentity(d->world))
    VerticesToWorld(d->world, l, v, order, to, count);
  else if (order)
    for (DWORD k = 0; k < count; ++k)
      std::memcpy(to + static_cast<std::size_t>(k) * l.stride, v + static_cast<std::size_t>(order[k]) * l.stride,
                  l.stride);
  else
    std::memcpy(to, v, bytes);
  g->vertexCount += count;
  std::size_t first = g->indexCount, n = filled ? list.kept.size() : idx ? icount : count;
  if (g->indices.size() < first + n) g->indices.resize(std::max(first + n, g->indices.size() * 2));
  GLuint* out = g->indices.data() + first;
  if (filled)
    for (std::size_t k = 0; k < n; ++k) out[k] = base + list.kept[k];
  else if (idx)
    for (DWORD k = 0; k < icount; ++k) out[k] = base + idx[k];
  else
    for (DWORD k = 0; k < count; ++k) out[k] = base + k;
  g->indexCount += n;
  return true;
}

void FlushDraws(IDirect3DDevice7* d) {
  if (!d || !d->recorded || d->recorded->flushing) return;
  DrawList& list = *d->recorded;
  // The frame's clear comes before its draws.
  const PendingClear clear = list.clear;
  list.clear.set = false;
  if (list.used == 0 && !clear.set) return;
  list.flushing = true;
  // The caller's state is put aside and each group's loaded in turn.
  DrawState caller;
  Capture(d, 0, 0, caller);
  auto lights = std::move(d->lights);
  D3DMATRIX world = d->world;
  // Limited to parts of the target, each part is drawn in a pass of its
  // own, from its clear on: a pixel in two parts is drawn again whole.
  const int passes = list.limited ? list.parts.count : 1;
  for (int pass = 0; pass < passes && EnsureObjects() && d->target; ++pass) {
    if (list.limited) list.limit = list.parts.rects[pass];
    if (clear.set) SendClear(d, 0, nullptr, clear.flags, clear.color, clear.z, clear.stencil, clear.viewport);
    std::size_t sinceHandOver = 0, handOver = kFirstHandOverIndices;
    for (std::size_t k = 0; k < list.used; ++k) {
      DrawGroup& g = *list.groups[k];
      if (g.blit) {
        SendBlit(d, g);
        continue;
      }
      Load(d, g.state);
      d->world = Identity();
      // The first group sends everything, the others what differs from the
      // group before (everything after a copy, which sets state of its own).
      d->dirty = k == 0 || list.groups[k - 1]->blit ? kDirtyAll : Changes(list.groups[k - 1]->state, g.state);
      ApplyState(d, g.layout);
      SubmitArrays(d, g.state.prim, g.layout, g.vertices.data(), g.vertexCount, g.indices.data(), GL_UNSIGNED_INT,
                   static_cast<DWORD>(g.indexCount));
      sinceHandOver += g.indexCount;
      if (sinceHandOver >= handOver && k + 1 < list.used) {
        glFlush();
        sinceHandOver = 0;
        handOver = kHandOverIndices;
      }
    }
  }
  Load(d, caller);
  d->lights = std::move(lights);
  d->world = world;
  d->dirty = kDirtyAll;
  ReleaseGroups(list);
  list.flushing = false;
}

void DiscardDraws(IDirect3DDevice7* d) {
  if (!d || !d->recorded) return;
  ReleaseGroups(*d->recorded);
  d->recorded->clear.set = false;
}

bool RecordBlt(IDirect3DDevice7* d, IDirectDrawSurface7* dst, const RECT& dr, const IDirectDrawSurface7* src,
               const RECT& sr, bool keyed) {
  if (!d || !d->recorded || dst != d->target || !d->recorded->clear.set || d->recorded->flushing || src->gl.gpuOwned ||
      src->memory.empty() || dr.right - dr.left != sr.right - sr.left || dr.bottom - dr.top != sr.bottom - sr.top)
    return false;
  DrawList& list = *d->recorded;
  DrawGroup* g = NewGroup(list);
  std::memset(&g->state, 0, sizeof g->state);
  g->blit = true;
  g->keyed = keyed;
  g->inOrder = true;
  g->joinable = false;
  g->layout = FvfLayout{};
  g->to = dr;
  SurfaceRectToRGBA(src, sr, g->rgba);
  // Nothing recorded before the copy joins a draw made after it.
  list.openFrom = list.used;
  list.lastGroupValid = false;
  list.lastVertices = nullptr;
  return true;
}

bool DrawsUse(const IDirect3DDevice7* d, const IDirectDrawSurface7* s) {
  if (!d || !d->recorded) return false;
  const DrawList& list = *d->recorded;
  if (list.used == 0 && !list.clear.set) return false;
  if (s == d->target || s->top == d->target || s->gl.gpuOwned) return true;
  for (std::size_t k = 0; k < list.used; ++k)
    for (IDirectDrawSurface7* t : list.groups[k]->state.textures)
      if (t && t->top == s->top) return true;
  return false;
}

void ScissorTo(IDirect3DDevice7* d, LONG x0, LONG y0, LONG x1, LONG y1) {
  if (d->recorded && d->recorded->limited) {
    const RECT& r = d->recorded->limit;
    x0 = std::max(x0, r.left), y0 = std::max(y0, r.top), x1 = std::min(x1, r.right), y1 = std::min(y1, r.bottom);
  }
  glEnable(GL_SCISSOR_TEST);
  glScissor(x0, y0, std::max<LONG>(x1 - x0, 0), std::max<LONG>(y1 - y0, 0));
}

}  // namespace plat::gldev
