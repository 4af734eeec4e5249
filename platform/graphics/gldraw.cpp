// Drawing: vertex formats, GL arrays over the caller's vertices, scenes,
// clears and vertex buffers. Draws inside a scene are recorded (glrecord.h).
#include <algorithm>
#include <cmath>

#include "platform/graphics/d3dconst.h"
#include "platform/graphics/ddraw.h"
#include "platform/graphics/glinternal.h"
#include "platform/graphics/glrecord.h"
#include "platform/graphics/glreuse.h"

namespace plat::gldev {

FvfLayout ParseFvf(DWORD fvf) {
  FvfLayout l;
  DWORD pos = fvf & D3DFVF_POSITION_MASK;
  if (pos == D3DFVF_XYZRHW) {
    l.rhw = true;
    l.stride = 16;
  } else if (pos == D3DFVF_XYZ) {
    l.stride = 12;
  } else if (pos >= D3DFVF_XYZB1) {
    l.stride = 12 + 4 * ((pos - D3DFVF_XYZ) / 2);
  }
  if (fvf & D3DFVF_NORMAL) l.normal = static_cast<int>(l.stride), l.stride += 12;
  if (fvf & D3DFVF_RESERVED1) l.stride += 4;
  if (fvf & D3DFVF_DIFFUSE) l.diffuse = static_cast<int>(l.stride), l.stride += 4;
  if (fvf & D3DFVF_SPECULAR) l.specular = static_cast<int>(l.stride), l.stride += 4;
  l.texCount = static_cast<int>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
  if (l.texCount > 8) l.texCount = 8;
  for (int i = 0; i < l.texCount; ++i) {
    static const int sizes[4] = {2, 3, 4, 1};
    l.texSize[i] = sizes[(fvf >> (16 + 2 * i)) & 3];
    l.tex[i] = static_cast<int>(l.stride);
    l.stride += 4 * l.texSize[i];
  }
  return l;
}

namespace {

GLenum PrimitiveOf(DWORD t) {
  switch (t) {
    case D3DPT_POINTLIST:
      return GL_POINTS;
    case D3DPT_LINELIST:
      return GL_LINES;
    case D3DPT_LINESTRIP:
      return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST:
      return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP:
      return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN:
      return GL_TRIANGLE_FAN;
    default:
      return 0xFFFFFFFFu;
  }
}

struct DrawScratch {
  std::vector<float> pos;
  std::vector<float> fog;
};
DrawScratch g_scratch;

// Checks a draw, then records it or sends it at once.
HRESULT Draw(IDirect3DDevice7* d, DWORD type, DWORD fvf, const BYTE* v, DWORD count, const WORD* idx, DWORD icount) {
  GLenum prim = PrimitiveOf(type);
  if (!v || prim == 0xFFFFFFFFu || !d->target) return D3DERR_INVALIDCALL;
  FvfLayout l = ParseFvf(fvf);
  if (l.stride == 0) return D3DERR_INVALIDCALL;
  if (idx)
    for (DWORD i = 0; i < icount; ++i)
      if (idx[i] >= count) return D3DERR_INVALIDCALL;
  if (count == 0 || (idx && icount == 0)) return D3D_OK;
  if (!EnsureObjects()) return D3DERR_INVALIDCALL;
  if (RecordDraw(d, prim, fvf, l, v, count, idx, icount)) return D3D_OK;
  FlushDraws(d);
  if (d->dirty & (kDirtyFog | kDirtyLight) || d->lastMode != (l.rhw ? 1 : 0)) d->dirty |= kDirtyFog;
  // A bound texture written since its upload goes up again.
  for (int s = 0; s < 8 && d->stageState[s][D3DTSS_COLOROP] != D3DTOP_DISABLE; ++s)
    if (d->textures[s] && d->textures[s]->top->gl.dirty && !d->textures[s]->top->gl.gpuOwned)
      d->dirty |= kDirtyTextures;
  ApplyState(d, l);
  SubmitArrays(d, prim, l, v, count, idx, GL_UNSIGNED_SHORT, icount);
  return D3D_OK;
}

}  // namespace

void SubmitArrays(IDirect3DDevice7* d, GLenum prim, const FvfLayout& l, const BYTE* v, DWORD count, const void* idx,
                  GLenum idxType, DWORD icount) {
  GLsizei stride = static_cast<GLsizei>(l.stride);
  const DWORD* rs = d->renderState;
  bool fogOn = rs[D3DRENDERSTATE_FOGENABLE] != 0;
  if (l.rhw) {
    // Pre-transformed: (x, y, z, 1) / rhw keeps texturing perspective-correct.
    g_scratch.pos.resize(static_cast<std::size_t>(count) * 4);
    g_scratch.fog.resize(count);
    for (DWORD i = 0; i < count; ++i) {
      const float* p = reinterpret_cast<const float*>(v + static_cast<std::size_t>(i) * l.stride);
      float rhw = p[3];
      float w = (rhw > 1e-20f && std::isfinite(rhw)) ? 1.0f / rhw : 1.0f;
      float* o = &g_scratch.pos[static_cast<std::size_t>(i) * 4];
      o[0] = p[0] * w;
      o[1] = p[1] * w;
      o[2] = p[2] * w;
      o[3] = w;
      if (fogOn) {
        if (rs[D3DRENDERSTATE_FOGTABLEMODE] == D3DFOG_NONE) {
          DWORD spec = l.specular >= 0 ? *reinterpret_cast<const DWORD*>(v + i * l.stride + l.specular) : 0xFF000000u;
          g_scratch.fog[i] = 1.0f - (spec >> 24) / 255.0f;
        } else {
          g_scratch.fog[i] = w;
        }
      }
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(4, GL_FLOAT, 0, g_scratch.pos.data());
    if (fogOn) {
      glEnableClientState(GL_FOG_COORD_ARRAY);
      glf.FogCoordPointer(GL_FLOAT, 0, g_scratch.fog.data());
    } else {
      glDisableClientState(GL_FOG_COORD_ARRAY);
    }
  } else {
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, v);
    glDisableClientState(GL_FOG_COORD_ARRAY);
  }
  bool lit = !l.rhw && rs[D3DRENDERSTATE_LIGHTING];
  if (l.normal >= 0 && lit) {
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, stride, v + l.normal);
  } else {
    glDisableClientState(GL_NORMAL_ARRAY);
    glNormal3f(0, 0, -1);
  }
  if (l.diffuse >= 0) {
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, v + l.diffuse);
  } else {
    glDisableClientState(GL_COLOR_ARRAY);
    glColor4f(1, 1, 1, 1);
  }
  if (lit && l.diffuse >= 0 && rs[D3DRENDERSTATE_COLORVERTEX] &&
      rs[D3DRENDERSTATE_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1) {
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK,
                    rs[D3DRENDERSTATE_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR1 ? GL_AMBIENT_AND_DIFFUSE : GL_DIFFUSE);
  } else {
    glDisable(GL_COLOR_MATERIAL);
  }
  bool spec = l.specular >= 0 && rs[D3DRENDERSTATE_SPECULARENABLE] && !lit;
  if (spec) {
    glEnable(GL_COLOR_SUM);
    glEnableClientState(GL_SECONDARY_COLOR_ARRAY);
    glf.SecondaryColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, v + l.specular);
  } else {
    glDisable(GL_COLOR_SUM);
    glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
  }
  for (int s = 0; s < 8; ++s) {
    glf.ClientActiveTexture(GL_TEXTURE0 + s);
    bool on = true;
    for (int k = 0; k <= s; ++k) on = on && d->stageState[k][D3DTSS_COLOROP] != D3DTOP_DISABLE;
    int set = static_cast<int>(d->stageState[s][D3DTSS_TEXCOORDINDEX] & 0xFFFF);
    if (on && set < l.texCount) {
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glTexCoordPointer(l.texSize[set], GL_FLOAT, stride, v + l.tex[set]);
    } else {
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      if (on) glf.ActiveTexture(GL_TEXTURE0 + s), glMultiTexCoord2f(GL_TEXTURE0 + s, 0, 0);
    }
    if (!on) break;
  }
  glf.ClientActiveTexture(GL_TEXTURE0);
  glf.ActiveTexture(GL_TEXTURE0);
  if (idx)
    glDrawElements(prim, static_cast<GLsizei>(icount), idxType, idx);
  else
    glDrawArrays(prim, 0, static_cast<GLsizei>(count));
  ++d->drawCallsSent;
}


}  // namespace plat::gldev

using namespace plat::gldev;

HRESULT IDirect3DDevice7::BeginScene() {
  if (inScene) return D3DERR_INVALIDCALL;
  inScene = true;
  // What was asked before the scene (its clear, as a rule) goes to the
  // driver now: a software rasterizer then does it on its own threads while
  // the scene's draws are being recorded. That pays only when a frame takes
  // long to record, as the last one did: after a frame of a few draws (a
  // menu) the clear is left to start the scene's own batch, where the
  // rasterizer clears each tile as it first draws into it instead of in a
  // pass of its own over the whole target. The picture is the same.
  if (lastFrameDraws >= kEarlyClearFrameDraws && plat::HasGLContext()) glFlush();
  return D3D_OK;
}

HRESULT IDirect3DDevice7::EndScene() {
  if (!inScene) return D3DERR_INVALIDCALL;
  inScene = false;
  // A frame held from its clear on stays held until it is presented (a
  // frame may end its scene for a copy and begin another).
  if (recorded && recorded->clear.set) return D3D_OK;
  FlushDraws(this);
  if (plat::HasGLContext()) glFlush();
  return D3D_OK;
}

void plat::gldev::SendClear(IDirect3DDevice7* d, DWORD count, const D3DRECT* rects, DWORD flags, DWORD color, float z,
                            DWORD stencil, const D3DVIEWPORT7& vp) {
  IDirectDrawSurface7* target = d->target;
  if (d->dirty & kDirtyTarget) {
    BindTarget(target);
    d->dirty &= ~kDirtyTarget;
  }
  GLbitfield mask = 0;
  if (flags & D3DCLEAR_TARGET) {
    float c[4];
    ColorOf(color, c);
    glClearColor(c[0], c[1], c[2], c[3]);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if ((flags & D3DCLEAR_ZBUFFER) && target->zbuffer) {
    glClearDepth(z);
    glDepthMask(GL_TRUE);
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  // Clears stay inside the viewport.
  LONG vx0 = static_cast<LONG>(vp.dwX), vy0 = static_cast<LONG>(vp.dwY);
  LONG vx1 = vx0 + static_cast<LONG>(vp.dwWidth), vy1 = vy0 + static_cast<LONG>(vp.dwHeight);
  if (target->zbuffer && (target->zbuffer->format.dwFlags & DDPF_STENCILBUFFER) &&
      target->zbuffer->format.dwZBufferBitDepth > 16) {
    SurfaceGL& z = target->zbuffer->gl;
    if (flags & D3DCLEAR_STENCIL) {
      const bool whole = (count == 0 || !rects) && vx0 <= 0 && vy0 <= 0 && vx1 >= static_cast<LONG>(target->width) &&
                         vy1 >= static_cast<LONG>(target->height) && !(d->recorded && d->recorded->limited);
      if (whole)
        z.stencilUniform = true, z.stencilValue = stencil;
      else if (stencil != z.stencilValue)
        z.stencilUniform = false;
    }
    // Depth and stencil share their pixels: a clear of the depth alone
    // must keep each pixel's stencil, which costs the software rasterizer
    // a read of every pixel besides the write. Draws never test or write
    // the stencil, only clears do: while it holds one value everywhere,
    // clearing it to that value along with the depth changes nothing.
    if ((flags & D3DCLEAR_STENCIL) || ((mask & GL_DEPTH_BUFFER_BIT) && z.stencilUniform)) {
      glClearStencil(static_cast<GLint>((flags & D3DCLEAR_STENCIL) ? stencil : z.stencilValue));
      glStencilMask(0xFF);
      mask |= GL_STENCIL_BUFFER_BIT;
    }
  }
  if (!mask) return;
  auto clearRect = [&](LONG x0, LONG y0, LONG x1, LONG y1) {
    x0 = std::max(x0, vx0), y0 = std::max(y0, vy0), x1 = std::min(x1, vx1), y1 = std::min(y1, vy1);
    if (x1 <= x0 || y1 <= y0) return;
    ScissorTo(d, x0, y0, x1, y1);
    glClear(mask);
  };
  if (count == 0 || !rects)
    clearRect(vx0, vy0, vx1, vy1);
  else
    for (DWORD i = 0; i < count; ++i) clearRect(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
  d->dirty |= kDirtyRaster | kDirtyXform;
}

HRESULT IDirect3DDevice7::Clear(DWORD count, D3DRECT* rects, DWORD flags, DWORD color, float z, DWORD stencil) {
  if (!target || !EnsureObjects()) return D3DERR_INVALIDCALL;
  if (DeferFrameClear(this, count, rects, flags, color, z, stencil)) return D3D_OK;
  FlushDraws(this);
  SendClear(this, count, rects, flags, color, z, stencil, viewport);
  return D3D_OK;
}

HRESULT IDirect3DDevice7::DrawPrimitive(DWORD type, DWORD fvf, void* v, DWORD count, DWORD) {
  return Draw(this, type, fvf, static_cast<const BYTE*>(v), count, nullptr, 0);
}

HRESULT IDirect3DDevice7::DrawIndexedPrimitive(DWORD type, DWORD fvf, void* v, DWORD count, WORD* idx, DWORD icount,
                                               DWORD) {
  if (!idx) return D3DERR_INVALIDCALL;
  return Draw(this, type, fvf, static_cast<const BYTE*>(v), count, idx, icount);
}

HRESULT IDirect3DDevice7::DrawPrimitiveVB(DWORD type, IDirect3DVertexBuffer7* vb, DWORD start, DWORD count, DWORD) {
  if (!vb || vb->locked || start > vb->desc.dwNumVertices || count > vb->desc.dwNumVertices - start)
    return D3DERR_INVALIDCALL;
  return Draw(this, type, vb->desc.dwFVF, vb->data.data() + static_cast<std::size_t>(start) * vb->stride, count,
              nullptr, 0);
}

HRESULT IDirect3DDevice7::DrawIndexedPrimitiveVB(DWORD type, IDirect3DVertexBuffer7* vb, DWORD start, DWORD count,
                                                 WORD* idx, DWORD icount, DWORD) {
  if (!vb || !idx || vb->locked || start > vb->desc.dwNumVertices || count > vb->desc.dwNumVertices - start)
    return D3DERR_INVALIDCALL;
  return Draw(this, type, vb->desc.dwFVF, vb->data.data() + static_cast<std::size_t>(start) * vb->stride, count, idx,
              icount);
}

// ---- vertex buffers -----------------------------------------------------------------

HRESULT IDirect3DVertexBuffer7::Lock(DWORD, void** out, DWORD* size) {
  if (!out || locked) return D3DERR_INVALIDCALL;
  locked = true;
  *out = data.data();
  if (size) *size = static_cast<DWORD>(data.size());
  return D3D_OK;
}

HRESULT IDirect3DVertexBuffer7::Unlock() {
  if (!locked) return D3DERR_INVALIDCALL;
  locked = false;
  return D3D_OK;
}

HRESULT IDirect3DVertexBuffer7::GetVertexBufferDesc(D3DVERTEXBUFFERDESC* d) {
  if (!d) return D3DERR_INVALIDCALL;
  *d = desc;
  return D3D_OK;
}

HRESULT IDirect3DVertexBuffer7::Optimize(IDirect3DDevice7*, DWORD) {
  if (locked) return D3DERR_INVALIDCALL;
  desc.dwCaps |= D3DVBCAPS_OPTIMIZED;
  return D3D_OK;
}
