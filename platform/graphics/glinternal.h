// Shared by the files of the OpenGL device: GL entry points beyond 1.1, the
// state groups, the objects kept per GL context and small conversions.
// Internal to the platform layer.
#pragma once
#define GL_GLEXT_PROTOTYPES 0
#include <GL/gl.h>
#include <GL/glext.h>

#include <vector>

#include "platform/graphics/gldevice.h"
#include "platform/window/video.h"

namespace plat::gldev {

struct GLFuncs {
  unsigned serial = 0;
  int subpixelBits = 4;  // of the rasterizer's corner positions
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
extern GLFuncs glf;

// Loads the entry points for the current context; false when one is missing.
bool LoadGL();

// State groups.
enum : unsigned {
  kDirtyRaster = 1,    // depth, cull, fill, shade, blend, alpha test, bias
  kDirtyTextures = 2,  // stages, samplers, bound textures
  kDirtyXform = 4,     // matrices and viewport
  kDirtyLight = 8,     // lights, material, lighting switches
  kDirtyFog = 16,
  kDirtyTarget = 32,  // framebuffer binding
  kDirtyAll = ~0u,
};

// The device alive, if any (one at a time).
extern IDirect3DDevice7* g_device;

// Objects of the present pass and defaults, per context.
struct PresentObjects {
  unsigned serial = 0;
  GLuint program = 0;  // the gamma lookup's, 0 until needed or when it cannot be built
  bool programTried = false;
  GLuint lut = 0;
  GLuint presented = 0, presentedFbo = 0;
  DWORD presentedW = 0, presentedH = 0;
  GLuint white = 0;
  GLuint samplers[8] = {};
  bool hasPicture = false;
  // Without a gamma lookup the window is drawn straight from the back
  // surface: the last picture is then the back surface itself, as long as
  // its write count has not moved.
  IDirectDrawSurface7* pictureOnBack = nullptr;
  unsigned pictureWrites = 0;
  // The window's picture as the last present left it: of which back surface,
  // at which window size, through which ramp and lookup.
  bool windowKept = false;
  IDirectDrawSurface7* windowBack = nullptr;
  std::uint64_t windowBackUid = 0;
  int windowW = 0, windowH = 0;
  unsigned windowRamp = 0;
  GLuint windowProgram = 0;
  int keepsBack = -1;      // the swap keeps the window's back buffer: 1, 0, or -1 not known yet
  GLuint blitTexture = 0;  // a recorded copy's pixels while it is drawn
  int windowTakesCopy = -1;  // the back surface may be copied onto the window: 1, 0, or -1 not known yet
};
extern PresentObjects g_objs;
// The gamma ramp of the present pass; changed flags a new lookup upload.
extern DDGAMMARAMP g_ramp;
extern bool g_rampChanged;

float AsFloat(DWORD v);
// 0xAARRGGBB to RGBA floats.
void ColorOf(DWORD c, float out[4]);
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b);
D3DMATRIX Identity();
// Loads GL and makes the per-context objects; false without a context.
bool EnsureObjects();

// ---- textures and targets (gltexture.cpp) ----
// True when the surface's GL objects belong to the current context.
bool Owns(const plat::SurfaceGL& s);
// The GL texture of a surface chain, uploaded when its memory changed.
GLuint TextureOf(IDirectDrawSurface7* s);
// Binds a surface as the GL draw framebuffer (creating its texture and
// framebuffer object on first use).
bool BindTarget(IDirectDrawSurface7* t);
// Reads a GPU-drawn surface, 0xAARRGGBB top row first.
bool ReadPixelsOf(IDirectDrawSurface7* s, std::vector<std::uint32_t>& out);

// ---- vertices (gldraw.cpp) ----
struct FvfLayout {
  DWORD stride = 0;
  bool rhw = false;
  int normal = -1, diffuse = -1, specular = -1;
  int texCount = 0;
  int tex[8] = {};
  int texSize[8] = {};
};
FvfLayout ParseFvf(DWORD fvf);

// ---- state (glstate.cpp) ----
// Direct3D's default states after device creation.
void ResetStates(IDirect3DDevice7* d);
// Sends the state groups that changed, for a draw of the given vertex kind.
void ApplyState(IDirect3DDevice7* d, const FvfLayout& l);

// ---- present (glpresent.cpp) ----
// Sets the state of a plain textured draw into the bound framebuffer of
// tw x th pixels: no device state, the texture on stage 0, top row first.
void SetPlainQuadState(GLuint texture, DWORD tw, DWORD th, bool alphaTest);
// Draws a textured rectangle into the bound framebuffer with no device state.
void DrawPlainQuad(GLuint texture, DWORD tw, DWORD th, const RECT& dr, float u0, float v0, float u1, float v1,
                   bool alphaTest);

}  // namespace plat::gldev
