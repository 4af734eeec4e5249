/*
 * Turns an engine format word into a vertex layout and keeps the vertices in a Direct3D buffer or
 * a memory block. Callers make an array, lock it, reach vertices through VERTEX_ACCESS, then
 * unlock and finally release it; useBuffer records which storage was chosen.
 */
#include "Engine/object/vertexarray.h"

#include <cstring>

#include "Engine/render/device.h"
#include "platform/graphics/d3dconst.h"

bool V3DFormatToFVF(DWORD format, DWORD* fvf, DWORD* size) {
  DWORD code = 0, bytes = 0;
  if (format & V3DFMT_XYZRHW) {
    code |= D3DFVF_XYZRHW, bytes += 16;
  } else if (format & V3DFMT_XYZ) {
    code |= D3DFVF_XYZ, bytes += 12;
  } else {
    return false;
  }
  if (format & V3DFMT_RESERVED1) code |= D3DFVF_RESERVED1, bytes += 4;
  if (format & V3DFMT_NORMAL) code |= D3DFVF_NORMAL, bytes += 12;
  if (format & V3DFMT_DIFFUSE) code |= D3DFVF_DIFFUSE, bytes += 4;
  if (format & V3DFMT_SPECULAR) code |= D3DFVF_SPECULAR, bytes += 4;
  DWORD sets = (format >> V3DFMT_TEXCOUNT_SHIFT) & 7;
  code |= sets << D3DFVF_TEXCOUNT_SHIFT;
  static const DWORD kD3DSize[4] = {3, 0, 1, 2};  // k + 1 floats -> Direct3D's size code
  for (DWORD i = 0; i < sets; ++i) {
    // Two bits per set hold the float count minus one. Format 0x243 has one set with k = 1, so two
    // floats: 12 + 12 + 8 = 32 bytes.
    DWORD k = (format >> (9 + 2 * i)) & 3;
    code |= kD3DSize[k] << (16 + 2 * i);
    bytes += 4 * (k + 1);
  }
  *fvf = code;
  *size = bytes;
  return true;
}

int MakeVertexArray(DWORD format, V3DVERTEX_ARRAY* a, DWORD count, int useBuffer, int systemMemory, int writeOnly) {
  std::memset(a, 0, sizeof *a);
  DWORD fvf = 0, size = 0;
  if (!V3DFormatToFVF(format, &fvf, &size)) return 0;
  a->format = format;
  a->fvf = fvf;
  a->size = size;
  a->count = count;
  // Offsets follow the order of elements in the vertex: 0x200259 puts diffuse at 16 and specular
  // at 20. An absent element keeps offset 0, so test the format bits.
  DWORD at = (format & V3DFMT_XYZRHW) ? 16 : 12;
  a->positionOffset = 0;
  if (format & V3DFMT_RESERVED1) at += 4;
  if (format & V3DFMT_NORMAL) a->normalOffset = at, at += 12;
  if (format & V3DFMT_DIFFUSE) a->diffuseOffset = at, at += 4;
  if (format & V3DFMT_SPECULAR) a->specularOffset = at, at += 4;
  if (count == 0) return 1;
  // Without a device (tools, tests) the vertices stay in memory.
  if (useBuffer && count <= 0xFFFF) {
    a->buffer = CreateVertexBuffer(fvf, count, systemMemory, writeOnly);
    // If no buffer was made, the memory block below is used and the call still returns 1.
    if (a->buffer) {
      a->useBuffer = 1;
      return 1;
    }
  }
  a->data = new BYTE[static_cast<std::size_t>(count) * size]();
  return 1;
}

int LockVertexArray(V3DVERTEX_ARRAY* a) {
  if (a->locked) return 0;
  if (a->useBuffer) {
    void* p = nullptr;
    if (!a->buffer || a->buffer->Lock(0, &p, nullptr) != D3D_OK) return 0;
    a->data = static_cast<BYTE*>(p);
  }
  a->locked = 1;
  return 1;
}

int UnlockVertexArray(V3DVERTEX_ARRAY* a) {
  if (a->useBuffer && a->locked && a->buffer) {
    a->buffer->Unlock();
    // Only a buffer's pointer expires here; a memory block must keep data, its sole pointer, for
    // the later delete[].
    a->data = nullptr;
  }
  a->locked = 0;
  return 1;
}

void* VERTEX_ACCESS(V3DVERTEX_ARRAY* a, int i) {
  if (!a->locked || !a->data || i < 0 || static_cast<DWORD>(i) >= a->count) return nullptr;
  return a->data + static_cast<std::size_t>(i) * a->size;
}

void ReleaseVertexArray(V3DVERTEX_ARRAY* a) {
  if (a->useBuffer) {
    if (a->locked && a->buffer) a->buffer->Unlock();
    if (a->buffer) a->buffer->Release();
  } else {
    delete[] a->data;
  }
  // Clearing the pointers means a second release frees nothing.
  std::memset(a, 0, sizeof *a);
}

void OptimizeVB(V3DVERTEX_ARRAY* a) {
  if (a && a->useBuffer && a->buffer && !a->locked && lpD3Ddevice7) a->buffer->Optimize(lpD3Ddevice7, 0);
}
