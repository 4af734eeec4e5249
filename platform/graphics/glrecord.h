// Draws made inside a scene are recorded and sent when something needs the
// picture (end of scene, a clear, another target, a surface read, written or
// presented). Recorded vertices are copied and put into world space at once,
// so draws that differ only in their world matrix become one GL draw:
// - draws that give the same picture in any order (depth tested with
//   less / less-or-equal, depth written, no blending) join the earlier group
//   of the same state among those recorded since the last order-bound draw;
// - every other draw joins only the group just before it, when that group
//   has the same state, so the order of the picture stays as drawn;
// - the same vertices drawn again (a material's further pass) are kept in
//   order after the draw before them.
// Lists join; strips and fans are each a group of their own. Of a filled
// triangle list only the triangles that can cover a pixel are kept, with the
// vertices they use (glreach.h). Internal to the platform layer.
#pragma once
#include <memory>
#include <vector>

#include "platform/graphics/glinternal.h"
#include "platform/graphics/glreach.h"

namespace plat::gldev {

// The device state a draw depends on besides its world matrix. Filled with
// every byte zeroed first, so two states compare byte for byte.
struct DrawState {
  IDirectDrawSurface7* textures[8];
  DWORD fvf;
  GLenum prim;
  D3DMATERIAL7 material;
  DWORD stageState[8][32];
  DWORD renderState[256];
  D3DMATRIX view, projection;
  D3DMATRIX textureMatrix[8];
  D3DVIEWPORT7 viewport;
  DWORD lightCount;
  D3DLIGHT7 lights[8];  // the enabled lights in the device's order
};

struct DrawGroup {
  DrawState state;
  // A copy of a CPU surface's rectangle into the target (held while a frame
  // is recorded): its pixels as they were when asked, drawn 1:1 at `to`.
  bool blit = false;
  bool keyed = false;
  RECT to{0, 0, 0, 0};
  std::vector<BYTE> rgba;
  bool inOrder = false;  // joins only the group just before it
  bool joinable = true;  // a list (strips and fans stand alone)
  FvfLayout layout;
  std::vector<BYTE> vertices;   // grown, never shrunk: the first vertexCount * stride bytes are used
  std::vector<GLuint> indices;  // the first indexCount are used
  DWORD vertexCount = 0;
  std::size_t indexCount = 0;
};

// A clear of the whole back surface asked at the start of a frame and not
// sent yet: it goes to the driver with the frame's draws (or not at all when
// the frame turns out the same as the one on the surface).
struct PendingClear {
  bool set = false;
  DWORD flags = 0, color = 0, stencil = 0;
  float z = 0;
  D3DVIEWPORT7 viewport{};
};

// Rectangles of the target (pixels, top row first) that a frame changed.
struct ChangedParts {
  static constexpr int kMost = 4;
  int count = 0;
  RECT rects[kMost];
};

struct DrawList {
  std::vector<std::unique_ptr<DrawGroup>> groups;  // the first `used` are recorded; the rest kept for reuse
  std::size_t used = 0;
  std::size_t openFrom = 0;  // groups from here on are all order-free
  bool flushing = false;
  PendingClear clear;
  // While set, what is sent (clears and draws) reaches only the parts of the
  // target a frame changed, one pass for each; `limit` is the pass's part.
  bool limited = false;
  ChangedParts parts;
  RECT limit{0, 0, 0, 0};
  DrawState probe;  // the state of the draw being recorded
  // The probe stays valid while the device's state serial does not move;
  // the previous draw's group then has the very same state.
  bool probeValid = false;
  unsigned probeSerial = 0;
  std::size_t lastGroup = 0;
  bool lastGroupValid = false;
  D3DMATRIX viewProjection{};     // of the probe
  D3DMATRIX absViewProjection{};  // |view| x |projection|
  // The view and projection that viewProjection was worked out from.
  D3DMATRIX viewOf{}, projectionOf{};
  bool viewProjectionValid = false;
  // Working memory of a draw being recorded.
  ReachScratch reach;
  std::vector<DWORD> order, kept;
  // The last draw's vertices and world matrix (a further pass draws them again).
  const BYTE* lastVertices = nullptr;
  DWORD lastCount = 0;
  D3DMATRIX lastWorld{};
};

// Records a draw of the device inside a scene; false when it must be sent
// now (outside a scene, or while the recorded draws are being sent).
bool RecordDraw(IDirect3DDevice7* d, GLenum prim, DWORD fvf, const FvfLayout& l, const BYTE* v, DWORD count,
                const WORD* idx, DWORD icount);
// Sends the recorded draws in their order, each group with its own state,
// then puts the device's state back as the caller left it.
void FlushDraws(IDirect3DDevice7* d);
// Records a 1:1 copy of src's rectangle sr (from its CPU memory, keyed or
// not) to dr of the device's target while a frame is held; false when it
// must be done now.
bool RecordBlt(IDirect3DDevice7* d, IDirectDrawSurface7* dst, const RECT& dr, const IDirectDrawSurface7* src,
               const RECT& sr, bool keyed);
// True when the recorded draws use the surface (as a texture or target):
// its memory must not change before they are sent.
bool DrawsUse(const IDirect3DDevice7* d, const IDirectDrawSurface7* s);
// Forgets the recorded draws and a clear not sent (the device is going away,
// or the frame is already on the target).
void DiscardDraws(IDirect3DDevice7* d);
// Sends a clear of the target (count rectangles, or the viewport `vp` when
// none), kept inside the list's limit while one is set.
void SendClear(IDirect3DDevice7* d, DWORD count, const D3DRECT* rects, DWORD flags, DWORD color, float z, DWORD stencil,
               const D3DVIEWPORT7& vp);
// Turns on GL's scissor for the target rectangle [x0, x1) x [y0, y1), cut
// to the list's limit while one is set.
void ScissorTo(IDirect3DDevice7* d, LONG x0, LONG y0, LONG x1, LONG y1);
// Points GL's arrays at the vertices and draws with the state already sent.
void SubmitArrays(IDirect3DDevice7* d, GLenum prim, const FvfLayout& l, const BYTE* v, DWORD count, const void* idx,
                  GLenum idxType, DWORD icount);
// Copies untransformed vertices with their positions (and normals, through
// the inverse transpose) moved into world space: vertices order[0..count)
// of `from`, or the first count when order is null.
void VerticesToWorld(const D3DMATRIX& world, const FvfLayout& l, const BYTE* from, const DWORD* order, BYTE* to,
                     DWORD count);

}  // namespace plat::gldev
