// Surfaces on the GPU: textures uploaded from CPU memory, render targets as
// framebuffer objects, read-backs, and copies into targets.
#include <algorithm>

#include "platform/graphics/d3dconst.h"
#include "platform/graphics/ddraw.h"
#include "platform/graphics/glbridge.h"
#include "platform/graphics/glinternal.h"
#include "platform/graphics/glrecord.h"
#include "platform/graphics/glreuse.h"

namespace plat::gldev {

// GL names mean something just in the context that made them. A surface whose serial differs holds
// names from an earlier context, which must be neither used nor deleted.
bool Owns(const plat::SurfaceGL& s) { return s.serial == plat::GLContextSerial() && plat::HasGLContext(); }

// The GL texture of a surface chain, uploaded when its memory changed.
GLuint TextureOf(IDirectDrawSurface7* s) {
  // A chain of mip levels shares one GL texture, kept with its top surface, so a call with a lower
  // level gives the same texture.
  IDirectDrawSurface7* top = s->top;
  plat::SurfaceGL& g = top->gl;
  // Names from a lost context are dropped without being deleted, and dirty makes the picture go up
  // again. A back buffer starts as GPU-owned, so the branches below do not upload its memory.
  if (!Owns(g)) {
    g = plat::SurfaceGL{};
    g.serial = plat::GLContextSerial();
    g.dirty = true;
    g.gpuOwned = top->kind == plat::SurfaceKind::Back;
  }
  if (!g.texture) glGenTextures(1, &g.texture);
  // A part can be replaced just when the texture already has its full picture. Chains with further
  // levels take the full path, since this one writes level 0 alone.
  if (g.dirty && !g.gpuOwned && g.partial && g.uploaded && !top->nextLevel) {
    // Only a rectangle changed since the texture got the whole picture.
    const RECT& r = g.changed;
    // An empty rectangle sends nothing but still clears the flags below.
    if (r.right > r.left && r.bottom > r.top) {
      std::vector<BYTE> rgba;
      plat::SurfaceRectToRGBA(top, r, rgba);
      glBindTexture(GL_TEXTURE_2D, g.texture);
      glTexSubImage2D(GL_TEXTURE_2D, 0, r.left, r.top, r.right - r.left, r.bottom - r.top, GL_RGBA, GL_UNSIGNED_BYTE,
                      rgba.data());
    }
    g.dirty = g.partial = false;
  } else if (g.dirty && !g.gpuOwned) {
    glBindTexture(GL_TEXTURE_2D, g.texture);
    std::vector<BYTE> rgba;
    GLint level = 0;
    for (IDirectDrawSurface7* l = top; l; l = l->nextLevel, ++level) {
      plat::SurfaceToRGBA(l, rgba);
      glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, static_cast<GLsizei>(l->width), static_cast<GLsizei>(l->height), 0,
                   GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // GL expects levels down to 1 x 1 and treats a shorter chain as incomplete. Three levels set
    // this to 2, so the chain counts as whole.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level - 1);
    g.dirty = g.partial = false;
    g.uploaded = true;
  }
  return g.texture;
}

namespace {
GLuint DepthOf(IDirectDrawSurface7* z, DWORD w, DWORD h) {
  plat::SurfaceGL& g = z->gl;
  if (!Owns(g)) {
    g = plat::SurfaceGL{};
    g.serial = plat::GLContextSerial();
  }
  // The buffer is sized by the colour target it is used with, not by the depth surface. Using it
  // with a target of another size allocates it again under the same name, and the depth values in
  // it are lost.
  if (!g.depth || g.depthW != w || g.depthH != h) {
    if (!g.depth) glf.GenRenderbuffers(1, &g.depth);
    glf.BindRenderbuffer(GL_RENDERBUFFER, g.depth);
    // A depth of 16 bits or fewer gets no stencil even if the format asks for one; BindTarget
    // repeats this condition when it attaches the stencil.
    GLenum f = z->format.dwZBufferBitDepth <= 16          ? GL_DEPTH_COMPONENT16
               : (z->format.dwFlags & DDPF_STENCILBUFFER) ? GL_DEPTH24_STENCIL8
                                                          : GL_DEPTH_COMPONENT24;
    glf.RenderbufferStorage(GL_RENDERBUFFER, f, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
    g.depthW = w;
    g.depthH = h;
  }
  return g.depth;
}
}  // namespace

// Binds a surface as the GL draw framebuffer (creating its texture and
// framebuffer object on first use).
bool BindTarget(IDirectDrawSurface7* t) {
  if (!t || !EnsureObjects()) return false;
  plat::SurfaceGL& g = t->gl;
  if (!Owns(g)) {
    g = plat::SurfaceGL{};
    g.serial = plat::GLContextSerial();
    g.dirty = true;
  }
  if (!g.framebuffer) {
    if (t->kind == plat::SurfaceKind::Texture) {
      TextureOf(t);  // keeps what the CPU wrote as the starting picture
    } else {
      glGenTextures(1, &g.texture);
      glBindTexture(GL_TEXTURE_2D, g.texture);
      // RGBA without a size, given as blue-first bytes: the driver may then
      // keep the pixels in that order, the window's own, and the present's
      // 1:1 copy onto the window is a plain copy of rows instead of a
      // textured draw of every pixel through the software rasterizer (Mesa
      // picks the order only for a format without a size: a sized RGBA8 is
      // kept red first and its copy costs about 2 ms of CPU a frame at
      // 800 x 600). Read-backs in that order are copies too. A driver that
      // gives the unsized format less than eight bits a channel gets RGBA8.
      const GLsizei tw = static_cast<GLsizei>(t->width), th = static_cast<GLsizei>(t->height);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, tw, th, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
      GLint bits[4] = {};
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_RED_SIZE, &bits[0]);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_GREEN_SIZE, &bits[1]);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_BLUE_SIZE, &bits[2]);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &bits[3]);
      if (bits[0] != 8 || bits[1] != 8 || bits[2] != 8 || bits[3] != 8)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tw, th, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
      // GL's default filter expects mip levels, so without this limit the single-level texture
      // would be incomplete.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
      if (!t->memory.empty() && !g.gpuOwned) {
        std::vector<BYTE> rgba;
        plat::SurfaceToRGBA(t, rgba);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(t->width), static_cast<GLsizei>(t->height),
                        GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
      }
    }
    glf.GenFramebuffers(1, &g.framebuffer);
    glf.BindFramebuffer(GL_FRAMEBUFFER, g.framebuffer);
    glf.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.texture, 0);
    if (t->kind == plat::SurfaceKind::Back && !g.gpuOwned) {
      glClearColor(0, 0, 0, 0);
      // The scissor test also limits glClear, so a rectangle left from an earlier draw would leave
      // part of the new picture uncleared.
      glDisable(GL_SCISSOR_TEST);
      glClear(GL_COLOR_BUFFER_BIT);
    }
  }
  glf.BindFramebuffer(GL_FRAMEBUFFER, g.framebuffer);
  ++g.writes;
  // The depth buffer is attached on each bind, as the surface may have gained, lost or changed it
  // since; 0 detaches the old one. Stencil shares the same renderbuffer.
  GLuint depth = t->zbuffer ? DepthOf(t->zbuffer, t->width, t->height) : 0;
  bool stencil =
      t->zbuffer && (t->zbuffer->format.dwFlags & DDPF_STENCILBUFFER) && t->zbuffer->format.dwZBufferBitDepth > 16;
  glf.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  glf.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil ? depth : 0);
  // The newest picture is now on the GPU, so TextureOf must stop uploading from memory. It looks
  // at the top surface's flag, so a lower level used as a target marks the top as well.
  g.gpuOwned = true;
  g.dirty = false;
  if (t->top != t) t->top->gl.gpuOwned = true;
  return glf.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

}  // namespace plat::gldev

using namespace plat::gldev;

HRESULT IDirect3DDevice7::SetTexture(DWORD stage, IDirectDrawSurface7* t) {
  if (stage >= 8) return D3DERR_INVALIDCALL;
  // Setting the same texture again is skipped unless its memory has changed; then the texture
  // group is marked, so the next draw calls TextureOf and uploads it.
  if (t == textures[stage] && !(t && t->top->gl.dirty)) return D3D_OK;
  // The new reference is taken before the old one is dropped: when both are the same surface,
  // releasing first could destroy it.
  if (t) t->AddRef();
  if (textures[stage]) textures[stage]->Release();
  textures[stage] = t;
  ++stateSerial;
  dirty |= kDirtyTextures | kDirtyRaster;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::GetTexture(DWORD stage, IDirectDrawSurface7** t) {
  if (stage >= 8 || !t) return D3DERR_INVALIDCALL;
  *t = textures[stage];
  if (*t) (*t)->AddRef();
  return D3D_OK;
}

HRESULT IDirect3DDevice7::SetRenderTarget(IDirectDrawSurface7* t, DWORD) {
  if (!t || !(t->kind == plat::SurfaceKind::Back || (t->caps.dwCaps & DDSCAPS_3DDEVICE))) return D3DERR_INVALIDCALL;
  // Draws held back so far belong to the old target and must go out before it is replaced.
  FlushDraws(this);
  t->AddRef();
  if (target) target->Release();
  target = t;
  viewport = {0, 0, t->width, t->height, 0.0f, 1.0f};
  ++stateSerial;
  // A new target resets the viewport to its full size and may change depth testing and scissor, so
  // everything is sent again.
  dirty = kDirtyAll;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::GetRenderTarget(IDirectDrawSurface7** t) {
  if (!t) return D3DERR_INVALIDCALL;
  *t = target;
  if (target) target->AddRef();
  return D3D_OK;
}

namespace plat::gldev {

bool ReadPixelsOf(IDirectDrawSurface7* s, std::vector<std::uint32_t>& out) {
  // Fails for a surface that has not been a target in the current context, as there is no
  // framebuffer to read from.
  if (!Owns(s->gl) || !s->gl.framebuffer || !EnsureObjects()) return false;
  out.resize(static_cast<std::size_t>(s->width) * s->height);
  glf.BindFramebuffer(GL_FRAMEBUFFER, s->gl.framebuffer);
  // This format and type give words of the form 0xAARRGGBB. Rows arrive top first, as they are
  // stored, so nothing is turned over.
  glReadPixels(0, 0, static_cast<GLsizei>(s->width), static_cast<GLsizei>(s->height), GL_BGRA,
               GL_UNSIGNED_INT_8_8_8_8_REV, out.data());
  // The read bound another framebuffer, so the next ApplyState has to bind the device's target
  // again.
  if (g_device) g_device->dirty |= kDirtyTarget;
  return true;
}

}  // namespace plat::gldev

namespace plat::gl {

void FinishDraws() { FlushDraws(g_device); }

void FinishDrawsFor(IDirectDrawSurface7* s) {
  // A null surface flushes without asking; otherwise the held draws go out just when they use this
  // surface.
  if (!s || DrawsUse(g_device, s)) FlushDraws(g_device);
}

void FinishFrame() {
  if (g_device) FlushFrame(g_device);
}

bool HoldBlt(IDirectDrawSurface7* dst, const RECT& dr, IDirectDrawSurface7* src, const RECT& sr, bool keyed) {
  return RecordBlt(g_device, dst, dr, src, sr, keyed);
}

void ReleaseSurfaceObjects(IDirectDrawSurface7* s) {
  // Forgets the pointer, so that a later surface at the same address is not mistaken for this one.
  if (g_objs.pictureOnBack == s) g_objs.pictureOnBack = nullptr;
  SurfaceGL& g = s->gl;
  if (Owns(g) && LoadGL()) {
    if (g.framebuffer) glf.DeleteFramebuffers(1, &g.framebuffer);
    if (g.texture) glDeleteTextures(1, &g.texture);
    if (g.depth) glf.DeleteRenderbuffers(1, &g.depth);
    // Deleting an object that is bound makes GL fall back to name 0, so bindings made for the
    // device can no longer be relied on.
    if (g_device) g_device->dirty = kDirtyAll;
  }
  g = SurfaceGL{};
}

bool ReadBackToMemory(IDirectDrawSurface7* s) {
  std::vector<std::uint32_t> px;
  // The memory gets its full size before the read, so after a failed one it is still there,
  // zero-filled if it had to be made.
  if (s->memory.size() < static_cast<std::size_t>(s->pitch) * s->height)
    s->memory.assign(static_cast<std::size_t>(s->pitch) * s->height, 0);
  if (!ReadPixelsOf(s, px)) return false;
  // The pixels read are packed by width while memory rows are pitch bytes apart: at a width of
  // 100, pixel (3, 2) is px[203] but lies in the row that starts at 2 * pitch.
  DWORD bytes = BytesPerPixel(s->format);
  for (DWORD y = 0; y < s->height; ++y)
    for (DWORD x = 0; x < s->width; ++x)
      WritePixel(s->memory.data() + static_cast<std::size_t>(y) * s->pitch, x, bytes,
                 ARGBToPixel(s->format, px[static_cast<std::size_t>(y) * s->width + x]));
  return true;
}

void WriteMemoryToTarget(IDirectDrawSurface7* s) {
  // With no texture in this context there is nothing to update, so ownership goes back to the CPU
  // and the memory is the source for a later upload.
  if (!Owns(s->gl) || !s->gl.texture || !EnsureObjects()) {
    s->gl.gpuOwned = false;
    s->Touch();
    return;
  }
  std::vector<BYTE> rgba;
  bool key = s->top->hasSrcKey;
  // The key is switched off during the conversion, since keyed texels would otherwise get alpha 0
  // and the target would lose their real alpha. It is put back straight after.
  s->top->hasSrcKey = false;
  SurfaceToRGBA(s, rgba);
  s->top->hasSrcKey = key;
  glBindTexture(GL_TEXTURE_2D, s->gl.texture);
  ++s->gl.writes;
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(s->width), static_cast<GLsizei>(s->height), GL_RGBA,
                  GL_UNSIGNED_BYTE, rgba.data());
  if (g_device) g_device->dirty |= kDirtyTextures;
}

bool BltToTarget(IDirectDrawSurface7* dst, const RECT& dr, IDirectDrawSurface7* src, const RECT& sr, bool keyed) {
  if (!EnsureObjects()) return false;
  GLuint tex = 0;
  // A source drawn on the GPU is used as it is, because its memory may be older than its texture.
  // Any other source is uploaded first if needed.
  if (src->gl.gpuOwned && Owns(src->gl) && src->gl.texture) {
    tex = src->gl.texture;
  } else {
    src->gl.gpuOwned = false;
    tex = TextureOf(src);
  }
  // GL gives undefined results when a texture is read while it is being drawn into, so a copy
  // within one surface is refused.
  if (src == dst) return false;
  if (!BindTarget(dst)) return false;
  float sw = static_cast<float>(src->width), sh = static_cast<float>(src->height);
  // Source pixels become fractions of the source's size: 64 to 128 of a width of 256 is 0.25 to
  // 0.5.
  DrawPlainQuad(tex, dst->width, dst->height, dr, sr.left / sw, sr.top / sh, sr.right / sw, sr.bottom / sh, keyed);
  return true;
}

bool FillTarget(IDirectDrawSurface7* dst, const RECT& r, DWORD argb) {
  if (!BindTarget(dst)) return false;
  float c[4];
  ColorOf(argb, c);
  // glClear obeys the scissor and the colour mask, so the one limits the fill to the rectangle and
  // the other must let all four channels through.
  glEnable(GL_SCISSOR_TEST);
  glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(c[0], c[1], c[2], c[3]);
  glClear(GL_COLOR_BUFFER_BIT);
  // The scissor, colour mask and target were changed behind the device's back, so the next draw
  // sends its whole state.
  if (g_device) g_device->dirty = kDirtyAll;
  return true;
}

}  // namespace plat::gl
