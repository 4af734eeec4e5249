// Presenting the back surface on the window through the gamma lookup, and
// reading pictures back for screenshots and tests.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/window/window.h"
#include "platform/graphics/ddraw.h"
#include "platform/graphics/glbridge.h"
#include "platform/graphics/glinternal.h"
#include "platform/graphics/glreuse.h"
#include "platform/window/video.h"

namespace plat::gldev {

void SetPlainQuadState(GLuint texture, DWORD tw, DWORD th, bool alphaTest) {
  glViewport(0, 0, static_cast<GLsizei>(tw), static_cast<GLsizei>(th));
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  glDisable(GL_FOG);
  glDisable(GL_COLOR_SUM);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  if (alphaTest) {
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
  } else {
    glDisable(GL_ALPHA_TEST);
  }
  for (int s = 1; s < 8; ++s) glf.ActiveTexture(GL_TEXTURE0 + s), glDisable(GL_TEXTURE_2D);
  glf.ActiveTexture(GL_TEXTURE0);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  glf.BindSampler(0, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, tw, 0, th, -1, 1);  // rows from the top: GL row 0 is the top row
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glColor4f(1, 1, 1, 1);
}

void DrawPlainQuad(GLuint texture, DWORD tw, DWORD th, const RECT& dr, float u0, float v0, float u1, float v1,
                   bool alphaTest) {
  SetPlainQuadState(texture, tw, th, alphaTest);
  glBegin(GL_TRIANGLE_STRIP);
  glTexCoord2f(u0, v0), glVertex2f(dr.left, dr.top);
  glTexCoord2f(u1, v0), glVertex2f(dr.right, dr.top);
  glTexCoord2f(u0, v1), glVertex2f(dr.left, dr.bottom);
  glTexCoord2f(u1, v1), glVertex2f(dr.right, dr.bottom);
  glEnd();
  if (g_device) g_device->dirty = kDirtyAll;
}

}  // namespace plat::gldev

using namespace plat::gldev;

namespace plat {
namespace gl {

namespace {

// True while the lookup maps every value onto itself (brightness and
// contrast in the middle, as the settings start): the present pass is then a
// plain copy and needs no shader.
bool g_rampIdentity = true;
// Moves with every new ramp: a window drawn through another ramp is drawn
// again whole.
unsigned g_rampSerial = 0;
FrameDrawn g_lastDrawn = FrameDrawn::kWhole;

bool IsIdentity(const DDGAMMARAMP& r) {
  for (int i = 0; i < 256; ++i)
    if ((r.red[i] >> 8) != i || (r.green[i] >> 8) != i || (r.blue[i] >> 8) != i) return false;
  return true;
}

// The lookup's program, built on its first use: most runs never leave the
// identity ramp and need not compile it.
GLuint LookupProgram() {
  if (g_objs.programTried) return g_objs.program;
  g_objs.programTried = true;
  const char* vs = "#version 120\nvoid main(){gl_TexCoord[0]=gl_MultiTexCoord0;gl_Position=gl_Vertex;}\n";
  const char* fs =
      "#version 120\nuniform sampler2D src;uniform sampler2D lut;\n"
      "void main(){vec3 c=texture2D(src,gl_TexCoord[0].xy).rgb;vec3 t=(floor(c*255.0+0.5)+0.5)/256.0;\n"
      "gl_FragColor=vec4(texture2D(lut,vec2(t.r,0.5)).r,texture2D(lut,vec2(t.g,0.5)).g,"
      "texture2D(lut,vec2(t.b,0.5)).b,1.0);}\n";
  GLuint v = glf.CreateShader(GL_VERTEX_SHADER), f = glf.CreateShader(GL_FRAGMENT_SHADER);
  glf.ShaderSource(v, 1, &vs, nullptr);
  glf.ShaderSource(f, 1, &fs, nullptr);
  glf.CompileShader(v);
  glf.CompileShader(f);
  GLuint program = glf.CreateProgram();
  glf.AttachShader(program, v);
  glf.AttachShader(program, f);
  glf.LinkProgram(program);
  glf.DeleteShader(v);
  glf.DeleteShader(f);
  GLint ok = 0;
  glf.GetProgramiv(program, GL_LINK_STATUS, &ok);
  g_objs.program = ok ? program : 0;
  return g_objs.program;
}

// The back surface through the lookup into the presented picture (bound).
void DrawThroughLookup(IDirectDrawSurface7* back, GLuint program) {
  DWORD w = back->width, h = back->height;
  if (g_rampChanged) {
    // Each ramp's top byte, as the display used it.
    BYTE lut[256 * 4];
    for (int i = 0; i < 256; ++i) {
      lut[i * 4 + 0] = static_cast<BYTE>(g_ramp.red[i] >> 8);
      lut[i * 4 + 1] = static_cast<BYTE>(g_ramp.green[i] >> 8);
      lut[i * 4 + 2] = static_cast<BYTE>(g_ramp.blue[i] >> 8);
      lut[i * 4 + 3] = 255;
    }
    glBindTexture(GL_TEXTURE_2D, g_objs.lut);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, lut);
    g_rampChanged = false;
  }
  SetPlainQuadState(back->gl.texture, w, h, false);
  glf.UseProgram(program);
  glf.Uniform1i(glf.GetUniformLocation(program, "src"), 0);
  glf.Uniform1i(glf.GetUniformLocation(program, "lut"), 1);
  glf.ActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, g_objs.lut);
  glf.BindSampler(1, 0);
  glf.ActiveTexture(GL_TEXTURE0);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glBegin(GL_TRIANGLE_STRIP);
  glTexCoord2f(0, 0), glVertex2f(-1, -1);
  glTexCoord2f(1, 0), glVertex2f(1, -1);
  glTexCoord2f(0, 1), glVertex2f(-1, 1);
  glTexCoord2f(1, 1), glVertex2f(1, 1);
  glEnd();
  glf.UseProgram(0);
}

// True when the window's back buffer keeps its picture across a swap, so
// that a part of it can be drawn again: Mesa's software rasterizers copy
// the back buffer to the window and keep it. Other drivers may hand out
// another buffer at each swap; the window is then always drawn whole.
bool SwapKeepsBackBuffer() {
  if (g_objs.keepsBack < 0) {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    g_objs.keepsBack = renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe")) ? 1 : 0;
  }
  return g_objs.keepsBack == 1;
}

// The window rectangle (GL's rows from the bottom) that the picture's
// rectangle r reaches when the picture is drawn into `fit` of a window wh
// rows high, with a pixel more on each side for the filtering.
void WindowScissor(const RECT& r, const RECT& fit, DWORD w, DWORD h, int wh) {
  const double sx = static_cast<double>(fit.right - fit.left) / w, sy = static_cast<double>(fit.bottom - fit.top) / h;
  const int x0 = fit.left + static_cast<int>(std::floor(r.left * sx)) - 2;
  const int x1 = fit.left + static_cast<int>(std::ceil(r.right * sx)) + 2;
  const int y0 = fit.top + static_cast<int>(std::floor(r.top * sy)) - 2;
  const int y1 = fit.top + static_cast<int>(std::ceil(r.bottom * sy)) + 2;
  glEnable(GL_SCISSOR_TEST);
  glScissor(x0, wh - y1, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
}

// True when the back surface can be copied onto the window as it stands:
// the window's pixels have no alpha of their own (the copy then shows
// opaque, as the quad with its alpha forced to one does), and they are not
// multisampled (a copy into multisampled pixels is not allowed).
bool WindowTakesCopy() {
  if (g_objs.windowTakesCopy < 0) {
    glf.BindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint alphaBits = 0, sampleBuffers = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    g_objs.windowTakesCopy = alphaBits == 0 && sampleBuffers == 0 ? 1 : 0;
  }
  return g_objs.windowTakesCopy == 1;
}

// Shows the window's new picture and notes how it was drawn.
void FinishWindowPresent(IDirectDrawSurface7* back, int ww, int wh, GLuint program) {
  SDL_GL_SwapWindow(plat::GLContextWindow());
  g_objs.windowKept = true;
  g_objs.windowBack = back;
  g_objs.windowBackUid = back->uid;
  g_objs.windowW = ww;
  g_objs.windowH = wh;
  g_objs.windowRamp = g_rampSerial;
  g_objs.windowProgram = program;
}

bool FinishPresent() {
  glf.BindFramebuffer(GL_FRAMEBUFFER, 0);
  if (g_device) {
    g_device->dirty = kDirtyAll;
    // What the frame took to draw decides how the next one's clear is sent.
    g_device->lastFrameDraws = g_device->drawCallsSent - g_device->frameStartDraws;
    g_device->frameStartDraws = g_device->drawCallsSent;
  }
  return true;
}

}  // namespace

bool Present(IDirectDrawSurface7* back) {
  if (!back || !EnsureObjects()) return false;
  if (!Owns(back->gl) || !back->gl.framebuffer) BindTarget(back);
  DWORD w = back->width, h = back->height;
  // What the frame changed on the back surface since the last present.
  ChangedParts changed;
  const FrameOutcome outcome = TakeFrameOutcome(back, &changed);
  const bool wholeWanted = WholeFrameWanted();
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // The picture the window shows: the back surface through the lookup into
  // the presented picture; or, with the identity ramp, the back surface
  // itself, with no copy.
  GLuint shown = back->gl.texture;
  GLuint program = g_rampIdentity ? 0 : LookupProgram();
  int ww = 0, wh = 0;
  plat::GetWindowDrawableSize(plat::GLContextWindow(), &ww, &wh);
  // The window still shows the last picture of this back surface, drawn the
  // same way: what did not change on the surface needs no drawing.
  const bool windowKept = !wholeWanted && g_objs.windowKept && g_objs.windowBack == back &&
                          g_objs.windowBackUid == back->uid && g_objs.windowW == ww && g_objs.windowH == wh &&
                          g_objs.windowRamp == g_rampSerial && g_objs.windowProgram == program;
  if (outcome == FrameOutcome::kSame && windowKept) {
    g_lastDrawn = FrameDrawn::kNone;
    return true;
  }
  const bool part = outcome == FrameOutcome::kPart && windowKept && !program && SwapKeepsBackBuffer();
  g_lastDrawn = outcome == FrameOutcome::kPart ? FrameDrawn::kPart : FrameDrawn::kWhole;
  if (program) {
    if (!g_objs.presented || g_objs.presentedW != w || g_objs.presentedH != h) {
      // No alpha: the picture on the window is opaque whatever the back
      // surface's alpha holds.
      if (!g_objs.presented) glGenTextures(1, &g_objs.presented);
      glBindTexture(GL_TEXTURE_2D, g_objs.presented);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, static_cast<GLsizei>(w), static_cast<GLsizei>(h), 0, GL_RGB,
                   GL_UNSIGNED_BYTE, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
      if (!g_objs.presentedFbo) glf.GenFramebuffers(1, &g_objs.presentedFbo);
      glf.BindFramebuffer(GL_FRAMEBUFFER, g_objs.presentedFbo);
      glf.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g_objs.presented, 0);
      g_objs.presentedW = w;
      g_objs.presentedH = h;
    }
    glf.BindFramebuffer(GL_FRAMEBUFFER, g_objs.presentedFbo);
    DrawThroughLookup(back, program);
    shown = g_objs.presented;
    g_objs.pictureOnBack = nullptr;
  } else {
    g_objs.pictureOnBack = back;
    g_objs.pictureWrites = back->gl.writes;
  }
  g_objs.hasPicture = true;
  g_objs.windowKept = false;
  // Onto the window: scaled to fit, keeping the aspect, top row up.
  if (ww > 0 && wh > 0) {
    glf.BindFramebuffer(GL_FRAMEBUFFER, 0);
    // The same rectangle maps the cursor back onto the picture.
    RECT fit = plat::FitPicture(ww, wh, static_cast<int>(w), static_cast<int>(h));
    int dw = fit.right - fit.left, dh = fit.bottom - fit.top;
    if ((dw != ww || dh != wh) && !part) {
      // Black bars beside or above the picture.
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    if (!program && dw == ww && dh == wh && dw == static_cast<int>(w) && dh == static_cast<int>(h) && WindowTakesCopy()) {
      // The window is the picture's size and shows it unchanged: a copy
      // pixel for pixel, rows turned over (picture rows run from the top,
      // the window's GL rows from the bottom), of the changed parts only
      // when the window kept the rest. The driver's own copy needs none of
      // the quad's texturing state and costs the software rasterizer less.
      glf.BindFramebuffer(GL_READ_FRAMEBUFFER, back->gl.framebuffer);
      const LONG pw = static_cast<LONG>(w), ph = static_cast<LONG>(h);
      for (int k = 0; k < (part ? changed.count : 1); ++k) {
        RECT r = part ? changed.rects[k] : RECT{0, 0, pw, ph};
        r.left = std::max<LONG>(r.left, 0), r.top = std::max<LONG>(r.top, 0);
        r.right = std::min(r.right, pw), r.bottom = std::min(r.bottom, ph);
        if (r.right <= r.left || r.bottom <= r.top) continue;
        glf.BlitFramebuffer(r.left, r.top, r.right, r.bottom, r.left, wh - r.top, r.right, wh - r.bottom,
                            GL_COLOR_BUFFER_BIT, GL_NEAREST);
      }
      glf.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
      FinishWindowPresent(back, ww, wh, program);
      return FinishPresent();
    }
    // A textured quad rather than a scaled framebuffer blit: the same
    // picture, and the software rasterizer draws it at a fraction of the cost.
    SetPlainQuadState(shown, static_cast<DWORD>(ww), static_cast<DWORD>(wh), false);
    GLint filter = (dw == static_cast<int>(w) && dh == static_cast<int>(h)) ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The window gets an opaque picture whatever alpha the back surface holds.
    if (shown == back->gl.texture) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, ww, wh, 0, -1, 1);  // window rows from the top
    // Drawn in part: the quad once for each changed part, inside it.
    for (int k = 0; k < (part ? changed.count : 1); ++k) {
      if (part) WindowScissor(changed.rects[k], fit, w, h, wh);
      glBegin(GL_TRIANGLE_STRIP);
      glTexCoord2f(0, 0), glVertex2f(static_cast<float>(fit.left), static_cast<float>(fit.top));
      glTexCoord2f(1, 0), glVertex2f(static_cast<float>(fit.right), static_cast<float>(fit.top));
      glTexCoord2f(0, 1), glVertex2f(static_cast<float>(fit.left), static_cast<float>(fit.bottom));
      glTexCoord2f(1, 1), glVertex2f(static_cast<float>(fit.right), static_cast<float>(fit.bottom));
      glEnd();
    }
    glDisable(GL_SCISSOR_TEST);
    if (shown == back->gl.texture) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ALPHA);
    FinishWindowPresent(back, ww, wh, program);
  }
  return FinishPresent();
}

void SetGammaRamp(const DDGAMMARAMP& ramp) {
  ++g_rampSerial;
  g_ramp = ramp;
  g_rampChanged = true;
  g_rampIdentity = IsIdentity(ramp);
}

void GetGammaRamp(DDGAMMARAMP& ramp) { ramp = g_ramp; }

}  // namespace gl

bool ReadBackSurface(IDirectDrawSurface7* s, Image& out) {
  if (!s) return false;
  gl::FinishDraws();
  if (s->gl.gpuOwned) {
    out.width = static_cast<int>(s->width);
    out.height = static_cast<int>(s->height);
    if (!ReadPixelsOf(s, out.pixels)) {
      // Never drawn into: black.
      out.pixels.assign(static_cast<std::size_t>(s->width) * s->height, 0);
    }
    return true;
  }
  if (s->memory.empty()) return false;
  out.width = static_cast<int>(s->width);
  out.height = static_cast<int>(s->height);
  out.pixels.resize(static_cast<std::size_t>(s->width) * s->height);
  DWORD bytes = BytesPerPixel(s->format);
  for (DWORD y = 0; y < s->height; ++y)
    for (DWORD x = 0; x < s->width; ++x)
      out.pixels[static_cast<std::size_t>(y) * s->width + x] =
          PixelToARGB(s->format, ReadPixel(s->memory.data() + static_cast<std::size_t>(y) * s->pitch, x, bytes));
  return true;
}

FrameDrawn LastFrameDrawn() { return gl::g_lastDrawn; }

bool ReadBackWindow(Image& out) {
  gl::FinishDraws();
  if (!HasGLContext() || g_objs.serial != GLContextSerial() || !g_objs.windowKept || !gl::SwapKeepsBackBuffer())
    return false;
  int ww = 0, wh = 0;
  plat::GetWindowDrawableSize(plat::GLContextWindow(), &ww, &wh);
  if (ww <= 0 || wh <= 0) return false;
  std::vector<std::uint32_t> rows(static_cast<std::size_t>(ww) * wh);
  glf.BindFramebuffer(GL_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, ww, wh, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
  if (g_device) g_device->dirty |= kDirtyTarget;
  out.width = ww;
  out.height = wh;
  out.pixels.resize(rows.size());
  // GL's rows run from the bottom.
  for (int y = 0; y < wh; ++y)
    for (int x = 0; x < ww; ++x)
      out.pixels[static_cast<std::size_t>(y) * ww + x] =
          rows[static_cast<std::size_t>(wh - 1 - y) * ww + x] | 0xFF000000u;
  return true;
}

bool ReadBackPresented(Image& out) {
  gl::FinishDraws();
  if (!g_objs.hasPicture || g_objs.serial != GLContextSerial() || !HasGLContext()) return false;
  if (IDirectDrawSurface7* back = g_objs.pictureOnBack) {
    // Shown straight from the back surface: there while nothing was drawn
    // into it since, and opaque as the window shows it.
    std::vector<std::uint32_t> pixels;
    if (!Owns(back->gl) || back->gl.writes != g_objs.pictureWrites || !ReadPixelsOf(back, pixels)) return false;
    out.width = static_cast<int>(back->width);
    out.height = static_cast<int>(back->height);
    out.pixels.resize(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) out.pixels[i] = pixels[i] | 0xFF000000u;
    return true;
  }
  out.width = static_cast<int>(g_objs.presentedW);
  out.height = static_cast<int>(g_objs.presentedH);
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  glf.BindFramebuffer(GL_FRAMEBUFFER, g_objs.presentedFbo);
  glReadPixels(0, 0, out.width, out.height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, out.pixels.data());
  if (g_device) g_device->dirty |= kDirtyTarget;
  return true;
}

}  // namespace plat
