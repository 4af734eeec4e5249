// The Direct3D object and device creation over OpenGL; the entry points and
// objects every part of the device shares.
#include <SDL2/SDL.h>
#include <malloc.h>

#include <algorithm>
#include <cstring>

#include "platform/graphics/d3dconst.h"
#include "platform/graphics/d3dguids.h"
#include "platform/graphics/ddraw.h"
#include "platform/graphics/devicecaps.h"
#include "platform/graphics/glinternal.h"
#include "platform/graphics/glrecord.h"
#include "platform/window/video.h"

namespace plat::gldev {

GLFuncs glf;

namespace {
template <typename T>
void Load(T& f, const char* name) {
  f = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
}
}  // namespace

// Needs a current context, since the entry points and the subpixel query are taken from it. The
// table is loaded once per context serial; a new serial clears it first, so no pointer from an
// earlier context survives.
bool LoadGL() {
  if (glf.serial == plat::GLContextSerial()) return glf.GenFramebuffers != nullptr;
  glf = GLFuncs{};
  glf.serial = plat::GLContextSerial();
  Load(glf.GenFramebuffers, "glGenFramebuffers");
  Load(glf.BindFramebuffer, "glBindFramebuffer");
  Load(glf.FramebufferTexture2D, "glFramebufferTexture2D");
  Load(glf.FramebufferRenderbuffer, "glFramebufferRenderbuffer");
  Load(glf.CheckFramebufferStatus, "glCheckFramebufferStatus");
  Load(glf.DeleteFramebuffers, "glDeleteFramebuffers");
  Load(glf.GenRenderbuffers, "glGenRenderbuffers");
  Load(glf.BindRenderbuffer, "glBindRenderbuffer");
  Load(glf.RenderbufferStorage, "glRenderbufferStorage");
  Load(glf.DeleteRenderbuffers, "glDeleteRenderbuffers");
  Load(glf.BlitFramebuffer, "glBlitFramebuffer");
  Load(glf.ActiveTexture, "glActiveTexture");
  Load(glf.ClientActiveTexture, "glClientActiveTexture");
  Load(glf.SecondaryColorPointer, "glSecondaryColorPointer");
  Load(glf.FogCoordPointer, "glFogCoordPointer");
  Load(glf.GenSamplers, "glGenSamplers");
  Load(glf.BindSampler, "glBindSampler");
  Load(glf.SamplerParameteri, "glSamplerParameteri");
  Load(glf.SamplerParameterf, "glSamplerParameterf");
  Load(glf.SamplerParameterfv, "glSamplerParameterfv");
  Load(glf.ProvokingVertex, "glProvokingVertex");
  Load(glf.CreateShader, "glCreateShader");
  Load(glf.ShaderSource, "glShaderSource");
  Load(glf.CompileShader, "glCompileShader");
  Load(glf.CreateProgram, "glCreateProgram");
  Load(glf.AttachShader, "glAttachShader");
  Load(glf.LinkProgram, "glLinkProgram");
  Load(glf.UseProgram, "glUseProgram");
  Load(glf.GetUniformLocation, "glGetUniformLocation");
  Load(glf.Uniform1i, "glUniform1i");
  Load(glf.DeleteShader, "glDeleteShader");
  Load(glf.GetProgramiv, "glGetProgramiv");
  GLint bits = 0;
  glGetIntegerv(GL_SUBPIXEL_BITS, &bits);
  glf.subpixelBits = bits > 0 ? static_cast<int>(bits) : 4;  // 4 at the least, says GL
  // Only these few entry points are tested here. An optional one such as ProvokingVertex may be
  // null and has to be checked where it is called.
  return glf.GenFramebuffers && glf.BlitFramebuffer && glf.ActiveTexture && glf.GenSamplers && glf.CreateProgram;
}

IDirect3DDevice7* g_device = nullptr;
PresentObjects g_objs;
// Starts as a straight ramp of 16-bit entries: entry 128 is 32768 and entry 255 is 65280, which
// still fits a WORD.
DDGAMMARAMP g_ramp = [] {
  DDGAMMARAMP r{};
  for (int i = 0; i < 256; ++i) r.red[i] = r.green[i] = r.blue[i] = static_cast<WORD>(i * 256);
  return r;
}();
bool g_rampChanged = true;

// Reinterprets the bits instead of converting the number: 0x3F800000 gives 1.0f. The memcpy avoids
// the undefined behaviour of reading a DWORD through a float pointer.
float AsFloat(DWORD v) {
  float f;
  std::memcpy(&f, &v, sizeof f);
  return f;
}

// Turns 0xAARRGGBB into red, green, blue, alpha order, as GL takes it: 0x80FF0000 becomes 1, 0, 0
// and about 0.502.
void ColorOf(DWORD c, float out[4]) {
  out[0] = ((c >> 16) & 0xFF) / 255.0f;
  out[1] = ((c >> 8) & 0xFF) / 255.0f;
  out[2] = (c & 0xFF) / 255.0f;
  out[3] = (c >> 24) / 255.0f;
}

// With row vectors the product applies a first and then b. The matrices are walked as 16
// consecutive floats, row by row from _11, so D3DMATRIX must keep that layout. The result is built
// in a local, so it may be assigned back to either operand.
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

// Cheap to call again: once the objects exist for the current context serial it returns at once.
// After a context change the old object names are dropped without being deleted, because they mean
// nothing in the new context.
bool EnsureObjects() {
  if (!plat::HasGLContext() || !LoadGL()) return false;
  if (g_objs.serial == plat::GLContextSerial()) return true;
  g_objs = PresentObjects{};
  g_objs.serial = plat::GLContextSerial();
  // The lookup texture made below gets its parameters but no image, so the ramp has to count as
  // changed for the new context.
  g_rampChanged = true;
  // A white texel stands in for a stage without a texture.
  glGenTextures(1, &g_objs.white);
  glBindTexture(GL_TEXTURE_2D, g_objs.white);
  const BYTE white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter expects mipmaps; limiting the texture to level 0 makes this
  // single level complete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glf.GenSamplers(8, g_objs.samplers);
  // The present pass's gamma lookup (its program is built when needed).
  glGenTextures(1, &g_objs.lut);
  glBindTexture(GL_TEXTURE_2D, g_objs.lut);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  // GL takes a flat-shaded primitive's colour from its last vertex by default, while Direct3D
  // takes it from the first.
  if (glf.ProvokingVertex) glf.ProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
  // GL assumes rows padded to 4 bytes by default. Three 16-bit pixels make a 6-byte row, which GL
  // would step over as 8, so tightly packed rows need an alignment of 1.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // A new context starts with GL's default state, so a device that outlived the old one must send
  // everything again.
  if (g_device) g_device->dirty = kDirtyAll;
  return true;
}

}  // namespace plat::gldev

using namespace plat::gldev;

// Draws still held are discarded, not sent, before the texture and target references are given up.
// Clearing g_device is what lets CreateDevice succeed again.
IDirect3DDevice7::~IDirect3DDevice7() {
  DiscardDraws(this);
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

// Works on a copy of the list, so a callback may alter the format it is given or install other
// lists without disturbing the loop. A cancel ends the enumeration early but still returns D3D_OK.
HRESULT IDirect3DDevice7::EnumTextureFormats(EnumPixelFormatsCallback cb, void* ctx) {
  if (!cb) return D3DERR_INVALIDCALL;
  std::vector<DDPIXELFORMAT> formats = plat::GetDeviceLists().textureFormats;
  for (auto& f : formats)
    if (cb(&f, ctx) == D3DENUMRET_CANCEL) break;
  return D3D_OK;
}

// ---- Direct3D object ------------------------------------------------------------------

namespace plat {
// No reference is taken on dd here, and CreateDevice reads its window, so dd must still be alive
// at that point.
IDirect3D7* NewDirect3D(IDirectDraw7* dd) {
  auto* d = new IDirect3D7();
  d->dd = dd;
  return d;
}
}  // namespace plat

HRESULT IDirect3D7::EnumDevices(EnumDevicesCallback cb, void* ctx) {
  if (!cb) return D3DERR_INVALIDCALL;
  // The copy also gives the callback writable strings, as its char* parameters require, without
  // exposing the shared lists.
  std::vector<plat::DeviceInfo> devices = plat::GetDeviceLists().devices;
  for (auto& d : devices) {
    if (cb(d.description.data(), d.name.data(), &d.desc, ctx) == D3DENUMRET_CANCEL) break;
  }
  return D3D_OK;
}

// The device GUID is ignored: the same depth formats are reported whichever device is asked about.
HRESULT IDirect3D7::EnumZBufferFormats(const GUID&, EnumPixelFormatsCallback cb, void* ctx) {
  if (!cb) return D3DERR_INVALIDCALL;
  std::vector<DDPIXELFORMAT> formats = plat::GetDeviceLists().depthFormats;
  for (auto& f : formats)
    if (cb(&f, ctx) == D3DENUMRET_CANCEL) break;
  return D3D_OK;
}

// Only one device can exist at a time, so a second call fails until the first device is destroyed.
// Once the arguments pass the null check, *out is null on every failure.
HRESULT IDirect3D7::CreateDevice(const GUID& guid, IDirectDrawSurface7* target, IDirect3DDevice7** out) {
  if (!out || !target) return D3DERR_INVALIDCALL;
  *out = nullptr;
  const plat::DeviceInfo* info = nullptr;
  for (auto& d : plat::GetDeviceLists().devices)
    if (d.desc.deviceGUID == guid) info = &d;
  if (!info || g_device) return D3DERR_INVALIDCALL;
  HWND window = dd ? dd->window : nullptr;
  // The context must be current before EnsureObjects loads entry points and before the
  // texture-unit query below.
  if (!plat::MakeGLContextCurrent(window) || !EnsureObjects()) return D3DERR_INVALIDCALL;
  // The software rasterizer allocates and frees a few megabytes of vertex
  // memory at every scene; freed memory at the top of the heap is kept for
  // the next scene instead of going back to the system and faulting in
  // again (about a millisecond a frame with a thousand small objects). Large
  // blocks come from the heap too, so they reuse what was freed.
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  auto* dev = new IDirect3DDevice7();
  dev->guid = guid;
  dev->caps = info->desc;
  // The driver can only lower the listed limits: with 8 listed and 4 units the device reports 4.
  // The preset 8 stands if the query writes nothing.
  GLint units = 8;
  glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
  dev->caps.wMaxTextureBlendStages = static_cast<WORD>(std::min<GLint>(dev->caps.wMaxTextureBlendStages, units));
  dev->caps.wMaxSimultaneousTextures = static_cast<WORD>(std::min<GLint>(dev->caps.wMaxSimultaneousTextures, units));
  // This reference is given back in the device's destructor.
  target->AddRef();
  dev->target = target;
  dev->recorded = std::make_unique<DrawList>();
  ResetStates(dev);
  // Published last, so code that goes through g_device finds a device with its target, draw list
  // and states in place.
  g_device = dev;
  *out = dev;
  return D3D_OK;
}

HRESULT IDirect3D7::EvictManagedTextures() { return D3D_OK; }

// Rejects a vertex format that yields no stride, and an empty buffer. The limit of 65535 vertices
// keeps every vertex number within a WORD index.
HRESULT IDirect3D7::CreateVertexBuffer(D3DVERTEXBUFFERDESC* d, IDirect3DVertexBuffer7** out, DWORD) {
  if (!d || !out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  FvfLayout l = ParseFvf(d->dwFVF);
  if (l.stride == 0 || d->dwNumVertices == 0 || d->dwNumVertices > 0xFFFF) return D3DERR_INVALIDCALL;
  auto* vb = new IDirect3DVertexBuffer7();
  vb->desc = *d;
  vb->stride = l.stride;
  // The size is computed as size_t so the product is not cut to a DWORD. A stride of 32 with 1000
  // vertices gives 32000 zeroed bytes.
  vb->data.assign(static_cast<std::size_t>(l.stride) * d->dwNumVertices, 0);
  *out = vb;
  return D3D_OK;
}

namespace plat {

// Null before the first CreateDevice and again once the device is destroyed; no reference is added
// for the caller.
IDirect3DDevice7* CurrentDevice() { return g_device; }

}  // namespace plat
