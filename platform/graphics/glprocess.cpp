// Vertex processing on the CPU: untransformed vertices to transformed and
// lit ones in another vertex buffer, the way Direct3D's fixed pipeline does
// it (row vectors, clip z 0..1, the viewport's pixel mapping, the material
// and the enabled lights with their attenuation and spot cones).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/graphics/d3dconst.h"
#include "platform/graphics/glinternal.h"

using namespace plat::gldev;

namespace {

struct Vec {
  float x, y, z;
};

Vec Sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// A zero-length vector comes back unchanged instead of being divided by zero, so a later dot
// product with it is 0 and not NaN.
Vec Normalised(Vec v) {
  float l = std::sqrt(Dot(v, v));
  return l > 0 ? Vec{v.x / l, v.y / l, v.z / l} : v;
}

DWORD Pack(float r, float g, float b, float a) {
  // Clamping comes first because summed lights can exceed 1, and a larger value would spill into
  // the neighbouring channel's bits. Adding 0.5 rounds to nearest: 0.5 becomes 128.
  auto c = [](float v) { return static_cast<DWORD>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return (c(a) << 24) | (c(r) << 16) | (c(g) << 8) | c(b);
}

}  // namespace

// All checks come before the first write, so a refused call leaves the destination as it was. Each
// vertex is then read from src, projected with the device's matrices and viewport, optionally lit
// in world space, and written field by field where both formats have room for it.
HRESULT IDirect3DVertexBuffer7::ProcessVertices(DWORD ops, DWORD destIndex, DWORD count, IDirect3DVertexBuffer7* src,
                                                DWORD srcIndex, IDirect3DDevice7* d, DWORD) {
  if (!src || !d || locked || src->locked || !(ops & D3DVOP_TRANSFORM)) return D3DERR_INVALIDCALL;
  FvfLayout in = ParseFvf(src->desc.dwFVF), out = ParseFvf(desc.dwFVF);
  // The count is compared with the room left rather than added to the index, since a DWORD sum
  // could wrap. With 100 vertices and an index of 90, any count above 10 is refused.
  if (in.rhw || !out.rhw || srcIndex > src->desc.dwNumVertices || count > src->desc.dwNumVertices - srcIndex ||
      destIndex > desc.dwNumVertices || count > desc.dwNumVertices - destIndex)
    return D3DERR_INVALIDCALL;
  D3DMATRIX wvp = Multiply(Multiply(d->world, d->view), d->projection);
  const D3DVIEWPORT7& vp = d->viewport;
  // Without normals in the source the light flag has no effect, and the vertex's own colours are
  // carried over.
  bool light = (ops & D3DVOP_LIGHT) && in.normal >= 0;
  const D3DMATERIAL7& m = d->material;
  float ambient[4];
  ColorOf(d->renderState[D3DRENDERSTATE_AMBIENT], ambient);
  for (DWORD i = 0; i < count; ++i) {
    const BYTE* s = src->data.data() + static_cast<std::size_t>(srcIndex + i) * src->stride;
    BYTE* o = data.data() + static_cast<std::size_t>(destIndex + i) * stride;
    Vec p;
    std::memcpy(&p, s, sizeof p);
    float x = p.x * wvp._11 + p.y * wvp._21 + p.z * wvp._31 + wvp._41;
    float y = p.x * wvp._12 + p.y * wvp._22 + p.z * wvp._32 + wvp._42;
    float z = p.x * wvp._13 + p.y * wvp._23 + p.z * wvp._33 + wvp._43;
    float w = p.x * wvp._14 + p.y * wvp._24 + p.z * wvp._34 + wvp._44;
    // A w of zero gives rhw 0, which puts the vertex at the viewport's centre instead of dividing
    // by zero.
    float rhw = w != 0 ? 1.0f / w : 0.0f;
    // For x = 2, w = 4 and a 640 wide viewport at 0, this gives (1 + 0.5) * 320 = 480. The sign of
    // y flips because screen rows count downwards.
    float screen[4] = {vp.dwX + (1 + x * rhw) * vp.dwWidth * 0.5f, vp.dwY + (1 - y * rhw) * vp.dwHeight * 0.5f,
                       vp.dvMinZ + z * rhw * (vp.dvMaxZ - vp.dvMinZ), rhw};
    std::memcpy(o, screen, sizeof screen);
    // These stand in for colours the source lacks: opaque white and no specular. Lighting replaces
    // only the diffuse one.
    DWORD diffuse = 0xFFFFFFFF, specular = 0;
    if (in.diffuse >= 0) std::memcpy(&diffuse, s + in.diffuse, 4);
    if (in.specular >= 0) std::memcpy(&specular, s + in.specular, 4);
    if (light) {
      Vec n;
      std::memcpy(&n, s + in.normal, sizeof n);
      const D3DMATRIX& W = d->world;
      Vec wp = {p.x * W._11 + p.y * W._21 + p.z * W._31 + W._41, p.x * W._12 + p.y * W._22 + p.z * W._32 + W._42,
                p.x * W._13 + p.y * W._23 + p.z * W._33 + W._43};
      // Normals leave out the translation row, and normalising takes out the world matrix's scale,
      // which would otherwise brighten or dim the light.
      Vec wn = Normalised({n.x * W._11 + n.y * W._21 + n.z * W._31, n.x * W._12 + n.y * W._22 + n.z * W._32,
                           n.x * W._13 + n.y * W._23 + n.z * W._33});
      float c[3] = {m.dcvEmissive.r + ambient[0] * m.dcvAmbient.r, m.dcvEmissive.g + ambient[1] * m.dcvAmbient.g,
                    m.dcvEmissive.b + ambient[2] * m.dcvAmbient.b};
      for (const auto& [index, slot] : d->lights) {
        if (!slot.enabled) continue;
        const D3DLIGHT7& L = slot.light;
        Vec toLight;
        float atten = 1;
        if (L.dltType == D3DLIGHT_DIRECTIONAL) {
          toLight = Normalised({-L.dvDirection.x, -L.dvDirection.y, -L.dvDirection.z});
        } else {
          Vec lp = {L.dvPosition.x, L.dvPosition.y, L.dvPosition.z};
          Vec dv = Sub(lp, wp);
          float dist = std::sqrt(Dot(dv, dv));
          // A range of zero or less sets no limit.
          if (L.dvRange > 0 && dist > L.dvRange) continue;
          toLight = Normalised(dv);
          float k = L.dvAttenuation0 + L.dvAttenuation1 * dist + L.dvAttenuation2 * dist * dist;
          atten = k > 0 ? 1.0f / k : 1.0f;
          if (L.dltType == D3DLIGHT_SPOT) {
            // The minus is needed because toLight runs from the vertex to the light, against the
            // light's own direction. A rho of 1 is the middle of the cone.
            float rho = -Dot(Normalised({L.dvDirection.x, L.dvDirection.y, L.dvDirection.z}), toLight);
            float cosPhi = std::cos(L.dvPhi * 0.5f), cosTheta = std::cos(L.dvTheta * 0.5f);
            if (rho <= cosPhi) continue;
            // Between the cones the light fades: with cosPhi 0.5, cosTheta 0.9, rho 0.7 and
            // falloff 1 it is halved. Requiring cosTheta above cosPhi keeps the divisor positive.
            if (rho < cosTheta && cosTheta > cosPhi)
              atten *= std::pow((rho - cosPhi) / (cosTheta - cosPhi), L.dvFalloff > 0 ? L.dvFalloff : 1.0f);
          }
        }
        // Faces turned away get no diffuse light, but still the light's ambient part, which
        // depends on attenuation alone.
        float lambert = std::max(0.0f, Dot(wn, toLight)) * atten;
        c[0] += (L.dcvDiffuse.r * m.dcvDiffuse.r) * lambert + L.dcvAmbient.r * m.dcvAmbient.r * atten;
        c[1] += (L.dcvDiffuse.g * m.dcvDiffuse.g) * lambert + L.dcvAmbient.g * m.dcvAmbient.g * atten;
        c[2] += (L.dcvDiffuse.b * m.dcvDiffuse.b) * lambert + L.dcvAmbient.b * m.dcvAmbient.b * atten;
      }
      diffuse = Pack(c[0], c[1], c[2], m.dcvDiffuse.a);
    }
    if (out.diffuse >= 0) std::memcpy(o + out.diffuse, &diffuse, 4);
    if (out.specular >= 0) std::memcpy(o + out.specular, &specular, 4);
    // The smaller size is copied, so a pair going into a triple writes 8 bytes and leaves the
    // third float untouched.
    for (int t = 0; t < out.texCount && t < in.texCount; ++t)
      std::memcpy(o + out.tex[t], s + in.tex[t], 4 * static_cast<std::size_t>(std::min(out.texSize[t], in.texSize[t])));
  }
  return D3D_OK;
}
