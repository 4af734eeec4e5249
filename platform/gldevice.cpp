/*
 * Runs a Direct3D 7 style device on the OpenGL fixed-function pipeline. The setters store their
 * values and mark a state group dirty. A draw then checks its input, lets ApplyState send the
 * dirty groups to GL, and points the client arrays at the caller's vertices. Surfaces carry GL
 * objects tagged with the serial of the context that made them, plus flags telling whether memory
 * or the GPU holds the newest picture. Helpers that disturb GL state mark the current device
 * dirty, so its next draw sends that state again. EnsureObjects must succeed before the loaded
 * entry points are used, and Present copies the back surface through the gamma lookup to the
 * window.
 */
#include "platform/gldevice.h"

#define GL_GLEXT_PROTOTYPES 0
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/d3dconst.h"
#include "platform/d3dguids.h"
#include "platform/ddraw.h"
#include "platform/devicecaps.h"
#include "platform/glbridge.h"
#include "platform/video.h"

// ---- GL entry points beyond 1.1 ---------------------------------------------------

namespace {

// Entry points looked up at run time. They belong to the context whose number is in serial, and a
// name the driver lacks leaves its pointer null.
struct GLFuncs {
  unsigned serial = 0;
  PFNGLGENFRAMEBUFFERSPROC GenFramebuffers;
  PFNGLBINDFRAMEBUFFERPROC BindFramebuffer;
  PFNGLFRAMEBUFFERTEXTURE2DPROC FramebufferTexture2D;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus;
  PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers;
  PFNGLGENRENDERBUFFERSPROC GenRenderbuffers;
  PFNGLBINDRENDERBUFFERPROC BindRenderbuffer;
  PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage;
  PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers;
  PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer;
  PFNGLACTIVETEXTUREPROC ActiveTexture;
  void (*ClientActiveTexture)(GLenum);
  PFNGLSECONDARYCOLORPOINTERPROC SecondaryColorPointer;
  PFNGLFOGCOORDPOINTERPROC FogCoordPointer;
  PFNGLGENSAMPLERSPROC GenSamplers;
  PFNGLBINDSAMPLERPROC BindSampler;
  PFNGLSAMPLERPARAMETERIPROC SamplerParameteri;
  PFNGLSAMPLERPARAMETERFPROC SamplerParameterf;
  PFNGLSAMPLERPARAMETERFVPROC SamplerParameterfv;
  PFNGLPROVOKINGVERTEXPROC ProvokingVertex;
  PFNGLCREATESHADERPROC CreateShader;
  PFNGLSHADERSOURCEPROC ShaderSource;
  PFNGLCOMPILESHADERPROC CompileShader;
  PFNGLCREATEPROGRAMPROC CreateProgram;
  PFNGLATTACHSHADERPROC AttachShader;
  PFNGLLINKPROGRAMPROC LinkProgram;
  PFNGLUSEPROGRAMPROC UseProgram;
  PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation;
  PFNGLUNIFORM1IPROC Uniform1i;
  PFNGLDELETESHADERPROC DeleteShader;
  PFNGLGETPROGRAMIVPROC GetProgramiv;
};
// Inside namespace plat the nested namespace gl hides this table, which is why the code there
// writes ::gl.
GLFuncs gl;

template <typename T>
void Load(T& f, const char* name) {
  // SDL looks the name up for the context that is current, so a context must be current before
  // anything is loaded.
  f = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
}

// Loads the table once per context. A changed serial wipes the old pointers first, because
// addresses obtained for one context need not be valid in another. ProvokingVertex is left out of
// the final test because EnsureObjects can do without it.
bool LoadGL() {
  if (gl.serial == plat::GLContextSerial()) return gl.GenFramebuffers != nullptr;
  gl = GLFuncs{};
  gl.serial = plat::GLContextSerial();
  Load(gl.GenFramebuffers, "glGenFramebuffers");
  Load(gl.BindFramebuffer, "glBindFramebuffer");
  Load(gl.FramebufferTexture2D, "glFramebufferTexture2D");
  Load(gl.FramebufferRenderbuffer, "glFramebufferRenderbuffer");
  Load(gl.CheckFramebufferStatus, "glCheckFramebufferStatus");
  Load(gl.DeleteFramebuffers, "glDeleteFramebuffers");
  Load(gl.GenRenderbuffers, "glGenRenderbuffers");
  Load(gl.BindRenderbuffer, "glBindRenderbuffer");
  Load(gl.RenderbufferStorage, "glRenderbufferStorage");
  Load(gl.DeleteRenderbuffers, "glDeleteRenderbuffers");
  Load(gl.BlitFramebuffer, "glBlitFramebuffer");
  Load(gl.ActiveTexture, "glActiveTexture");
  Load(gl.ClientActiveTexture, "glClientActiveTexture");
  Load(gl.SecondaryColorPointer, "glSecondaryColorPointer");
  Load(gl.FogCoordPointer, "glFogCoordPointer");
  Load(gl.GenSamplers, "glGenSamplers");
  Load(gl.BindSampler, "glBindSampler");
  Load(gl.SamplerParameteri, "glSamplerParameteri");
  Load(gl.SamplerParameterf, "glSamplerParameterf");
  Load(gl.SamplerParameterfv, "glSamplerParameterfv");
  Load(gl.ProvokingVertex, "glProvokingVertex");
  Load(gl.CreateShader, "glCreateShader");
  Load(gl.ShaderSource, "glShaderSource");
  Load(gl.CompileShader, "glCompileShader");
  Load(gl.CreateProgram, "glCreateProgram");
  Load(gl.AttachShader, "glAttachShader");
  Load(gl.LinkProgram, "glLinkProgram");
  Load(gl.UseProgram, "glUseProgram");
  Load(gl.GetUniformLocation, "glGetUniformLocation");
  Load(gl.Uniform1i, "glUniform1i");
  Load(gl.DeleteShader, "glDeleteShader");
  Load(gl.GetProgramiv, "glGetProgramiv");
  return gl.GenFramebuffers && gl.BlitFramebuffer && gl.ActiveTexture && gl.GenSamplers && gl.CreateProgram;
}

// State groups.
enum : unsigned {
  kDirtyRaster = 1,    // depth, cull, fill, shade, blend, alpha test, bias
  kDirtyTextures = 2,  // stages, samplers, bound textures
  kDirtyXform = 4,     // matrices and viewport
  kDirtyLight = 8,     // lights, material, lighting switches
  kDirtyFog = 16,
  // Handled first in ApplyState, which then adds kDirtyXform, since the pre-transformed path
  // computes its viewport and matrix from the size of the target.
  kDirtyTarget = 32,  // framebuffer binding
  kDirtyAll = ~0u,
};

// The one device that may exist at a time: CreateDevice refuses a second while this is set, and
// the destructor clears it. The surface helpers reach it to mark the GL state they changed, so
// they test it for null first.
IDirect3DDevice7* g_device = nullptr;

// Objects of the present pass and defaults, per context.
struct PresentObjects {
  // The context these names were made in. When it differs from the current serial, the names mean
  // nothing and EnsureObjects starts over.
  unsigned serial = 0;
  GLuint program = 0;
  GLuint lut = 0;
  // The last picture after the gamma step, at the size of the back surface. It outlives the buffer
  // swap, so ReadBackPresented can read it later.
  GLuint presented = 0, presentedFbo = 0;
  DWORD presentedW = 0, presentedH = 0;
  GLuint white = 0;
  // One sampler object per texture stage. Direct3D keeps filtering and addressing with the stage,
  // while GL textures carry their own, so samplers let one texture be used differently on two
  // stages.
  GLuint samplers[8] = {};
  // Set by Present. Until then the presented texture holds nothing to read back.
  bool hasPicture = false;
};
PresentObjects g_objs;
// Starts as the identity ramp: entry i holds i * 256, so its top byte is i again. Entry 200 holds
// 51200, and 51200 >> 8 is 200.
DDGAMMARAMP g_ramp = [] {
  DDGAMMARAMP r{};
  for (int i = 0; i < 256; ++i) r.red[i] = r.green[i] = r.blue[i] = static_cast<WORD>(i * 256);
  return r;
}();
// Tells Present to upload the lookup texture again. It starts true and is set with each new ramp
// and each new context.
bool g_rampChanged = true;

// Float-valued states travel through the DWORD setters as raw bits, so 0x3F800000 becomes 1.0.
// Copying the bytes avoids the undefined behaviour of reading a DWORD through a float pointer.
float AsFloat(DWORD v) {
  float f;
  std::memcpy(&f, &v, sizeof f);
  return f;
}

// Splits a colour packed as 0xAARRGGBB into floats in GL's red, green, blue, alpha order. For
// example 0x80FF0000 gives {1, 0, 0, 0.502}.
void ColorOf(DWORD c, float out[4]) {
  out[0] = ((c >> 16) & 0xFF) / 255.0f;
  out[1] = ((c >> 8) & 0xFF) / 255.0f;
  out[2] = (c & 0xFF) / 255.0f;
  out[3] = (c >> 24) / 255.0f;
}

// Product for row vectors: a is applied first, then b. The sixteen floats can go to glLoadMatrixf
// unchanged, because GL reads them by columns and multiplies column vectors, and the two
// differences cancel. The members from _11 to _44 must lie next to each other in row order.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
  const float* A = &a._11;
  const float* B = &b._11;
  D3DMATRIX r;
  float* R = &r._11;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += A[i * 4 + k] * B[k * 4 + j];
      R[i * 4 + j] = s;
    }
  return r;
}

D3DMATRIX Identity() {
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1;
  return m;
}

// Prepares the shared GL objects once per context and is the gate in front of the drawing code.
// When the context has changed, the old names are dropped without being deleted, since they
// belonged to the former context.
bool EnsureObjects() {
  if (!plat::HasGLContext() || !LoadGL()) return false;
  if (g_objs.serial == plat::GLContextSerial()) return true;
  g_objs = PresentObjects{};
  g_objs.serial = plat::GLContextSerial();
  // The new lookup texture has no contents yet, so the current ramp must be uploaded even though
  // it did not change.
  g_rampChanged = true;
  // A white texel stands in for a stage without a texture.
  glGenTextures(1, &g_objs.white);
  glBindTexture(GL_TEXTURE_2D, g_objs.white);
  const BYTE white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // With one level declared as the last, the texture is complete even under a mipmapping filter.
  // Otherwise GL would treat it as incomplete for lack of smaller levels.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  gl.GenSamplers(8, g_objs.samplers);
  // The present pass: the back surface through the gamma lookup.
  glGenTextures(1, &g_objs.lut);
  glBindTexture(GL_TEXTURE_2D, g_objs.lut);
  // Nearest filtering keeps neighbouring ramp entries from being blended into the looked-up value.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  // The vertex shader passes positions through untouched, so the quad drawn with it must already
  // be in clip space. The fragment shader rounds each channel to a whole 0..255 value and aims at
  // the middle of that texel: 200 reads the lookup at 200.5 / 256, clear of the border to its
  // neighbours.
  const char* vs = "#version 120\nvoid main(){gl_TexCoord[0]=gl_MultiTexCoord0;gl_Position=gl_Vertex;}\n";
  const char* fs =
      "#version 120\nuniform sampler2D src;uniform sampler2D lut;\n"
      "void main(){vec3 c=texture2D(src,gl_TexCoord[0].xy).rgb;vec3 t=(floor(c*255.0+0.5)+0.5)/256.0;\n"
      "gl_FragColor=vec4(texture2D(lut,vec2(t.r,0.5)).r,texture2D(lut,vec2(t.g,0.5)).g,"
      "texture2D(lut,vec2(t.b,0.5)).b,1.0);}\n";
  GLuint v = gl.CreateShader(GL_VERTEX_SHADER), f = gl.CreateShader(GL_FRAGMENT_SHADER);
  gl.ShaderSource(v, 1, &vs, nullptr);
  gl.ShaderSource(f, 1, &fs, nullptr);
  gl.CompileShader(v);
  gl.CompileShader(f);
  g_objs.program = gl.CreateProgram();
  gl.AttachShader(g_objs.program, v);
  gl.AttachShader(g_objs.program, f);
  gl.LinkProgram(g_objs.program);
  // Deleting an attached shader only marks it; GL keeps it as long as the program needs it.
  gl.DeleteShader(v);
  gl.DeleteShader(f);
  GLint ok = 0;
  gl.GetProgramiv(g_objs.program, GL_LINK_STATUS, &ok);
  // A zero program makes Present skip the lookup pass and show the plain copy.
  if (!ok) g_objs.program = 0;
  // Direct3D takes the colour of a flat-shaded triangle from its first vertex, GL by default from
  // its last. Without this call flat faces would take the colour of another corner.
  if (gl.ProvokingVertex) gl.ProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
  // Rows of pixel data are taken as tightly packed in both directions, with no padding at the row
  // ends.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // A new context knows none of the device's state, and the setup above changed the texture
  // binding, so everything must be sent again.
  if (g_device) g_device->dirty = kDirtyAll;
  return true;
}

// True when the names in s belong to the current context. A name from an earlier one could stand
// for an unrelated object now, so it must be neither used nor deleted.
bool Owns(const plat::SurfaceGL& s) { return s.serial == plat::GLContextSerial() && plat::HasGLContext(); }

// The GL texture of a surface chain, uploaded when its memory changed.
GLuint TextureOf(IDirectDrawSurface7* s) {
  // All mip levels of a chain share the texture kept in the top surface, so asking for any level
  // gives the same name.
  IDirectDrawSurface7* top = s->top;
  plat::SurfaceGL& g = top->gl;
  if (!Owns(g)) {
    // The context changed, or this is the first use. The old names are forgotten and the surface
    // is marked dirty, so the picture is uploaded again from memory. A back surface counts as
    // GPU-owned from the start, which keeps its memory from being uploaded here.
    g = plat::SurfaceGL{};
    g.serial = plat::GLContextSerial();
    g.dirty = true;
    g.gpuOwned = top->kind == plat::SurfaceKind::Back;
  }
  if (!g.texture) glGenTextures(1, &g.texture);
  // A surface the GPU has drawn into is skipped: its memory is older than its texture, and an
  // upload would wipe the rendering.
  if (g.dirty && !g.gpuOwned) {
    glBindTexture(GL_TEXTURE_2D, g.texture);
    std::vector<BYTE> rgba;
    GLint level = 0;
    for (IDirectDrawSurface7* l = top; l; l = l->nextLevel, ++level) {
      plat::SurfaceToRGBA(l, rgba);
      glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, static_cast<GLsizei>(l->width), static_cast<GLsizei>(l->height), 0,
                   GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // After the loop, level is the number of levels uploaded, so four levels give a last level of
    // 3. Without this limit a chain that stops before 1x1 would be incomplete and could not be
    // sampled with a mipmapping filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level - 1);
    g.dirty = false;
  }
  return g.texture;
}

// Gives the renderbuffer standing in for a depth surface. Its size follows the colour target that
// is passed in, and a change of size allocates new storage, which loses the old depth values.
GLuint DepthOf(IDirectDrawSurface7* z, DWORD w, DWORD h) {
  plat::SurfaceGL& g = z->gl;
  if (!Owns(g)) {
    g = plat::SurfaceGL{};
    g.serial = plat::GLContextSerial();
  }
  if (!g.depth || g.depthW != w || g.depthH != h) {
    if (!g.depth) gl.GenRenderbuffers(1, &g.depth);
    gl.BindRenderbuffer(GL_RENDERBUFFER, g.depth);
    // Up to 16 bits takes the plain 16-bit format even if the stencil flag is set. BindTarget
    // makes the same test before it attaches a stencil, and the two must agree.
    GLenum f = z->format.dwZBufferBitDepth <= 16          ? GL_DEPTH_COMPONENT16
               : (z->format.dwFlags & DDPF_STENCILBUFFER) ? GL_DEPTH24_STENCIL8
                                                          : GL_DEPTH_COMPONENT24;
    gl.RenderbufferStorage(GL_RENDERBUFFER, f, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
    g.depthW = w;
    g.depthH = h;
  }
  return g.depth;
}

// Binds a surface as the GL draw framebuffer (creating its texture and
// framebuffer object on first use).
bool BindTarget(IDirectDrawSurface7* t) {
  // Returns false for a null target, when the GL objects cannot be made, or when the finished
  // framebuffer is incomplete. On success the surface counts as GPU-owned, so its memory no longer
  // holds the newest picture until it is read back.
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
      // Null data reserves the storage and leaves its contents undefined.
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(t->width), static_cast<GLsizei>(t->height), 0,
                   GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
      if (!t->memory.empty() && !g.gpuOwned) {
        std::vector<BYTE> rgba;
        plat::SurfaceToRGBA(t, rgba);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(t->width), static_cast<GLsizei>(t->height),
                        GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
      }
    }
    gl.GenFramebuffers(1, &g.framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, g.framebuffer);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.texture, 0);
    if (t->kind == plat::SurfaceKind::Back && !g.gpuOwned) {
      // A fresh back surface starts black with alpha 0. The scissor test has to be off, because it
      // limits glClear and a rectangle left by earlier drawing would leave part of the surface
      // undefined.
      glClearColor(0, 0, 0, 0);
      glDisable(GL_SCISSOR_TEST);
      glClear(GL_COLOR_BUFFER_BIT);
    }
  }
  gl.BindFramebuffer(GL_FRAMEBUFFER, g.framebuffer);
  // The depth buffer is attached anew at each bind, as the surface may have gained, lost or
  // changed its z-buffer since. A name of 0 detaches whatever was there.
  GLuint depth = t->zbuffer ? DepthOf(t->zbuffer, t->width, t->height) : 0;
  // The depth must be more than 16 bits because DepthOf gives 16-bit surfaces a format without
  // stencil bits.
  bool stencil =
      t->zbuffer && (t->zbuffer->format.dwFlags & DDPF_STENCILBUFFER) && t->zbuffer->format.dwZBufferBitDepth > 16;
  gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil ? depth : 0);
  // From here on the texture is the newest copy. Clearing dirty along with it keeps TextureOf from
  // uploading older memory over what is about to be drawn.
  g.gpuOwned = true;
  g.dirty = false;
  // TextureOf looks at the flags of the top surface, so they must also say that the GPU holds the
  // picture.
  if (t->top != t) t->top->gl.gpuOwned = true;
  return gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Maps a comparison code to GL. The default covers D3DCMP_ALWAYS as well as unknown values, which
// then let everything pass.
GLenum CompareOf(DWORD c) {
  switch (c) {
    case D3DCMP_NEVER:
      return GL_NEVER;
    case D3DCMP_LESS:
      return GL_LESS;
    case D3DCMP_EQUAL:
      return GL_EQUAL;
    case D3DCMP_LESSEQUAL:
      return GL_LEQUAL;
    case D3DCMP_GREATER:
      return GL_GREATER;
    case D3DCMP_NOTEQUAL:
      return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL:
      return GL_GEQUAL;
    default:
      return GL_ALWAYS;
  }
}

// Maps one blend factor. The two BOTH... source modes set both factors at once and are dealt with
// in ApplyState before this is called; a value not listed gives GL_ONE.
GLenum BlendOf(DWORD b) {
  switch (b) {
    case D3DBLEND_ZERO:
      return GL_ZERO;
    case D3DBLEND_ONE:
      return GL_ONE;
    case D3DBLEND_SRCCOLOR:
      return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
      return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
      return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
      return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
      return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
      return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
      return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
      return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
      return GL_SRC_ALPHA_SATURATE;
    default:
      return GL_ONE;
  }
}

// Picks the source of a combiner argument; the mask removes the complement and replicate bits,
// which ArgOperand handles. On stage 0, GL_PREVIOUS means the primary colour, which matches
// Direct3D's rule that "current" is the diffuse colour there.
GLint ArgSource(DWORD arg) {
  switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_CURRENT:
      return GL_PREVIOUS;
    case D3DTA_TEXTURE:
      return GL_TEXTURE;
    case D3DTA_TFACTOR:
      return GL_CONSTANT;
    default:
      return GL_PRIMARY_COLOR;  // diffuse (specular is added after the stages)
  }
}

// Turns the modifier bits of an argument into a GL operand. The alpha half of a combiner accepts
// nothing but alpha operands, so it takes the first return whatever the replicate bit says.
GLint ArgOperand(DWORD arg, bool alpha) {
  bool inv = arg & D3DTA_COMPLEMENT;
  if (alpha || (arg & D3DTA_ALPHAREPLICATE)) return inv ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
  return inv ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
}

// One stage's colour or alpha half of the combiner.
void SetCombiner(bool alpha, DWORD op, DWORD a1, DWORD a2) {
  // Works on the active texture unit, so the caller must select the stage first. The two halves
  // are programmed by separate calls that differ in the GL names picked here.
  GLenum combine = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
  GLenum src[3] = {GLenum(alpha ? GL_SRC0_ALPHA : GL_SRC0_RGB), GLenum(alpha ? GL_SRC1_ALPHA : GL_SRC1_RGB),
                   GLenum(alpha ? GL_SRC2_ALPHA : GL_SRC2_RGB)};
  GLenum opnd[3] = {GLenum(alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB),
                    GLenum(alpha ? GL_OPERAND1_ALPHA : GL_OPERAND1_RGB),
                    GLenum(alpha ? GL_OPERAND2_ALPHA : GL_OPERAND2_RGB)};
  GLenum scale = alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE;
  // These starting values are the plain modulate. The default case of the switch leaves them as
  // they are, so D3DTOP_MODULATE and unlisted operations multiply the two arguments.
  GLint mode = GL_MODULATE;
  float k = 1.0f;
  // Negative means the operation has no third argument. The blend operations set it to the source
  // whose alpha mixes the other two.
  GLint third = -1;  // source of the interpolation factor
  switch (op) {
    case D3DTOP_DISABLE:
      // A disabled half hands the result of the previous stage on unchanged.
      mode = GL_REPLACE, a1 = D3DTA_CURRENT;
      break;
    case D3DTOP_SELECTARG1:
      mode = GL_REPLACE;
      break;
    case D3DTOP_SELECTARG2:
      mode = GL_REPLACE, a1 = a2;
      break;
    case D3DTOP_MODULATE2X:
      k = 2;
      break;
    case D3DTOP_MODULATE4X:
      k = 4;
      break;
    case D3DTOP_ADD:
    case D3DTOP_ADDSMOOTH:
      mode = GL_ADD;
      break;
    case D3DTOP_ADDSIGNED:
      mode = GL_ADD_SIGNED;
      break;
    case D3DTOP_ADDSIGNED2X:
      mode = GL_ADD_SIGNED, k = 2;
      break;
    case D3DTOP_SUBTRACT:
      mode = GL_SUBTRACT;
      break;
    case D3DTOP_BLENDDIFFUSEALPHA:
      // GL computes arg1 * f + arg2 * (1 - f), with f the alpha of the third source. With f =
      // 0.25, arg1 = 0.8 and arg2 = 0.4 the result is 0.2 + 0.3 = 0.5.
      mode = GL_INTERPOLATE, third = GL_PRIMARY_COLOR;
      break;
    case D3DTOP_BLENDTEXTUREALPHA:
    case D3DTOP_BLENDTEXTUREALPHAPM:
      mode = GL_INTERPOLATE, third = GL_TEXTURE;
      break;
    case D3DTOP_BLENDFACTORALPHA:
      mode = GL_INTERPOLATE, third = GL_CONSTANT;
      break;
    case D3DTOP_BLENDCURRENTALPHA:
      mode = GL_INTERPOLATE, third = GL_PREVIOUS;
      break;
    case D3DTOP_DOTPRODUCT3:
      // GL has no dot product mode for the alpha half alone, so that half multiplies instead.
      mode = alpha ? GL_MODULATE : GL_DOT3_RGB;
      break;
    default:
      break;
  }
  glTexEnvi(GL_TEXTURE_ENV, combine, mode);
  glTexEnvi(GL_TEXTURE_ENV, src[0], ArgSource(a1));
  glTexEnvi(GL_TEXTURE_ENV, opnd[0], ArgOperand(a1, alpha));
  glTexEnvi(GL_TEXTURE_ENV, src[1], ArgSource(a2));
  glTexEnvi(GL_TEXTURE_ENV, opnd[1], ArgOperand(a2, alpha));
  if (third >= 0) {
    glTexEnvi(GL_TEXTURE_ENV, src[2], third);
    // The factor is an alpha value for the colour half too, hence the alpha operand in both cases.
    glTexEnvi(GL_TEXTURE_ENV, opnd[2], GL_SRC_ALPHA);
  }
  // Sent for every operation, including those with a factor of 1, because a 2x or 4x scale from an
  // earlier setting would otherwise stay on the unit.
  glTexEnvf(GL_TEXTURE_ENV, scale, k);
}

// Byte offsets of the parts of one vertex, where -1 means the part is absent. A stride of 0 after
// parsing means the position type was not recognised, or the code described nothing, and callers
// reject it.
struct FvfLayout {
  DWORD stride = 0;
  bool rhw = false;
  int normal = -1, diffuse = -1, specular = -1;
  int texCount = 0;
  int tex[8] = {};
  int texSize[8] = {};
};

// Walks the parts in the fixed order in which Direct3D lays them out, with stride as the running
// offset. XYZ with a normal and one pair of texture coordinates gives the normal at 12, the
// texture at 24 and a stride of 32.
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
  // The reserved DWORD is not used for drawing but takes up room, so the offsets after it must
  // move on by 4.
  if (fvf & D3DFVF_RESERVED1) l.stride += 4;
  if (fvf & D3DFVF_DIFFUSE) l.diffuse = static_cast<int>(l.stride), l.stride += 4;
  if (fvf & D3DFVF_SPECULAR) l.specular = static_cast<int>(l.stride), l.stride += 4;
  l.texCount = static_cast<int>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
  if (l.texCount > 8) l.texCount = 8;
  for (int i = 0; i < l.texCount; ++i) {
    // Each texture set has a 2-bit size code from bit 16 upwards, and the codes do not run in
    // order: 0 means two floats, 1 three, 2 four and 3 one.
    static const int sizes[4] = {2, 3, 4, 1};
    l.texSize[i] = sizes[(fvf >> (16 + 2 * i)) & 3];
    l.tex[i] = static_cast<int>(l.stride);
    l.stride += 4 * l.texSize[i];
  }
  return l;
}

// Unknown types give an all-ones marker rather than 0, since 0 is GL_POINTS. Draw tests for the
// marker.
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

// Direct3D clip space (y up, z 0..w, pixel centres on whole coordinates) to
// GL clip space on a target stored top row first.
D3DMATRIX ClipToGL(float vpw, float vph) {
  // Meant to be multiplied after the projection. Depth becomes 2z - w, which takes 0..w to -w..w,
  // and y is negated because row 0 of a target is its top row. The last row shifts by w / size,
  // half a pixel, to move Direct3D's whole-number pixel centres to GL's: at a width of 640 one
  // pixel is 2/640 wide and the shift is 1/640.
  D3DMATRIX c{};
  c._11 = 1;
  c._22 = -1;
  c._33 = 2;
  c._43 = -1;
  c._44 = 1;
  c._41 = vpw > 0 ? 1.0f / vpw : 0;
  c._42 = vph > 0 ? 1.0f / vph : 0;
  return c;
}

}  // namespace

// ---- the device ------------------------------------------------------------------

namespace {

// Puts the device into its starting state. The target must be set beforehand, since the depth
// switch depends on its z-buffer and the viewport on its size.
void ResetStates(IDirect3DDevice7* d) {
  std::memset(d->renderState, 0, sizeof d->renderState);
  DWORD* rs = d->renderState;
  rs[D3DRENDERSTATE_TEXTUREPERSPECTIVE] = 1;
  rs[D3DRENDERSTATE_ZENABLE] = d->target && d->target->zbuffer ? D3DZB_TRUE : D3DZB_FALSE;
  rs[D3DRENDERSTATE_FILLMODE] = D3DFILL_SOLID;
  rs[D3DRENDERSTATE_SHADEMODE] = D3DSHADE_GOURAUD;
  rs[D3DRENDERSTATE_ZWRITEENABLE] = 1;
  rs[D3DRENDERSTATE_LASTPIXEL] = 1;
  rs[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_ONE;
  rs[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_ZERO;
  rs[D3DRENDERSTATE_CULLMODE] = D3DCULL_CCW;
  rs[D3DRENDERSTATE_ZFUNC] = D3DCMP_LESSEQUAL;
  rs[D3DRENDERSTATE_ALPHAFUNC] = D3DCMP_ALWAYS;
  // Float states are kept as raw bits, in the form AsFloat reads back.
  rs[D3DRENDERSTATE_FOGEND] = 0x3F800000;      // 1.0
  rs[D3DRENDERSTATE_FOGDENSITY] = 0x3F800000;  // 1.0
  rs[D3DRENDERSTATE_TEXTUREFACTOR] = 0xFFFFFFFF;
  rs[D3DRENDERSTATE_CLIPPING] = 1;
  rs[D3DRENDERSTATE_LIGHTING] = 1;
  rs[D3DRENDERSTATE_COLORVERTEX] = 1;
  rs[D3DRENDERSTATE_LOCALVIEWER] = 1;
  rs[D3DRENDERSTATE_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
  rs[D3DRENDERSTATE_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
  for (DWORD s = 0; s < 8; ++s) {
    DWORD* t = d->stageState[s];
    std::memset(t, 0, sizeof d->stageState[s]);
    // Stage 0 starts as texture times current colour and the others as disabled. The first
    // disabled stage ends the chain, so one texture is active until the caller turns on more.
    t[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    t[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    t[D3DTSS_COLORARG1] = t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    t[D3DTSS_COLORARG2] = t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    t[D3DTSS_TEXCOORDINDEX] = s;
    t[D3DTSS_ADDRESS] = t[D3DTSS_ADDRESSU] = t[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
    t[D3DTSS_MAGFILTER] = D3DTFG_POINT;
    t[D3DTSS_MINFILTER] = D3DTFN_POINT;
    t[D3DTSS_MIPFILTER] = D3DTFP_NONE;
    t[D3DTSS_MAXANISOTROPY] = 1;
    d->textureMatrix[s] = Identity();
  }
  d->world = d->view = d->projection = Identity();
  d->viewport = {0, 0, d->target ? d->target->width : 0, d->target ? d->target->height : 0, 0.0f, 1.0f};
  d->dirty = kDirtyAll;
}

// Texture coordinates of a stage: generated ones (camera-space position,
// normal or reflection vector) and the stage's texture transform. Direct3D
// extends passed-through pairs to (u, v, 1, 0) and takes the first COUNT
// results, divided by the last when projected; GL gets one matrix that does
// the same on its (s, t, 0, 1) or generated (x, y, z, 1).
void SetCoordinates(IDirect3DDevice7* d, int s, bool transformed) {
  // Works on the active texture unit and leaves the matrix mode at GL_MODELVIEW, on which the code
  // after it relies.
  DWORD index = d->stageState[s][D3DTSS_TEXCOORDINDEX];
  // The upper 16 bits choose a generated source, while the lower 16 name the coordinate set that
  // Draw uses. Pre-transformed vertices have no camera-space position or normal, so generation is
  // ignored for them.
  DWORD gen = transformed ? D3DTSS_TCI_PASSTHRU : (index & 0xFFFF0000u);
  static const GLenum coords[4] = {GL_S, GL_T, GL_R, GL_Q};
  static const GLenum enables[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
  if (gen == D3DTSS_TCI_PASSTHRU) {
    for (GLenum e : enables) glDisable(e);
  } else {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // GL multiplies an eye plane by the inverse of the modelview matrix at the moment it is set.
    // With the identity loaded, the unit planes stay as given and pass x, y, z and w straight
    // through.
    glLoadIdentity();  // eye planes given in view space
    for (int i = 0; i < 4; ++i) {
      GLint mode = GL_EYE_LINEAR;
      // The fourth coordinate stays eye-linear in every mode: GL has no normal or reflection
      // mapping for q, and its plane yields the constant w.
      if (i < 3 && gen == D3DTSS_TCI_CAMERASPACENORMAL) mode = GL_NORMAL_MAP;
      if (i < 3 && gen == D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR) mode = GL_REFLECTION_MAP;
      float plane[4] = {0, 0, 0, 0};
      plane[i] = 1;
      glTexGeni(coords[i], GL_TEXTURE_GEN_MODE, mode);
      glTexGenfv(coords[i], GL_EYE_PLANE, plane);
      glEnable(enables[i]);
    }
    glPopMatrix();
  }
  DWORD flags = d->stageState[s][D3DTSS_TEXTURETRANSFORMFLAGS];
  glMatrixMode(GL_TEXTURE);
  if (flags == D3DTTFF_DISABLE) {
    glLoadIdentity();
  } else {
    D3DMATRIX in{};  // GL's input to Direct3D's
    in._11 = in._22 = 1;
    if (gen == D3DTSS_TCI_PASSTHRU)
      in._43 = 1;  // (s, t, 0, 1) -> (u, v, 1, 0)
    else
      in._33 = in._44 = 1;
    D3DMATRIX out{};  // Direct3D's result to GL's (s, t, 0, q)
    DWORD count = flags & 0xFF;
    out._11 = 1;
    // With a count of 1 the second result is dropped, so t becomes 0.
    out._22 = count >= 2 ? 1.0f : 0.0f;
    bool projected = (flags & D3DTTFF_PROJECTED) && count >= 2;
    // Copies the last counted result into q, by which GL divides. With a count of 3 and a result
    // (6, 4, 2), the texture is read at (3, 2).
    if (projected) (count == 2 ? out._24 : count == 3 ? out._34 : out._44) = 1;
    D3DMATRIX m = Multiply(Multiply(in, d->textureMatrix[s]), out);
    if (!projected) {
      m._14 = m._24 = m._34 = 0;  // q stays the input's 1
      m._44 = 1;
    }
    glLoadMatrixf(&m._11);
  }
  glMatrixMode(GL_MODELVIEW);
}

// Sends the state groups that changed, for a draw of the given vertex kind.
void ApplyState(IDirect3DDevice7* d, const FvfLayout& l) {
  // Sends the dirty groups in a fixed order: the target first, then raster, textures, transforms,
  // lights and fog. The caller must have run EnsureObjects and must have a target, as its size is
  // read without a test.
  const DWORD* rs = d->renderState;
  int mode = l.rhw ? 1 : 0;
  // Pre-transformed and ordinary vertices need different matrices, lighting, fog source and
  // texture coordinates. A change of kind therefore makes those groups dirty even though no setter
  // was called.
  if (mode != d->lastMode) {
    d->dirty |= kDirtyXform | kDirtyLight | kDirtyFog | kDirtyTextures;
    d->lastMode = mode;
  }
  if (d->dirty & kDirtyTarget) {
    BindTarget(d->target);
    d->dirty |= kDirtyXform;
  }
  DWORD tw = d->target->width, th = d->target->height;
  // True when an active stage has a colour-keyed texture. It affects the alpha test, so a texture
  // change must also run the raster part; that is why both blocks test the two bits together.
  bool colorKeyed = false;
  if (d->dirty & (kDirtyRaster | kDirtyTextures)) {
    for (int s = 0; s < 8 && d->stageState[s][D3DTSS_COLOROP] != D3DTOP_DISABLE; ++s)
      if (d->textures[s] && d->textures[s]->top->hasSrcKey) colorKeyed = true;
  }
  if (d->dirty & (kDirtyRaster | kDirtyTextures)) {
    // Depth testing needs an attached depth surface, whatever the render state says.
    bool depth = rs[D3DRENDERSTATE_ZENABLE] != D3DZB_FALSE && d->target->zbuffer;
    if (depth) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(CompareOf(rs[D3DRENDERSTATE_ZFUNC]));
    } else {
      glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(rs[D3DRENDERSTATE_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    if (rs[D3DRENDERSTATE_ALPHABLENDENABLE]) {
      glEnable(GL_BLEND);
      DWORD src = rs[D3DRENDERSTATE_SRCBLEND], dst = rs[D3DRENDERSTATE_DESTBLEND];
      // These two source modes set both factors, and the destination state is ignored.
      if (src == D3DBLEND_BOTHSRCALPHA)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      else if (src == D3DBLEND_BOTHINVSRCALPHA)
        glBlendFunc(GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA);
      else
        glBlendFunc(BlendOf(src), BlendOf(dst));
    } else {
      glDisable(GL_BLEND);
    }
    // An alpha test asked for by the program wins over the colour-key test, since GL has just one
    // alpha test. A reference of 128 becomes 128 / 255, about 0.502.
    if (rs[D3DRENDERSTATE_ALPHATESTENABLE]) {
      glEnable(GL_ALPHA_TEST);
      glAlphaFunc(CompareOf(rs[D3DRENDERSTATE_ALPHAFUNC]), (rs[D3DRENDERSTATE_ALPHAREF] & 0xFF) / 255.0f);
    } else if (rs[D3DRENDERSTATE_COLORKEYENABLE] && colorKeyed) {
      // Colour-keyed texels were uploaded with alpha 0.
      glEnable(GL_ALPHA_TEST);
      glAlphaFunc(GL_GREATER, 0.0f);
    } else {
      glDisable(GL_ALPHA_TEST);
    }
    DWORD cull = rs[D3DRENDERSTATE_CULLMODE];
    if (cull == D3DCULL_NONE) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      // Targets are stored top row first, which mirrors the picture for GL: a triangle that is
      // clockwise on the Direct3D screen is counter-clockwise to GL. Counter-clockwise is
      // therefore the front, and culling Direct3D's counter-clockwise faces means culling GL's
      // back.
      glFrontFace(GL_CCW);
      glCullFace(cull == D3DCULL_CW ? GL_FRONT : GL_BACK);
    }
    DWORD fill = rs[D3DRENDERSTATE_FILLMODE];
    glPolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_POINT ? GL_POINT : fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL);
    glShadeModel(rs[D3DRENDERSTATE_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);
    if (rs[D3DRENDERSTATE_ZBIAS]) {
      glEnable(GL_POLYGON_OFFSET_FILL);
      // A larger bias has to bring a face nearer to the viewer, while GL adds its offset to the
      // depth, hence the minus sign.
      glPolygonOffset(0.0f, -static_cast<float>(rs[D3DRENDERSTATE_ZBIAS]));
    } else {
      glDisable(GL_POLYGON_OFFSET_FILL);
    }
  }
  if (d->dirty & kDirtyTextures) {
    float factor[4];
    ColorOf(rs[D3DRENDERSTATE_TEXTUREFACTOR], factor);
    // Goes false at the first disabled stage and stays false, so the later units are switched off
    // even when their own operation is set.
    bool on = true;
    for (int s = 0; s < 8; ++s) {
      const DWORD* t = d->stageState[s];
      // The texture, combiner and texture-matrix calls below act on the active unit, so it has to
      // be selected before them.
      gl.ActiveTexture(GL_TEXTURE0 + s);
      if (!on || t[D3DTSS_COLOROP] == D3DTOP_DISABLE) {
        on = false;
        glDisable(GL_TEXTURE_2D);
        continue;
      }
      glEnable(GL_TEXTURE_2D);
      // TextureOf may upload new contents here, which binds the texture on this same unit and does
      // no harm to another.
      glBindTexture(GL_TEXTURE_2D, d->textures[s] ? TextureOf(d->textures[s]) : g_objs.white);
      GLuint smp = g_objs.samplers[s];
      gl.BindSampler(s, smp);
      auto wrap = [](DWORD a) -> GLint {
        switch (a) {
          case D3DTADDRESS_MIRROR:
            return GL_MIRRORED_REPEAT;
          case D3DTADDRESS_CLAMP:
            return GL_CLAMP_TO_EDGE;
          case D3DTADDRESS_BORDER:
            return GL_CLAMP_TO_BORDER;
          default:
            return GL_REPEAT;
        }
      };
      gl.SamplerParameteri(smp, GL_TEXTURE_WRAP_S, wrap(t[D3DTSS_ADDRESSU]));
      gl.SamplerParameteri(smp, GL_TEXTURE_WRAP_T, wrap(t[D3DTSS_ADDRESSV]));
      float border[4];
      ColorOf(t[D3DTSS_BORDERCOLOR], border);
      gl.SamplerParameterfv(smp, GL_TEXTURE_BORDER_COLOR, border);
      // Any minification filter other than point counts as linear.
      bool linMin = t[D3DTSS_MINFILTER] != D3DTFN_POINT;
      GLint minf = linMin ? GL_LINEAR : GL_NEAREST;
      // Without a mip filter the plain filter chosen above stays and GL reads the base level
      // alone. Otherwise the pair of minification and mip filter picks one of GL's four combined
      // modes.
      if (t[D3DTSS_MIPFILTER] == D3DTFP_POINT) minf = linMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
      if (t[D3DTSS_MIPFILTER] == D3DTFP_LINEAR) minf = linMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
      gl.SamplerParameteri(smp, GL_TEXTURE_MIN_FILTER, minf);
      gl.SamplerParameteri(smp, GL_TEXTURE_MAG_FILTER, t[D3DTSS_MAGFILTER] == D3DTFG_POINT ? GL_NEAREST : GL_LINEAR);
      gl.SamplerParameterf(smp, GL_TEXTURE_LOD_BIAS, AsFloat(t[D3DTSS_MIPMAPLODBIAS]));
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
      glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
      SetCombiner(false, t[D3DTSS_COLOROP], t[D3DTSS_COLORARG1], t[D3DTSS_COLORARG2]);
      DWORD aop = t[D3DTSS_ALPHAOP];
      // With the alpha operation off while colour is on, the alpha of the previous stage must pass
      // through, so the first argument is selected and forced to "current".
      SetCombiner(true, aop == D3DTOP_DISABLE ? D3DTOP_SELECTARG1 : aop,
                  aop == D3DTOP_DISABLE ? D3DTA_CURRENT : t[D3DTSS_ALPHAARG1], t[D3DTSS_ALPHAARG2]);
      SetCoordinates(d, s, l.rhw);
    }
    gl.ActiveTexture(GL_TEXTURE0);
  }
  if (d->dirty & kDirtyXform) {
    if (l.rhw) {
      // The coordinates of pre-transformed vertices count from the corner of the target, so the
      // whole target is the GL viewport here. The device's viewport still clips, through the
      // scissor below.
      glViewport(0, 0, static_cast<GLsizei>(tw), static_cast<GLsizei>(th));
      glDepthRange(0.0, 1.0);
      // Screen pixels (centres on whole coordinates, y down) to GL clip space.
      D3DMATRIX o{};
      // Maps x to 2x / tw + 1 / tw - 1. At a width of 640, x = 0 lands on -1 + 1/640 and x = 639
      // on 1 - 1/640, the centres of the first and last pixel. Depth 0..1 becomes -1..1, and y is
      // not negated because row 0 is the top row.
      o._11 = 2.0f / tw;
      o._22 = 2.0f / th;
      o._33 = 2.0f;
      o._41 = 1.0f / tw - 1.0f;
      o._42 = 1.0f / th - 1.0f;
      o._43 = -1.0f;
      o._44 = 1.0f;
      glMatrixMode(GL_PROJECTION);
      glLoadMatrixf(&o._11);
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
    } else {
      const D3DVIEWPORT7& v = d->viewport;
      glViewport(static_cast<GLint>(v.dwX), static_cast<GLint>(v.dwY), static_cast<GLsizei>(v.dwWidth),
                 static_cast<GLsizei>(v.dwHeight));
      glDepthRange(v.dvMinZ, v.dvMaxZ);
      D3DMATRIX p = Multiply(d->projection, ClipToGL(static_cast<float>(v.dwWidth), static_cast<float>(v.dwHeight)));
      glMatrixMode(GL_PROJECTION);
      glLoadMatrixf(&p._11);
      glMatrixMode(GL_MODELVIEW);
      // World and view share the modelview matrix and the projection stays apart, because GL does
      // its lighting, fog depth and coordinate generation in the space between the two.
      D3DMATRIX wv = Multiply(d->world, d->view);
      glLoadMatrixf(&wv._11);
    }
    const D3DVIEWPORT7& v = d->viewport;
    // GL's viewport does not stop clears, wide lines or the pre-transformed path from drawing
    // outside it, so the scissor rectangle enforces the limit.
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(v.dwX), static_cast<GLint>(v.dwY), static_cast<GLsizei>(v.dwWidth),
              static_cast<GLsizei>(v.dwHeight));
  }
  if (d->dirty & kDirtyLight) {
    // Vertices that come already transformed are taken as already lit too.
    bool lit = !l.rhw && rs[D3DRENDERSTATE_LIGHTING];
    if (lit) {
      glEnable(GL_LIGHTING);
      float amb[4];
      ColorOf(rs[D3DRENDERSTATE_AMBIENT], amb);
      amb[3] = 1;
      glLightModelfv(GL_LIGHT_MODEL_AMBIENT, amb);
      glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, rs[D3DRENDERSTATE_LOCALVIEWER] ? 1 : 0);
      // Separate specular adds the highlight after texturing, as Direct3D does, so that a dark
      // texture does not dim it.
      glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL,
                    rs[D3DRENDERSTATE_SPECULARENABLE] ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
      const D3DMATERIAL7& m = d->material;
      glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &m.dcvDiffuse.r);
      glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &m.dcvAmbient.r);
      const float none[4] = {0, 0, 0, 1};
      glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, rs[D3DRENDERSTATE_SPECULARENABLE] ? &m.dcvSpecular.r : none);
      glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, &m.dcvEmissive.r);
      // GL refuses a shininess outside 0..128 with an error and keeps the old value, so the power
      // is clamped first.
      glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m.dvPower, 0.0f, 128.0f));
      if (rs[D3DRENDERSTATE_NORMALIZENORMALS])
        glEnable(GL_NORMALIZE);
      else
        glDisable(GL_NORMALIZE);
      // Lights are given in world space: place them with the view matrix.
      glMatrixMode(GL_MODELVIEW);
      glPushMatrix();
      // GL transforms a light's position and spot direction by the modelview matrix at the moment
      // they are set. The view matrix must stand there alone, without the world matrix, and this
      // is why SetTransform marks the lights dirty when the view changes.
      glLoadMatrixf(&d->view._11);
      int n = 0;
      for (auto& [index, slot] : d->lights) {
        // Enabled lights are packed into GL slots 0 to 7 whatever their Direct3D index. Once eight
        // are placed the remaining ones are left out.
        if (!slot.enabled || n >= 8) continue;
        GLenum li = GL_LIGHT0 + n++;
        const D3DLIGHT7& L = slot.light;
        glEnable(li);
        glLightfv(li, GL_DIFFUSE, &L.dcvDiffuse.r);
        glLightfv(li, GL_SPECULAR, &L.dcvSpecular.r);
        glLightfv(li, GL_AMBIENT, &L.dcvAmbient.r);
        if (L.dltType == D3DLIGHT_DIRECTIONAL) {
          // Direct3D gives the way the light travels, GL wants the way towards the light, so the
          // vector is negated. A direction of (0, 0, 1) becomes the position (0, 0, -1, 0), where
          // the final 0 marks a light at infinity.
          float p[4] = {-L.dvDirection.x, -L.dvDirection.y, -L.dvDirection.z, 0};
          glLightfv(li, GL_POSITION, p);
          // The slot may have held a spot light before; 180 turns the cone off.
          glLightf(li, GL_SPOT_CUTOFF, 180);
        } else {
          float p[4] = {L.dvPosition.x, L.dvPosition.y, L.dvPosition.z, 1};
          glLightfv(li, GL_POSITION, p);
          if (L.dltType == D3DLIGHT_SPOT) {
            glLightfv(li, GL_SPOT_DIRECTION, &L.dvDirection.x);
            // Direct3D stores the full cone angle in radians, GL wants half of it in degrees. A
            // cone of 1.0472 (60 degrees) gives a cutoff of 30. GL accepts 0..90 here, hence the
            // clamp.
            glLightf(li, GL_SPOT_CUTOFF, std::clamp(L.dvPhi * 0.5f * 57.29578f, 0.0f, 90.0f));
            glLightf(li, GL_SPOT_EXPONENT, std::clamp(L.dvFalloff, 0.0f, 128.0f));
          } else {
            glLightf(li, GL_SPOT_CUTOFF, 180);
          }
          glLightf(li, GL_CONSTANT_ATTENUATION, L.dvAttenuation0);
          glLightf(li, GL_LINEAR_ATTENUATION, L.dvAttenuation1);
          glLightf(li, GL_QUADRATIC_ATTENUATION, L.dvAttenuation2);
        }
      }
      // Switches off the slots that an earlier, longer list of lights may have left on.
      for (; n < 8; ++n) glDisable(GL_LIGHT0 + n);
      glPopMatrix();
    } else {
      glDisable(GL_LIGHTING);
    }
  }
  if (d->dirty & kDirtyFog) {
    DWORD table = rs[D3DRENDERSTATE_FOGTABLEMODE], vertexMode = rs[D3DRENDERSTATE_FOGVERTEXMODE];
    // Ordinary vertices need a table or vertex fog mode for fog to show. Pre-transformed ones need
    // just the enable state, since their factor can come with the vertex.
    bool fog = rs[D3DRENDERSTATE_FOGENABLE] && (table != D3DFOG_NONE || vertexMode != D3DFOG_NONE || l.rhw);
    if (fog) {
      glEnable(GL_FOG);
      float c[4];
      ColorOf(rs[D3DRENDERSTATE_FOGCOLOR], c);
      glFogfv(GL_FOG_COLOR, c);
      // Table fog takes precedence when both modes are set.
      DWORD m = table != D3DFOG_NONE ? table : vertexMode;
      if (l.rhw && table == D3DFOG_NONE) {
        // Vertex fog of transformed vertices: the specular alpha is the factor.
        glFogi(GL_FOG_MODE, GL_LINEAR);
        // Linear fog from 0 to 1 gives the factor 1 - c for the coordinate c. Draw stores c = 1 -
        // alpha / 255, so the factor comes out as alpha / 255: an alpha of 64 keeps about a
        // quarter of the pixel's own colour. The two places must change together.
        glFogf(GL_FOG_START, 0.0f);
        glFogf(GL_FOG_END, 1.0f);
      } else {
        glFogi(GL_FOG_MODE, m == D3DFOG_EXP ? GL_EXP : m == D3DFOG_EXP2 ? GL_EXP2 : GL_LINEAR);
        glFogf(GL_FOG_START, AsFloat(rs[D3DRENDERSTATE_FOGSTART]));
        glFogf(GL_FOG_END, AsFloat(rs[D3DRENDERSTATE_FOGEND]));
        glFogf(GL_FOG_DENSITY, AsFloat(rs[D3DRENDERSTATE_FOGDENSITY]));
      }
      // Pre-transformed vertices have no eye-space depth for GL to use, so Draw supplies a fog
      // coordinate per vertex.
      glFogi(GL_FOG_COORD_SRC, l.rhw ? GL_FOG_COORD : GL_FRAGMENT_DEPTH);
    } else {
      glDisable(GL_FOG);
    }
  }
  d->dirty = 0;
}

// Converted positions and fog coordinates for pre-transformed vertices. GL reads them through
// pointers during the draw call, and keeping the vectors between draws saves allocating them each
// time.
struct DrawScratch {
  std::vector<float> pos;
  std::vector<float> fog;
};
DrawScratch g_scratch;

// Points GL's arrays at the vertices and draws.
HRESULT Draw(IDirect3DDevice7* d, DWORD type, DWORD fvf, const BYTE* v, DWORD count, const WORD* idx, DWORD icount) {
  // Checks the arguments before touching GL, so a refused draw changes no state. The vertex and
  // index memory needs to last until the call returns, because GL reads client arrays during the
  // draw call.
  GLenum prim = PrimitiveOf(type);
  if (!v || prim == 0xFFFFFFFFu || !d->target) return D3DERR_INVALIDCALL;
  FvfLayout l = ParseFvf(fvf);
  if (l.stride == 0) return D3DERR_INVALIDCALL;
  // Each index is checked against the vertex count, since GL would otherwise read beyond the
  // caller's array.
  if (idx)
    for (DWORD i = 0; i < icount; ++i)
      if (idx[i] >= count) return D3DERR_INVALIDCALL;
  // An empty draw is a success with nothing to do, but it is tested after the arguments, so a bad
  // type or format still fails.
  if (count == 0 || (idx && icount == 0)) return D3D_OK;
  if (!EnsureObjects()) return D3DERR_INVALIDCALL;
  if (d->dirty & (kDirtyFog | kDirtyLight) || d->lastMode != (l.rhw ? 1 : 0)) d->dirty |= kDirtyFog;
  // A bound texture written since its upload goes up again.
  for (int s = 0; s < 8 && d->stageState[s][D3DTSS_COLOROP] != D3DTOP_DISABLE; ++s)
    if (d->textures[s] && d->textures[s]->top->gl.dirty && !d->textures[s]->top->gl.gpuOwned)
      d->dirty |= kDirtyTextures;
  ApplyState(d, l);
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
      // A zero, negative, infinite or NaN rhw cannot be inverted usefully; such vertices get w = 1
      // and are drawn without perspective.
      float w = (rhw > 1e-20f && std::isfinite(rhw)) ? 1.0f / rhw : 1.0f;
      float* o = &g_scratch.pos[static_cast<std::size_t>(i) * 4];
      // GL divides by w again, so the pixel position is unchanged while the textures are
      // interpolated in perspective. With x = 320 and rhw = 0.5, w is 2, x is sent as 640, and the
      // division restores 320.
      o[0] = p[0] * w;
      o[1] = p[1] * w;
      o[2] = p[2] * w;
      o[3] = w;
      if (fogOn) {
        if (rs[D3DRENDERSTATE_FOGTABLEMODE] == D3DFOG_NONE) {
          // Without a specular colour the alpha counts as 255, which gives a coordinate of 0 and
          // so no fog.
          DWORD spec = l.specular >= 0 ? *reinterpret_cast<const DWORD*>(v + i * l.stride + l.specular) : 0xFF000000u;
          g_scratch.fog[i] = 1.0f - (spec >> 24) / 255.0f;
        } else {
          // Table fog works from distance, and w is the view depth that the vertex carries.
          g_scratch.fog[i] = w;
        }
      }
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(4, GL_FLOAT, 0, g_scratch.pos.data());
    if (fogOn) {
      glEnableClientState(GL_FOG_COORD_ARRAY);
      gl.FogCoordPointer(GL_FLOAT, 0, g_scratch.fog.data());
    } else {
      glDisableClientState(GL_FOG_COORD_ARRAY);
    }
  } else {
    glEnableClientState(GL_VERTEX_ARRAY);
    // The position is the first part of the vertex, so it is read straight from the caller's
    // memory with the vertex stride.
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
    // With GL_BGRA as the size, GL reads the bytes as blue, green, red, alpha, the memory order of
    // a 0xAARRGGBB DWORD on a little-endian machine. No copy or swizzle is needed.
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, v + l.diffuse);
  } else {
    glDisableClientState(GL_COLOR_ARRAY);
    // Vertices without a diffuse colour are drawn as white, which leaves a modulated texture as it
    // is.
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
  // Adds the vertex specular colour after texturing. Lit vertices are left out, because there GL
  // computes the specular part itself.
  bool spec = l.specular >= 0 && rs[D3DRENDERSTATE_SPECULARENABLE] && !lit;
  if (spec) {
    glEnable(GL_COLOR_SUM);
    glEnableClientState(GL_SECONDARY_COLOR_ARRAY);
    gl.SecondaryColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, v + l.specular);
  } else {
    glDisable(GL_COLOR_SUM);
    glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
  }
  for (int s = 0; s < 8; ++s) {
    gl.ClientActiveTexture(GL_TEXTURE0 + s);
    bool on = true;
    // A stage counts when it and all stages before it are enabled, the same rule that ApplyState
    // follows for the texture units.
    for (int k = 0; k <= s; ++k) on = on && d->stageState[k][D3DTSS_COLOROP] != D3DTOP_DISABLE;
    // The low 16 bits name the coordinate set to read, so two stages may share one set of the
    // vertex.
    int set = static_cast<int>(d->stageState[s][D3DTSS_TEXCOORDINDEX] & 0xFFFF);
    if (on && set < l.texCount) {
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glTexCoordPointer(l.texSize[set], GL_FLOAT, stride, v + l.tex[set]);
    } else {
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      // A stage whose set the vertex lacks gets the constant coordinate (0, 0) instead of an
      // array.
      if (on) gl.ActiveTexture(GL_TEXTURE0 + s), glMultiTexCoord2f(GL_TEXTURE0 + s, 0, 0);
    }
    if (!on) break;
  }
  // The rest of the code expects unit 0 to be selected on both the client and the server side.
  gl.ClientActiveTexture(GL_TEXTURE0);
  gl.ActiveTexture(GL_TEXTURE0);
  if (idx)
    glDrawElements(prim, static_cast<GLsizei>(icount), GL_UNSIGNED_SHORT, idx);
  else
    glDrawArrays(prim, 0, static_cast<GLsizei>(count));
  return D3D_OK;
}

}  // namespace

// Gives back the references taken by SetTexture and on the target, then clears g_device so that
// CreateDevice can make a new device.
IDirect3DDevice7::~IDirect3DDevice7() {
  for (auto*& t : textures)
    if (t) t->Release(), t = nullptr;
  if (target) target->Release();
  if (g_device == this) g_device = nullptr;
}

HRESULT IDirect3DDevice7::GetCaps(D3DDEVICEDESC7* d) {
  if (!d) return D3DERR_INVALIDCALL;
  *d = caps;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::EnumTextureFormats(EnumPixelFormatsCallback cb, void* ctx) {
  if (!cb) return D3DERR_INVALIDCALL;
  // The callback gets writable pointers into this copy, so whatever it changes does not reach the
  // shared list.
  std::vector<DDPIXELFORMAT> formats = plat::GetDeviceLists().textureFormats;
  for (auto& f : formats)
    if (cb(&f, ctx) == D3DENUMRET_CANCEL) break;
  return D3D_OK;
}

// Scenes may not nest: a second BeginScene fails until EndScene has run.
HRESULT IDirect3DDevice7::BeginScene() {
  if (inScene) return D3DERR_INVALIDCALL;
  inScene = true;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::EndScene() {
  if (!inScene) return D3DERR_INVALIDCALL;
  inScene = false;
  // Pushes the queued commands to the driver without waiting for them to finish.
  if (plat::HasGLContext()) glFlush();
  return D3D_OK;
}

// Clears the parts named in flags within the viewport, over the given rectangles or over the whole
// of it when none are given. Asking for depth or stencil on a target that has none is ignored and
// is no error.
HRESULT IDirect3DDevice7::Clear(DWORD count, D3DRECT* rects, DWORD flags, DWORD color, float z, DWORD stencil) {
  if (!target || !EnsureObjects()) return D3DERR_INVALIDCALL;
  if (dirty & kDirtyTarget) {
    BindTarget(target);
    // Cleared by hand so that the next draw does not bind again. The transforms that normally
    // follow a new target are marked dirty at the end.
    dirty &= ~kDirtyTarget;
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
    // glClear obeys the write masks, so depth writes are turned on here even if the render state
    // has them off. The raster bit set at the end brings the state's own value back.
    glDepthMask(GL_TRUE);
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  if ((flags & D3DCLEAR_STENCIL) && target->zbuffer && (target->zbuffer->format.dwFlags & DDPF_STENCILBUFFER)) {
    glClearStencil(static_cast<GLint>(stencil));
    glStencilMask(0xFF);
    mask |= GL_STENCIL_BUFFER_BIT;
  }
  if (!mask) return D3D_OK;
  // Clears stay inside the viewport.
  LONG vx0 = static_cast<LONG>(viewport.dwX), vy0 = static_cast<LONG>(viewport.dwY);
  LONG vx1 = vx0 + static_cast<LONG>(viewport.dwWidth), vy1 = vy0 + static_cast<LONG>(viewport.dwHeight);
  glEnable(GL_SCISSOR_TEST);
  auto clearRect = [&](LONG x0, LONG y0, LONG x1, LONG y1) {
    // Cuts the rectangle to the viewport: in a viewport 640 wide, 600..700 becomes 600..640.
    // Nothing is left when the two do not meet, and GL would refuse a negative scissor size. No
    // flip is needed, as row 0 is the top row.
    x0 = std::max(x0, vx0), y0 = std::max(y0, vy0), x1 = std::min(x1, vx1), y1 = std::min(y1, vy1);
    if (x1 <= x0 || y1 <= y0) return;
    glScissor(x0, y0, x1 - x0, y1 - y0);
    glClear(mask);
  };
  if (count == 0 || !rects)
    clearRect(vx0, vy0, vx1, vy1);
  else
    for (DWORD i = 0; i < count; ++i) clearRect(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
  // The scissor rectangle and the depth mask were changed above, so the next draw must set both
  // again.
  dirty |= kDirtyRaster | kDirtyXform;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::SetTransform(DWORD type, D3DMATRIX* m) {
  if (!m) return D3DERR_INVALIDCALL;
  switch (type) {
    case D3DTRANSFORMSTATE_WORLD:
      world = *m;
      break;
    case D3DTRANSFORMSTATE_VIEW:
      // GL keeps light positions in view space, so a new view matrix means placing the lights
      // again.
      view = *m, dirty |= kDirtyLight;
      break;
    case D3DTRANSFORMSTATE_PROJECTION:
      projection = *m;
      break;
    default:
      if (type < D3DTRANSFORMSTATE_TEXTURE0 || type > D3DTRANSFORMSTATE_TEXTURE7) return D3DERR_INVALIDCALL;
      textureMatrix[type - D3DTRANSFORMSTATE_TEXTURE0] = *m;
      // Texture matrices are loaded by SetCoordinates as part of the texture group, not with the
      // transforms.
      dirty |= kDirtyTextures;
  }
  dirty |= kDirtyXform;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::GetTransform(DWORD type, D3DMATRIX* m) {
  if (!m) return D3DERR_INVALIDCALL;
  switch (type) {
    case D3DTRANSFORMSTATE_WORLD:
      *m = world;
      break;
    case D3DTRANSFORMSTATE_VIEW:
      *m = view;
      break;
    case D3DTRANSFORMSTATE_PROJECTION:
      *m = projection;
      break;
    default:
      if (type < D3DTRANSFORMSTATE_TEXTURE0 || type > D3DTRANSFORMSTATE_TEXTURE7) return D3DERR_INVALIDCALL;
      *m = textureMatrix[type - D3DTRANSFORMSTATE_TEXTURE0];
  }
  return D3D_OK;
}

HRESULT IDirect3DDevice7::SetViewport(D3DVIEWPORT7* vp) {
  if (!vp || !target) return D3DERR_INVALIDCALL;
  // The origin is tested on its own besides the sums, because DWORD sums wrap: dwX = 0xFFFFFFFF
  // with a width of 1 adds up to 0, and the test of dwX alone rejects it.
  if (vp->dwX + vp->dwWidth > target->width || vp->dwY + vp->dwHeight > target->height || vp->dwX > target->width ||
      vp->dwY > target->height)
    return D3DERR_INVALIDCALL;
  viewport = *vp;
  dirty |= kDirtyXform;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::GetViewport(D3DVIEWPORT7* vp) {
  if (!vp) return D3DERR_INVALIDCALL;
  *vp = viewport;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::SetMaterial(D3DMATERIAL7* m) {
  if (!m) return D3DERR_INVALIDCALL;
  material = *m;
  dirty |= kDirtyLight;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::GetMaterial(D3DMATERIAL7* m) {
  if (!m) return D3DERR_INVALIDCALL;
  *m = material;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::SetLight(DWORD index, D3DLIGHT7* light) {
  if (!light) return D3DERR_INVALIDCALL;
  // Makes the slot if the index is new. Only the description is replaced, so a light that was
  // already enabled stays enabled.
  lights[index].light = *light;
  dirty |= kDirtyLight;
  return D3D_OK;
}

// Fails for an index that neither SetLight nor LightEnable has created.
HRESULT IDirect3DDevice7::GetLight(DWORD index, D3DLIGHT7* light) {
  auto it = lights.find(index);
  if (!light || it == lights.end()) return D3DERR_INVALIDCALL;
  *light = it->second.light;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::LightEnable(DWORD index, BOOL enable) {
  auto it = lights.find(index);
  if (it == lights.end()) {
    // Enabling a light never set gives the default directional light.
    LightSlot s;
    s.light.dltType = D3DLIGHT_DIRECTIONAL;
    s.light.dcvDiffuse = {1, 1, 1, 0};
    s.light.dvDirection = {0, 0, 1};
    it = lights.emplace(index, s).first;
  }
  it->second.enabled = enable != 0;
  dirty |= kDirtyLight;
  return D3D_OK;
}

// Stores the value and marks the group that depends on it. States without a case of their own go
// to the raster group; some of them, such as the vertex colour switches, are read directly by
// Draw.
HRESULT IDirect3DDevice7::SetRenderState(DWORD state, DWORD value) {
  if (state >= D3DRENDERSTATE_COUNT) return D3DERR_INVALIDCALL;
  renderState[state] = value;
  switch (state) {
    case D3DRENDERSTATE_FOGENABLE:
    case D3DRENDERSTATE_FOGCOLOR:
    case D3DRENDERSTATE_FOGTABLEMODE:
    case D3DRENDERSTATE_FOGSTART:
    case D3DRENDERSTATE_FOGEND:
    case D3DRENDERSTATE_FOGDENSITY:
    case D3DRENDERSTATE_FOGVERTEXMODE:
      dirty |= kDirtyFog;
      break;
    case D3DRENDERSTATE_LIGHTING:
    case D3DRENDERSTATE_AMBIENT:
    case D3DRENDERSTATE_SPECULARENABLE:
    case D3DRENDERSTATE_LOCALVIEWER:
    case D3DRENDERSTATE_NORMALIZENORMALS:
      // Both the light group and the raster group are marked for these states.
      dirty |= kDirtyLight | kDirtyRaster;
      break;
    case D3DRENDERSTATE_TEXTUREFACTOR:
      dirty |= kDirtyTextures;
      break;
    default:
      dirty |= kDirtyRaster;
  }
  return D3D_OK;
}

HRESULT IDirect3DDevice7::GetRenderState(DWORD state, DWORD* value) {
  if (state >= D3DRENDERSTATE_COUNT || !value) return D3DERR_INVALIDCALL;
  *value = renderState[state];
  return D3D_OK;
}

HRESULT IDirect3DDevice7::SetTextureStageState(DWORD stage, DWORD type, DWORD value) {
  if (stage >= 8 || type >= D3DTSS_COUNT) return D3DERR_INVALIDCALL;
  stageState[stage][type] = value;
  // The combined address state is a shorthand: it overwrites both directions, which may then be
  // set apart again.
  if (type == D3DTSS_ADDRESS) stageState[stage][D3DTSS_ADDRESSU] = stageState[stage][D3DTSS_ADDRESSV] = value;
  // The raster group goes along because enabling or disabling a stage can change whether a
  // colour-keyed texture is in use, and with it the alpha test.
  dirty |= kDirtyTextures | kDirtyRaster;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::GetTextureStageState(DWORD stage, DWORD type, DWORD* value) {
  if (stage >= 8 || type >= D3DTSS_COUNT || !value) return D3DERR_INVALIDCALL;
  *value = stageState[stage][type];
  return D3D_OK;
}

HRESULT IDirect3DDevice7::SetTexture(DWORD stage, IDirectDrawSurface7* t) {
  if (stage >= 8) return D3DERR_INVALIDCALL;
  // Setting the same texture again does nothing, unless its memory was written since the upload
  // and it has to go up once more.
  if (t == textures[stage] && !(t && t->top->gl.dirty)) return D3D_OK;
  // The new reference is taken before the old one is given back, so setting the same surface again
  // cannot drop its last reference in between.
  if (t) t->AddRef();
  if (textures[stage]) textures[stage]->Release();
  textures[stage] = t;
  dirty |= kDirtyTextures | kDirtyRaster;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::GetTexture(DWORD stage, IDirectDrawSurface7** t) {
  if (stage >= 8 || !t) return D3DERR_INVALIDCALL;
  *t = textures[stage];
  // The caller gets a reference of its own and must release it.
  if (*t) (*t)->AddRef();
  return D3D_OK;
}

HRESULT IDirect3DDevice7::SetRenderTarget(IDirectDrawSurface7* t, DWORD) {
  // Accepts back surfaces and surfaces created with the 3D device capability.
  if (!t || !(t->kind == plat::SurfaceKind::Back || (t->caps.dwCaps & DDSCAPS_3DDEVICE))) return D3DERR_INVALIDCALL;
  t->AddRef();
  if (target) target->Release();
  target = t;
  // A new target resets the viewport to its full size, so a caller that wants a smaller one must
  // set it afterwards.
  viewport = {0, 0, t->width, t->height, 0.0f, 1.0f};
  dirty = kDirtyAll;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::GetRenderTarget(IDirectDrawSurface7** t) {
  if (!t) return D3DERR_INVALIDCALL;
  *t = target;
  if (target) target->AddRef();
  return D3D_OK;
}

HRESULT IDirect3DDevice7::DrawPrimitive(DWORD type, DWORD fvf, void* v, DWORD count, DWORD) {
  return Draw(this, type, fvf, static_cast<const BYTE*>(v), count, nullptr, 0);
}

HRESULT IDirect3DDevice7::DrawIndexedPrimitive(DWORD type, DWORD fvf, void* v, DWORD count, WORD* idx, DWORD icount,
                                               DWORD) {
  // Draw takes a null index pointer to mean a plain draw, so it has to be refused here.
  if (!idx) return D3DERR_INVALIDCALL;
  return Draw(this, type, fvf, static_cast<const BYTE*>(v), count, idx, icount);
}

HRESULT IDirect3DDevice7::DrawPrimitiveVB(DWORD type, IDirect3DVertexBuffer7* vb, DWORD start, DWORD count, DWORD) {
  // Comparing count with what is left after start avoids a sum that could overflow, and start is
  // tested first so the subtraction cannot wrap. With 100 vertices and start 90, a count of 20
  // exceeds the 10 left and is refused. A locked buffer cannot be drawn from.
  if (!vb || vb->locked || start > vb->desc.dwNumVertices || count > vb->desc.dwNumVertices - start)
    return D3DERR_INVALIDCALL;
  return Draw(this, type, vb->desc.dwFVF, vb->data.data() + static_cast<std::size_t>(start) * vb->stride, count,
              nullptr, 0);
}

HRESULT IDirect3DDevice7::DrawIndexedPrimitiveVB(DWORD type, IDirect3DVertexBuffer7* vb, DWORD start, DWORD count,
                                                 WORD* idx, DWORD icount, DWORD) {
  if (!vb || !idx || vb->locked || start > vb->desc.dwNumVertices || count > vb->desc.dwNumVertices - start)
    return D3DERR_INVALIDCALL;
  // The base pointer is moved to start, so the indices count from there and must stay below count.
  return Draw(this, type, vb->desc.dwFVF, vb->data.data() + static_cast<std::size_t>(start) * vb->stride, count, idx,
              icount);
}

// ---- vertex buffers -----------------------------------------------------------------

HRESULT IDirect3DVertexBuffer7::Lock(DWORD, void** out, DWORD* size) {
  // Hands out the whole buffer in place. A second Lock fails until Unlock, and the draw calls
  // refuse the buffer in the meantime.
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

// Sets the flag in the description and leaves the vertex data in its layout, so the drawing code
// needs no second path.
HRESULT IDirect3DVertexBuffer7::Optimize(IDirect3DDevice7*, DWORD) {
  if (locked) return D3DERR_INVALIDCALL;
  desc.dwCaps |= D3DVBCAPS_OPTIMIZED;
  return D3D_OK;
}

// ---- Direct3D object ------------------------------------------------------------------

namespace plat {
// Stores the DirectDraw pointer without taking a reference, so that object has to outlive its use
// by CreateDevice.
IDirect3D7* NewDirect3D(IDirectDraw7* dd) {
  auto* d = new IDirect3D7();
  d->dd = dd;
  return d;
}
}  // namespace plat

HRESULT IDirect3D7::EnumDevices(EnumDevicesCallback cb, void* ctx) {
  if (!cb) return D3DERR_INVALIDCALL;
  // The callback receives writable strings and a writable description, so it is given a copy of
  // the list.
  std::vector<plat::DeviceInfo> devices = plat::GetDeviceLists().devices;
  for (auto& d : devices) {
    if (cb(d.description.data(), d.name.data(), &d.desc, ctx) == D3DENUMRET_CANCEL) break;
  }
  return D3D_OK;
}

// The device GUID is ignored: the same depth formats are reported for each device.
HRESULT IDirect3D7::EnumZBufferFormats(const GUID&, EnumPixelFormatsCallback cb, void* ctx) {
  if (!cb) return D3DERR_INVALIDCALL;
  std::vector<DDPIXELFORMAT> formats = plat::GetDeviceLists().depthFormats;
  for (auto& f : formats)
    if (cb(&f, ctx) == D3DENUMRET_CANCEL) break;
  return D3D_OK;
}

HRESULT IDirect3D7::CreateDevice(const GUID& guid, IDirectDrawSurface7* target, IDirect3DDevice7** out) {
  if (!out || !target) return D3DERR_INVALIDCALL;
  *out = nullptr;
  const plat::DeviceInfo* info = nullptr;
  for (auto& d : plat::GetDeviceLists().devices)
    if (d.desc.deviceGUID == guid) info = &d;
  // Fails for an unknown GUID, and also while another device is alive.
  if (!info || g_device) return D3DERR_INVALIDCALL;
  HWND window = dd ? dd->window : nullptr;
  // The context has to be current on the window before EnsureObjects, which loads the entry points
  // and creates objects in it.
  if (!plat::MakeGLContextCurrent(window) || !EnsureObjects()) return D3DERR_INVALIDCALL;
  auto* dev = new IDirect3DDevice7();
  dev->guid = guid;
  dev->caps = info->desc;
  // Stays at 8 if the query fails and writes nothing.
  GLint units = 8;
  glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
  // Lowers the announced limit to what GL offers: 8 stages on a driver with 4 units are reported
  // as 4.
  dev->caps.wMaxTextureBlendStages = static_cast<WORD>(std::min<GLint>(dev->caps.wMaxTextureBlendStages, units));
  dev->caps.wMaxSimultaneousTextures = static_cast<WORD>(std::min<GLint>(dev->caps.wMaxSimultaneousTextures, units));
  // This reference belongs to the device, and its destructor or SetRenderTarget gives it back.
  target->AddRef();
  dev->target = target;
  // Has to come after the target is set, as the defaults are computed from it.
  ResetStates(dev);
  g_device = dev;
  *out = dev;
  return D3D_OK;
}

HRESULT IDirect3D7::CreateVertexBuffer(D3DVERTEXBUFFERDESC* d, IDirect3DVertexBuffer7** out, DWORD) {
  if (!d || !out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  FvfLayout l = ParseFvf(d->dwFVF);
  // Indices are WORDs, which limits a buffer to 65535 vertices. A format without a usable position
  // gives stride 0 and is refused as well.
  if (l.stride == 0 || d->dwNumVertices == 0 || d->dwNumVertices > 0xFFFF) return D3DERR_INVALIDCALL;
  auto* vb = new IDirect3DVertexBuffer7();
  vb->desc = *d;
  vb->stride = l.stride;
  vb->data.assign(static_cast<std::size_t>(l.stride) * d->dwNumVertices, 0);
  *out = vb;
  return D3D_OK;
}

// ---- what the surfaces ask of the device -------------------------------------------

namespace plat {

// Null while no device exists. No reference is added for the caller.
IDirect3DDevice7* CurrentDevice() { return g_device; }

namespace gl {

// Deletes the GL objects if they belong to the current context; otherwise the names are just
// forgotten. Deleting an object also unbinds it, so the device has to send its state again.
void ReleaseSurfaceObjects(IDirectDrawSurface7* s) {
  SurfaceGL& g = s->gl;
  if (Owns(g) && LoadGL()) {
    if (g.framebuffer) ::gl.DeleteFramebuffers(1, &g.framebuffer);
    if (g.texture) glDeleteTextures(1, &g.texture);
    if (g.depth) ::gl.DeleteRenderbuffers(1, &g.depth);
    if (g_device) g_device->dirty = kDirtyAll;
  }
  g = SurfaceGL{};
}

// Reads the surface into 0xAARRGGBB pixels, top row first, since targets are stored that way.
// False when the surface has no framebuffer in this context. The binding changes on the way, so
// the device must bind its target again.
static bool ReadPixelsOf(IDirectDrawSurface7* s, std::vector<std::uint32_t>& out) {
  if (!Owns(s->gl) || !s->gl.framebuffer || !EnsureObjects()) return false;
  out.resize(static_cast<std::size_t>(s->width) * s->height);
  ::gl.BindFramebuffer(GL_FRAMEBUFFER, s->gl.framebuffer);
  glReadPixels(0, 0, static_cast<GLsizei>(s->width), static_cast<GLsizei>(s->height), GL_BGRA,
               GL_UNSIGNED_INT_8_8_8_8_REV, out.data());
  if (g_device) g_device->dirty |= kDirtyTarget;
  return true;
}

bool ReadBackToMemory(IDirectDrawSurface7* s) {
  std::vector<std::uint32_t> px;
  // Makes the memory large enough before the read, so it exists, filled with zeros, even when the
  // read fails and false is returned.
  if (s->memory.size() < static_cast<std::size_t>(s->pitch) * s->height)
    s->memory.assign(static_cast<std::size_t>(s->pitch) * s->height, 0);
  if (!ReadPixelsOf(s, px)) return false;
  // Pixels come back as 32-bit ARGB and are converted one by one to the surface's own format. Rows
  // are found through the pitch, which may be larger than the width in bytes.
  DWORD bytes = BytesPerPixel(s->format);
  for (DWORD y = 0; y < s->height; ++y)
    for (DWORD x = 0; x < s->width; ++x)
      WritePixel(s->memory.data() + static_cast<std::size_t>(y) * s->pitch, x, bytes,
                 ARGBToPixel(s->format, px[static_cast<std::size_t>(y) * s->width + x]));
  return true;
}

void WriteMemoryToTarget(IDirectDrawSurface7* s) {
  if (!Owns(s->gl) || !s->gl.texture || !EnsureObjects()) {
    // With no usable texture there is nothing to update, so the memory becomes the newest copy
    // again.
    s->gl.gpuOwned = false;
    s->Touch();
    return;
  }
  std::vector<BYTE> rgba;
  bool key = s->top->hasSrcKey;
  // Keyed pixels would be converted with alpha 0. The flag is lowered for the conversion so that
  // the target gets its pixels as they are, and put back right after.
  s->top->hasSrcKey = false;
  SurfaceToRGBA(s, rgba);
  s->top->hasSrcKey = key;
  glBindTexture(GL_TEXTURE_2D, s->gl.texture);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(s->width), static_cast<GLsizei>(s->height), GL_RGBA,
                  GL_UNSIGNED_BYTE, rgba.data());
  if (g_device) g_device->dirty |= kDirtyTextures;
}

// Draws a textured rectangle into the bound framebuffer with no device state.
static void DrawPlainQuad(GLuint texture, DWORD tw, DWORD th, const RECT& dr, float u0, float v0, float u1, float v1,
                          bool alphaTest) {
  // The caller must have bound the framebuffer. Much of the GL state is set here directly, past
  // the device's stored states, so the whole device is marked dirty at the end.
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
  // Units left on by an earlier draw would add their textures to the quad.
  for (int s = 1; s < 8; ++s) ::gl.ActiveTexture(GL_TEXTURE0 + s), glDisable(GL_TEXTURE_2D);
  ::gl.ActiveTexture(GL_TEXTURE0);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  ::gl.BindSampler(0, 0);
  // With no sampler bound to the unit, the texture's own filters apply. Changing them does not
  // disturb device draws, where the stage's sampler object overrides them.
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
  glBegin(GL_TRIANGLE_STRIP);
  glTexCoord2f(u0, v0), glVertex2f(dr.left, dr.top);
  glTexCoord2f(u1, v0), glVertex2f(dr.right, dr.top);
  glTexCoord2f(u0, v1), glVertex2f(dr.left, dr.bottom);
  glTexCoord2f(u1, v1), glVertex2f(dr.right, dr.bottom);
  glEnd();
  if (g_device) g_device->dirty = kDirtyAll;
}

// Copies a rectangle by drawing it, scaled when the sizes differ. With keyed set, the alpha test
// drops the texels whose alpha is 0. False tells the caller that nothing was drawn.
bool BltToTarget(IDirectDrawSurface7* dst, const RECT& dr, IDirectDrawSurface7* src, const RECT& sr, bool keyed) {
  if (!EnsureObjects()) return false;
  GLuint tex = 0;
  // A source the GPU has drawn into is read from its texture directly, since its memory is older.
  // Any other source goes through TextureOf, which uploads it if needed.
  if (src->gl.gpuOwned && Owns(src->gl) && src->gl.texture) {
    tex = src->gl.texture;
  } else {
    src->gl.gpuOwned = false;
    tex = TextureOf(src);
  }
  // GL leaves the result undefined when a texture is read while it is being drawn into, so a copy
  // within one surface is refused.
  if (src == dst) return false;
  if (!BindTarget(dst)) return false;
  float sw = static_cast<float>(src->width), sh = static_cast<float>(src->height);
  // Pixel edges become fractions of the source size: a left edge of 64 in a surface 256 wide gives
  // 0.25.
  DrawPlainQuad(tex, dst->width, dst->height, dr, sr.left / sw, sr.top / sh, sr.right / sw, sr.bottom / sh, keyed);
  return true;
}

bool FillTarget(IDirectDrawSurface7* dst, const RECT& r, DWORD argb) {
  if (!BindTarget(dst)) return false;
  float c[4];
  ColorOf(argb, c);
  // The scissor rectangle confines the clear to r, which needs no flip as row 0 is the top row. It
  // stays set afterwards, hence the full dirty mark below.
  glEnable(GL_SCISSOR_TEST);
  glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(c[0], c[1], c[2], c[3]);
  glClear(GL_COLOR_BUFFER_BIT);
  if (g_device) g_device->dirty = kDirtyAll;
  return true;
}

// Works in three steps: a plain copy of the back surface into the presented texture, the same quad
// again through the gamma lookup, then a scaled blit to the window and the swap. The copy stays as
// the result when the program did not link.
bool Present(IDirectDrawSurface7* back) {
  if (!back || !EnsureObjects()) return false;
  // A back surface that was never bound gets its texture and framebuffer here, so there is
  // something to show.
  if (!Owns(back->gl) || !back->gl.framebuffer) BindTarget(back);
  DWORD w = back->width, h = back->height;
  // The lookup: each ramp's top byte, as the display used it.
  if (g_rampChanged) {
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
  // Storage is allocated on first use and again when the back surface changes size. The texture
  // and framebuffer names are kept.
  if (!g_objs.presented || g_objs.presentedW != w || g_objs.presentedH != h) {
    if (!g_objs.presented) glGenTextures(1, &g_objs.presented);
    glBindTexture(GL_TEXTURE_2D, g_objs.presented);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(w), static_cast<GLsizei>(h), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    if (!g_objs.presentedFbo) ::gl.GenFramebuffers(1, &g_objs.presentedFbo);
    ::gl.BindFramebuffer(GL_FRAMEBUFFER, g_objs.presentedFbo);
    ::gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g_objs.presented, 0);
    g_objs.presentedW = w;
    g_objs.presentedH = h;
  }
  ::gl.BindFramebuffer(GL_FRAMEBUFFER, g_objs.presentedFbo);
  RECT full = {0, 0, static_cast<LONG>(w), static_cast<LONG>(h)};
  DrawPlainQuad(back->gl.texture, w, h, full, 0, 0, 1, 1, false);
  if (g_objs.program) {
    // Same quad again through the lookup.
    ::gl.UseProgram(g_objs.program);
    ::gl.Uniform1i(::gl.GetUniformLocation(g_objs.program, "src"), 0);
    ::gl.Uniform1i(::gl.GetUniformLocation(g_objs.program, "lut"), 1);
    ::gl.ActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, g_objs.lut);
    ::gl.BindSampler(1, 0);
    ::gl.ActiveTexture(GL_TEXTURE0);
    // The lookup was bound on unit 1, so unit 0 again holds the picture, matching the sampler
    // numbers given to the program.
    glBindTexture(GL_TEXTURE_2D, back->gl.texture);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The vertex shader ignores the matrices, so the corners are given in clip space. Row 0 of the
    // picture stays at y = -1, which is row 0 of the presented texture.
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(0, 0), glVertex2f(-1, -1);
    glTexCoord2f(1, 0), glVertex2f(1, -1);
    glTexCoord2f(0, 1), glVertex2f(-1, 1);
    glTexCoord2f(1, 1), glVertex2f(1, 1);
    glEnd();
    ::gl.UseProgram(0);
  }
  g_objs.hasPicture = true;
  // Onto the window: scaled to fit, keeping the aspect, top row up.
  int ww = 0, wh = 0;
  plat::GetWindowDrawableSize(plat::GLContextWindow(), &ww, &wh);
  // A window with no drawable area is skipped, but the presented picture exists by now and can
  // still be read back.
  if (ww > 0 && wh > 0) {
    ::gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    ::gl.BindFramebuffer(GL_READ_FRAMEBUFFER, g_objs.presentedFbo);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    // Blackens the whole window so that the bars beside or above the picture hold no old contents.
    glClear(GL_COLOR_BUFFER_BIT);
    // The smaller ratio fits both ways. A 640x480 picture in a 1920x1080 window has ratios 3 and
    // 2.25, so it becomes 1440x1080 with a bar of 240 on each side.
    double scale = std::min(static_cast<double>(ww) / w, static_cast<double>(wh) / h);
    int dw = static_cast<int>(w * scale), dh = static_cast<int>(h * scale);
    // Centres the picture. The blit then gives its destination rows from dy + dh down to dy, which
    // turns the picture over, because the window's row 0 is at the bottom and the texture's is at
    // the top.
    int dx = (ww - dw) / 2, dy = (wh - dh) / 2;
    ::gl.BlitFramebuffer(0, 0, static_cast<GLint>(w), static_cast<GLint>(h), dx, dy + dh, dx + dw, dy,
                         GL_COLOR_BUFFER_BIT,
                         (dw == static_cast<int>(w) && dh == static_cast<int>(h)) ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(plat::GLContextWindow());
  }
  ::gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  // Bindings, matrices and switches were all changed here, so the next draw sends everything
  // again.
  if (g_device) g_device->dirty = kDirtyAll;
  return true;
}

// Stores the ramp; the lookup texture is rebuilt at the next Present, so a picture already on the
// screen does not change.
void SetGammaRamp(const DDGAMMARAMP& ramp) {
  g_ramp = ramp;
  g_rampChanged = true;
}

void GetGammaRamp(DDGAMMARAMP& ramp) { ramp = g_ramp; }

}  // namespace gl

// Gives the newest picture of a surface as ARGB, from the GPU when it owns the surface and from
// memory otherwise. The memory path needs no GL context, and a surface that has neither gives
// false.
bool ReadBackSurface(IDirectDrawSurface7* s, Image& out) {
  if (!s) return false;
  if (s->gl.gpuOwned) {
    out.width = static_cast<int>(s->width);
    out.height = static_cast<int>(s->height);
    if (!gl::ReadPixelsOf(s, out.pixels)) {
      // Never drawn into: black.
      out.pixels.assign(static_cast<std::size_t>(s->width) * s->height, 0);
    }
    return true;
  }
  if (s->memory.empty()) return false;
  out.width = static_cast<int>(s->width);
  out.height = static_cast<int>(s->height);
  out.pixels.resize(static_cast<std::size_t>(s->width) * s->height);
  // Each pixel is converted from the surface's own format. The source rows step by the pitch, the
  // output rows by the width.
  DWORD bytes = BytesPerPixel(s->format);
  for (DWORD y = 0; y < s->height; ++y)
    for (DWORD x = 0; x < s->width; ++x)
      out.pixels[static_cast<std::size_t>(y) * s->width + x] =
          PixelToARGB(s->format, ReadPixel(s->memory.data() + static_cast<std::size_t>(y) * s->pitch, x, bytes));
  return true;
}

// Reads the last presented picture after the gamma step, at the size of the back surface and not
// of the window. False before the first Present or once the context that held the picture is gone.
bool ReadBackPresented(Image& out) {
  if (!g_objs.hasPicture || g_objs.serial != GLContextSerial() || !HasGLContext()) return false;
  out.width = static_cast<int>(g_objs.presentedW);
  out.height = static_cast<int>(g_objs.presentedH);
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  ::gl.BindFramebuffer(GL_FRAMEBUFFER, g_objs.presentedFbo);
  glReadPixels(0, 0, out.width, out.height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, out.pixels.data());
  // The read bound another framebuffer, so the device must bind its target again before drawing.
  if (g_device) g_device->dirty |= kDirtyTarget;
  return true;
}

}  // namespace plat
