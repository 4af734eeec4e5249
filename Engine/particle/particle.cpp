// Particle trails: advancing, extending, queuing and drawing the lists.
#include <cmath>
#include <cstring>

#include "Engine/math/angle.h"
#include "Engine/particle/particle.h"
#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "Engine/render/renderstate.h"
#include "Engine/sprite/alphastack.h"
#include "Engine/sprite/spritedevice.h"
#include "Engine/texture/texture.h"
#include "platform/system/crand.h"
#include "platform/graphics/gldevice.h"

namespace {

constexpr STACK_TYPE kParticleTrail = 0x2008;

// A random spread: two random engine angles a and b, and the velocity
// pattern of the game's trails built from their table sines and cosines.
__3DCOORD RandomSpread(float spread) {
  int a = int(plat::Rand() * (2880.0f / 32767.0f));
  int b = int(plat::Rand() * (2880.0f / 32767.0f));
  float sa = sin_ptr[a], ca = cos_ptr[a], sb = sin_ptr[b], cb = cos_ptr[b];
  return {spread * (cb + sb * (sa + ca)), spread * (cb - sb), spread * (cb * (sa + ca) - sb)};
}

_PARTICLE* NewParticle(ANIMATE* animate, const __3DCOORD& at) {
  auto* p = new _PARTICLE{};
  if (animate) Init2DAnimate(animate, &p->anim, at.x, at.y, at.z);
  p->anim.x = at.x, p->anim.y = at.y, p->anim.z = at.z;
  return p;
}

// The tail's link, found once per call instead of per new particle.
_PARTICLE** TailLink(_PARTICLE** list) {
  _PARTICLE** at = list;
  while (*at) at = &(*at)->next;
  return at;
}

}  // namespace

void ShowParticleTail(_PARTICLE** list, __3DCOORD* position, __3DCOORD* direction, float spread, float speed,
                      DWORD life, DWORD count, ANIMATE* animate) {
  for (_PARTICLE** at = list; *at;) {
    _PARTICLE* p = *at;
    ++p->age;
    Process2DAnimate(&p->anim, 0);
    p->anim.x += p->velocity.x, p->anim.y += p->velocity.y, p->anim.z += p->velocity.z;
    if (p->age > 0 && DWORD(p->age) > p->life) {
      *at = p->next;
      delete p;
      continue;
    }
    at = &p->next;
  }
  _PARTICLE** tail = TailLink(list);
  for (DWORD i = 0; i < count; ++i) {
    _PARTICLE* p = NewParticle(animate, *position);
    __3DCOORD r = RandomSpread(spread);
    p->velocity = {r.x + speed * direction->x, r.y + speed * direction->y, r.z + speed * direction->z};
    p->life = life;
    *tail = p;
    tail = &p->next;
  }
  ShowParticle(*list);
}

void ShowParticleTail(_PARTICLE** list, __3DCOORD* position, __3DCOORD* direction, float spread, float fade,
                      DWORD count, __2DTEXTURE* texture) {
  for (_PARTICLE** at = list; *at;) {
    _PARTICLE* p = *at;
    __2DTEXTURE& c = p->anim.current;
    c.x += p->velocity.x, c.y += p->velocity.y, c.z += p->velocity.z;
    c.alpha += p->alphaChange;
    c.width += p->widthChange;
    c.height += p->heightChange;
    if (c.alpha < 0) {
      *at = p->next;
      delete p;
      continue;
    }
    at = &p->next;
  }
  _PARTICLE** tail = TailLink(list);
  for (DWORD i = 0; i < count && texture; ++i) {
    _PARTICLE* p = NewParticle(nullptr, *position);
    p->anim.current = *texture;
    __3DCOORD r = RandomSpread(spread);
    p->velocity = {r.x + direction->x, r.y + direction->y, r.z + direction->z};
    p->alphaChange = fade;
    p->widthChange = fade * texture->width;
    p->heightChange = fade * texture->height;
    *tail = p;
    tail = &p->next;
  }
  ShowParticle(*list);
}

void AddParticleTail(_PARTICLE** list, __3DCOORD* position, __3DCOORD* direction, int spread, float speed, DWORD life,
                     DWORD count, ANIMATE* animate) {
  // The direction is turned by a random point on the sphere of radius
  // sin(spread) around its tip: a unit direction turns by at most the spread
  // angle (engine units, 720 is 90 degrees). The velocity is speed times the
  // turned direction, so its length follows the direction's length; a zero
  // direction gives a random one of length sin(spread).
  int index = AlignV3DDegree(V3D_ANGLE_ZERO + spread);
  float radius = std::fabs(sin_ptr[index]);
  for (DWORD i = 0; i < count; ++i) {
    __3DCOORD turned;
    GetRandomVector(direction, radius, &turned);
    _PARTICLE* p = NewParticle(animate, *position);
    p->velocity = {speed * turned.x, speed * turned.y, speed * turned.z};
    p->life = life;
    p->next = *list;
    *list = p;
  }
}

void DeleteParticleTail(_PARTICLE** list) {
  while (*list) {
    _PARTICLE* p = *list;
    *list = p->next;
    delete p;
  }
}

void ShowParticle(_PARTICLE* head) {
  if (!head) return;
  // The trail is sorted by its head particle's position; the offsets it
  // has flown count only when the particles are drawn.
  __3DCOORD at = {head->anim.x, head->anim.y, head->anim.z};
  TransformSingleVertex(&at);
  float depth = pOvertex->rhw != 0 ? 1.0f / pOvertex->rhw : 0.0f;
  NewAlphaStack(depth, kParticleTrail, reinterpret_cast<std::uintptr_t>(head), 0, 0, 0, 0);
}

void FlushParticle(_PARTICLE* head) {
  static __3DCOORD positions[PARTICLE_DRAW_LIMIT];
  static _PARTICLE* particles[PARTICLE_DRAW_LIMIT];
  int n = 0;
  for (_PARTICLE* p = head; p && n < PARTICLE_DRAW_LIMIT; p = p->next, ++n) {
    const __2DTEXTURE& c = p->anim.current;
    positions[n] = {c.x + p->anim.x, c.y + p->anim.y, c.z + p->anim.z};
    particles[n] = p;
  }
  for (int i = 0; i < n; ++i) {
    const __2DTEXTURE& c = particles[i]->anim.current;
    TransformSingleVertex(&positions[i]);
    const V3DTLVERTEX o = *pOvertex;
    float hw = float(viewport.dwWidth) * c.width * o.rhw * 0.25f;
    float hh = float(viewport.dwHeight) * c.height * o.rhw * 0.25f;
    float alpha = c.alpha < 0 ? 0 : (c.alpha > 1 ? 1 : c.alpha);
    DWORD colour = (DWORD(alpha * 255.0f) << 24) | 0xFFFFFF;
    V3DTLVERTEX quad[4] = {{o.sx - hw, o.sy - hh, o.sz, o.rhw, colour, 0, 0, 0},
                           {o.sx + hw, o.sy - hh, o.sz, o.rhw, colour, 0, 1, 0},
                           {o.sx + hw, o.sy + hh, o.sz, o.rhw, colour, 0, 1, 1},
                           {o.sx - hw, o.sy + hh, o.sz, o.rhw, colour, 0, 0, 1}};
    if (!lpD3Ddevice7) continue;
    SetBlendFactors(c.srcBlend, c.dstBlend);
    SetTexture(c.texture, 0);
    lpD3Ddevice7->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX, quad, 4, 0);
  }
}

void TraceVertexPath(__3DCOORD* path, int elementBytes, int count, float k) {
  auto* bytes = reinterpret_cast<BYTE*>(path);
  for (int i = count - 1; i >= 1; --i) {
    auto* p = reinterpret_cast<__3DCOORD*>(bytes + std::size_t(i) * elementBytes);
    auto* q = reinterpret_cast<__3DCOORD*>(bytes + std::size_t(i - 1) * elementBytes);
    if (k > 0.99f) {
      std::memcpy(p, q, std::size_t(elementBytes));
    } else {
      p->x += k * (q->x - p->x);
      p->y += k * (q->y - p->y);
      p->z += k * (q->z - p->z);
    }
  }
}
