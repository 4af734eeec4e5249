// Frames that repeat the one already on the back surface (see glreuse.h).
#include "platform/graphics/glreuse.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/graphics/d3dconst.h"
#include "platform/graphics/ddraw.h"
#include "platform/graphics/glrecord.h"

namespace plat::gldev {

namespace {

// Frames larger than this are drawn whole without being kept for the next
// comparison: a scene of the world changes every frame anyway, and copying
// its vertices would only cost time.
constexpr std::size_t kMostKeptBytes = 1 << 20;
constexpr std::size_t kMostKeptGroups = 1024;
// A changed part larger than this share of the picture is drawn whole.
constexpr double kMostPartShare = 0.6;
// Pixels added around a changed rectangle: rasterizing rules and filtering
// reach a pixel beyond a quad's corners.
constexpr LONG kPartMargin = 2;
// Whole frames at the start (the window is new).
constexpr int kWholeFramesAtStart = 4;
// Presents between two whole ones whatever the comparison says, so that a
// picture the window system lost unnoticed comes back within two seconds.
constexpr int kMostPresentsWithoutWhole = 60;

struct TextureStamp {
  std::uint64_t uid = 0;
  unsigned content = 0, writes = 0;
  bool operator==(const TextureStamp& o) const { return uid == o.uid && content == o.content && writes == o.writes; }
};

// A group of the frame on the back surface.
struct KeptGroup {
  DrawState state;
  bool blit = false, keyed = false;
  RECT to{0, 0, 0, 0};
  std::vector<BYTE> rgba;
  bool inOrder = false, joinable = false;
  FvfLayout layout;
  std::vector<BYTE> vertices;
  std::vector<GLuint> indices;
  TextureStamp stamps[8];
  bool bounded = false;  // screen-space triangles, inside `bounds`
  RECT bounds{0, 0, 0, 0};
};

struct Memo {
  bool valid = false;
  unsigned serial = 0;  // GL context
  IDirectDrawSurface7* target = nullptr;
  std::uint64_t targetUid = 0;
  DWORD width = 0, height = 0;
  unsigned writes = 0;  // the target's write count once the frame was on it
  PendingClear clear;
  std::vector<KeptGroup> groups;
  std::size_t used = 0;
};

Memo g_memo;

// The last frame's outcome, for the present pass.
struct Outcome {
  FrameOutcome kind = FrameOutcome::kWhole;
  IDirectDrawSurface7* target = nullptr;
  unsigned writes = 0;
  ChangedParts parts;
};
Outcome g_outcome;

int g_wholeFrames = kWholeFramesAtStart;
std::vector<RECT> g_rects;  // working memory of the comparison
int g_presentsSinceWhole = 0;

TextureStamp StampOf(IDirectDrawSurface7* t) {
  if (!t) return {};
  IDirectDrawSurface7* top = t->top;
  return {top->uid, top->contentSerial, top->gl.writes};
}

bool SameClear(const PendingClear& a, const PendingClear& b) {
  return a.flags == b.flags && a.color == b.color && a.stencil == b.stencil &&
         std::memcmp(&a.z, &b.z, sizeof a.z) == 0 && std::memcmp(&a.viewport, &b.viewport, sizeof a.viewport) == 0;
}

// Field by field: the layout has padding after its flag.
bool SameLayout(const FvfLayout& a, const FvfLayout& b) {
  return a.stride == b.stride && a.rhw == b.rhw && a.normal == b.normal && a.diffuse == b.diffuse &&
         a.specular == b.specular && a.texCount == b.texCount && std::memcmp(a.tex, b.tex, sizeof a.tex) == 0 &&
         std::memcmp(a.texSize, b.texSize, sizeof a.texSize) == 0;
}

// The pixels a group of screen-space triangles can touch; false for any
// other group (its reach depends on matrices, line widths or point sizes).
bool BoundsOf(const DrawGroup& g, DWORD width, DWORD height, RECT* out) {
  if (g.blit) {
    *out = RECT{g.to.left - kPartMargin, g.to.top - kPartMargin, g.to.right + kPartMargin, g.to.bottom + kPartMargin};
    return true;
  }
  GLenum p = g.state.prim;
  if (!g.layout.rhw || !(p == GL_TRIANGLES || p == GL_TRIANGLE_STRIP || p == GL_TRIANGLE_FAN)) return false;
  if (g.vertexCount == 0) {
    *out = RECT{0, 0, 0, 0};
    return true;
  }
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (DWORD k = 0; k < g.vertexCount; ++k) {
    float xy[2];
    std::memcpy(xy, g.vertices.data() + static_cast<std::size_t>(k) * g.layout.stride, sizeof xy);
    if (!std::isfinite(xy[0]) || !std::isfinite(xy[1])) return false;
    x0 = std::min(x0, xy[0]), y0 = std::min(y0, xy[1]), x1 = std::max(x1, xy[0]), y1 = std::max(y1, xy[1]);
  }
  auto clampX = [&](float v) { return static_cast<LONG>(std::clamp(v, -1.0f, static_cast<float>(width) + 1)); };
  auto clampY = [&](float v) { return static_cast<LONG>(std::clamp(v, -1.0f, static_cast<float>(height) + 1)); };
  *out = RECT{clampX(std::floor(x0)) - kPartMargin, clampY(std::floor(y0)) - kPartMargin,
              clampX(std::ceil(x1)) + kPartMargin, clampY(std::ceil(y1)) + kPartMargin};
  return true;
}

void Unite(RECT* acc, const RECT& r) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  if (acc->right <= acc->left || acc->bottom <= acc->top) {
    *acc = r;
    return;
  }
  acc->left = std::min(acc->left, r.left), acc->top = std::min(acc->top, r.top);
  acc->right = std::max(acc->right, r.right), acc->bottom = std::max(acc->bottom, r.bottom);
}

bool Keepable(const DrawList& list) {
  if (list.used > kMostKeptGroups) return false;
  std::size_t bytes = 0;
  for (std::size_t k = 0; k < list.used; ++k) {
    const DrawGroup& g = *list.groups[k];
    bytes += static_cast<std::size_t>(g.vertexCount) * g.layout.stride + g.indexCount * sizeof(GLuint) +
             (g.blit ? g.rgba.size() : 0);
    if (bytes > kMostKeptBytes) return false;
  }
  return true;
}

LONG Area(const RECT& r) { return (r.right - r.left) * (r.bottom - r.top); }

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Puts rectangles that overlap, or whose union costs no more than the two
// apart, into one; more than fit end as their union.
void Merge(std::vector<RECT>& rects) {
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < rects.size() && !merged; ++i)
      for (std::size_t j = i + 1; j < rects.size() && !merged; ++j) {
        RECT u = rects[i];
        Unite(&u, rects[j]);
        const RECT& a = rects[i];
        const RECT& b = rects[j];
        const bool overlap = a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
        if (overlap || Area(u) <= Area(a) + Area(b)) {
          rects[i] = u;
          rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
        }
      }
  }
  if (rects.size() > static_cast<std::size_t>(ChangedParts::kMost)) {
    RECT u = rects[0];
    for (const RECT& r : rects) Unite(&u, r);
    rects.assign(1, u);
  }
}

// What the recorded frame changes against the kept one; the changed parts
// for kPart.
FrameOutcome Compare(const IDirect3DDevice7* d, const DrawList& list, const Memo& m, ChangedParts* changed) {
  const IDirectDrawSurface7* t = d->target;
  if (!m.valid || m.serial != plat::GLContextSerial() || m.target != t || m.targetUid != t->uid ||
      m.width != t->width || m.height != t->height || m.writes != t->gl.writes || !SameClear(list.clear, m.clear) ||
      m.used != list.used)
    return FrameOutcome::kWhole;
  const RECT whole{0, 0, static_cast<LONG>(t->width), static_cast<LONG>(t->height)};
  std::vector<RECT>& rects = g_rects;
  rects.clear();
  auto add = [&](const RECT& r) {
    RECT c{std::max(r.left, whole.left), std::max(r.top, whole.top), std::min(r.right, whole.right),
           std::min(r.bottom, whole.bottom)};
    if (!Empty(c)) rects.push_back(c);
  };
  for (std::size_t k = 0; k < list.used; ++k) {
    const DrawGroup& g = *list.groups[k];
    const KeptGroup& o = m.groups[k];
    bool same = g.blit == o.blit && g.keyed == o.keyed && std::memcmp(&g.to, &o.to, sizeof g.to) == 0 &&
                (!g.blit || g.rgba == o.rgba) && g.inOrder == o.inOrder && g.joinable == o.joinable &&
                g.indexCount == o.indices.size() &&
                static_cast<std::size_t>(g.vertexCount) * g.layout.stride == o.vertices.size() &&
                SameLayout(g.layout, o.layout) && std::memcmp(&g.state, &o.state, sizeof g.state) == 0;
    for (int s = 0; s < 8 && same; ++s) same = StampOf(g.state.textures[s]) == o.stamps[s];
    // An empty list may have no storage at all: memcmp must not see its
    // null pointer, even for a length of 0.
    same = same && (o.vertices.empty() || std::memcmp(g.vertices.data(), o.vertices.data(), o.vertices.size()) == 0) &&
           (o.indices.empty() ||
            std::memcmp(g.indices.data(), o.indices.data(), o.indices.size() * sizeof(GLuint)) == 0);
    if (same) continue;
    RECT now;
    if (!o.bounded || !BoundsOf(g, t->width, t->height, &now)) return FrameOutcome::kWhole;
    add(o.bounds);
    add(now);
  }
  if (rects.empty()) return FrameOutcome::kSame;
  Merge(rects);
  double area = 0;
  for (const RECT& r : rects) area += Area(r);
  if (area > kMostPartShare * static_cast<double>(t->width) * t->height) return FrameOutcome::kWhole;
  changed->count = static_cast<int>(rects.size());
  std::copy(rects.begin(), rects.end(), changed->rects);
  return FrameOutcome::kPart;
}

void Keep(const IDirect3DDevice7* d, const DrawList& list, Memo& m) {
  const IDirectDrawSurface7* t = d->target;
  if (m.groups.size() < list.used) m.groups.resize(list.used);
  for (std::size_t k = 0; k < list.used; ++k) {
    const DrawGroup& g = *list.groups[k];
    KeptGroup& o = m.groups[k];
    o.state = g.state;
    o.blit = g.blit;
    o.keyed = g.keyed;
    o.to = g.to;
    if (g.blit)
      o.rgba = g.rgba;
    else
      o.rgba.clear();
    o.inOrder = g.inOrder;
    o.joinable = g.joinable;
    o.layout = g.layout;
    o.vertices.assign(g.vertices.begin(),
                      g.vertices.begin() + static_cast<std::ptrdiff_t>(g.vertexCount) * g.layout.stride);
    o.indices.assign(g.indices.begin(), g.indices.begin() + static_cast<std::ptrdiff_t>(g.indexCount));
    for (int s = 0; s < 8; ++s) o.stamps[s] = StampOf(g.state.textures[s]);
    o.bounded = BoundsOf(g, t->width, t->height, &o.bounds);
  }
  m.used = list.used;
  m.clear = list.clear;
  m.serial = plat::GLContextSerial();
  m.target = d->target;
  m.targetUid = t->uid;
  m.width = t->width;
  m.height = t->height;
}

}  // namespace

namespace {
// The last frame was long to record (see kEarlyClearFrameDraws): its draw
// groups when it was kept (a frame drawn in parts sends them once a part),
// else its GL draws.
bool TookLong(const IDirect3DDevice7* d) {
  if (g_memo.valid && g_memo.target == d->target && d->target && g_memo.targetUid == d->target->uid)
    return g_memo.used >= kEarlyClearFrameDraws;
  return d->lastFrameDraws >= kEarlyClearFrameDraws;
}
}  // namespace

bool DeferFrameClear(IDirect3DDevice7* d, DWORD count, const D3DRECT* rects, DWORD flags, DWORD color, float z,
                     DWORD stencil) {
  IDirectDrawSurface7* t = d->target;
  if (d->inScene || !d->recorded || !t || t->kind != plat::SurfaceKind::Back) return false;
  DrawList& list = *d->recorded;
  const D3DVIEWPORT7& v = d->viewport;
  if (list.flushing || list.used != 0 || list.clear.set || (count != 0 && rects) || !(flags & D3DCLEAR_TARGET) ||
      TookLong(d) || v.dwX != 0 || v.dwY != 0 || v.dwWidth != t->width || v.dwHeight != t->height)
    return false;
  list.clear.set = true;
  list.clear.flags = flags;
  list.clear.color = color;
  list.clear.z = z;
  list.clear.stencil = stencil;
  list.clear.viewport = v;
  return true;
}

void FlushFrame(IDirect3DDevice7* d) {
  if (!d->recorded || d->recorded->flushing) {
    g_outcome = Outcome{};
    FlushDraws(d);
    return;
  }
  DrawList& list = *d->recorded;
  g_outcome = Outcome{};
  IDirectDrawSurface7* t = d->target;
  // Only a frame drawn from its clear to here without anything sent between
  // is the whole picture of the recorded draws.
  const bool keepable = list.clear.set && t && Keepable(list);
  ChangedParts changed;
  FrameOutcome kind = FrameOutcome::kWhole;
  if (keepable && g_wholeFrames == 0 && g_presentsSinceWhole < kMostPresentsWithoutWhole)
    kind = Compare(d, list, g_memo, &changed);
  if (kind == FrameOutcome::kSame) {
    DiscardDraws(d);
  } else {
    if (keepable) Keep(d, list, g_memo);
    list.limited = kind == FrameOutcome::kPart;
    list.parts = changed;
    FlushDraws(d);
    list.limited = false;
  }
  g_memo.valid = keepable;
  if (keepable) g_memo.writes = t->gl.writes;
  g_outcome.kind = kind;
  g_outcome.target = t;
  g_outcome.writes = t ? t->gl.writes : 0;
  g_outcome.parts = changed;
}

FrameOutcome TakeFrameOutcome(IDirectDrawSurface7* back, ChangedParts* changed) {
  Outcome o = g_outcome;
  g_outcome = Outcome{};
  ++g_presentsSinceWhole;
  if (!back || o.target != back || o.writes != back->gl.writes || o.kind == FrameOutcome::kWhole) {
    g_presentsSinceWhole = 0;
    return FrameOutcome::kWhole;
  }
  *changed = o.parts;
  return o.kind;
}

bool WholeFrameWanted() {
  if (g_wholeFrames == 0) return false;
  --g_wholeFrames;
  return true;
}

}  // namespace plat::gldev

namespace plat::gl {

void DrawWholeFrames(int frames) { plat::gldev::g_wholeFrames = std::max(plat::gldev::g_wholeFrames, frames); }

}  // namespace plat::gl
