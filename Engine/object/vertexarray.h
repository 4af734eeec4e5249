// Vertex arrays of meshes: the engine's vertex format word, its Direct3D
// code and element offsets, and the vertices on a Direct3D vertex buffer or
// in a system-memory block.
#pragma once
#include "platform/graphics/d3dtypes.h"

class IDirect3DVertexBuffer7;

// Engine vertex format bits.
constexpr DWORD V3DFMT_XYZ = 1u << 0;
constexpr DWORD V3DFMT_NORMAL = 1u << 1;
constexpr DWORD V3DFMT_DIFFUSE = 1u << 3;
constexpr DWORD V3DFMT_SPECULAR = 1u << 4;
constexpr DWORD V3DFMT_TEXCOUNT_SHIFT = 6;
constexpr DWORD V3DFMT_XYZRHW = 1u << 20;
constexpr DWORD V3DFMT_RESERVED1 = 1u << 21;
// The transformed-and-lit format of merged mesh buffers (code 0x1C4).
constexpr DWORD V3DFMT_TLVERTEX = 0x100258;
// Position, a reserved word, diffuse and specular colours and one pair of
// texture coordinates: lit vertices (code 0x1E2).
constexpr DWORD V3DFMT_LVERTEX = 0x200259;
// Position, normal, one pair of texture coordinates (code 0x112).
constexpr DWORD V3DFMT_VERTEX = 0x243;

struct V3DVERTEX_ARRAY {
  DWORD format;  // engine format word
  DWORD fvf;     // Direct3D code
  DWORD positionOffset, normalOffset, diffuseOffset, specularOffset;
  DWORD size;   // bytes per vertex
  DWORD count;  // vertices
  int useBuffer;
  int locked;
  BYTE* data;  // the memory block, or the buffer's memory while locked
  IDirect3DVertexBuffer7* buffer;
  V3DVERTEX_ARRAY* refer;  // the merged array these vertices stand for
};

// The Direct3D code and vertex size of a format word; false for a word
// that names no position or an unknown texture-coordinate size.
bool V3DFormatToFVF(DWORD format, DWORD* fvf, DWORD* size);

// Fills the record from the format word; with useBuffer a vertex buffer of
// count vertices on the device, else a count x size block. Returns 1, or 0
// (record cleared) when the format is unknown or the buffer cannot be made.
int MakeVertexArray(DWORD format, V3DVERTEX_ARRAY* array, DWORD count, int useBuffer, int systemMemory, int writeOnly);
// 0 when already locked or the buffer will not lock; else 1.
int LockVertexArray(V3DVERTEX_ARRAY* array);
int UnlockVertexArray(V3DVERTEX_ARRAY* array);
// Address of vertex i while locked (null otherwise or out of range).
void* VERTEX_ACCESS(V3DVERTEX_ARRAY* array, int i);
// Releases the buffer or frees the block, then clears the record.
void ReleaseVertexArray(V3DVERTEX_ARRAY* array);
// Asks the device to optimise the array's vertex buffer (when it has one
// and it is not locked).
void OptimizeVB(V3DVERTEX_ARRAY* array);
