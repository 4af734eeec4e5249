// Writers of object records and object package files, the counterpart of
// the readers: the data generator and the tests describe a mesh with these
// records and get the bytes the engine reads. Chunk sizes are back-patched.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "Engine/math/boundbox.h"
#include "platform/system/types.h"

struct ObjectStageDesc {
  DWORD kind = 0;
  DWORD texCoord = 0;
  DWORD value = 0;
  std::string texture;  // empty: the embedded texture embeddedId
  DWORD embeddedId = 0;
};

struct ObjectMaterialDesc {
  float ambient[3] = {1, 1, 1};
  float diffuse[3] = {1, 1, 1};
  float specular[3] = {0, 0, 0};
  float emissive[3] = {0, 0, 0};
  float power = 0;
  float transparency = 0;
  DWORD srcBlend = 2;  // one
  DWORD dstBlend = 1;  // zero
};

struct ObjectPolygonDesc {
  std::vector<WORD> indices;  // three per triangle
  bool hasMaterial = false;
  ObjectMaterialDesc material;
  std::vector<ObjectStageDesc> stages;
};

struct ObjectArrayDesc {
  DWORD format = 0;
  WORD count = 0;
  std::string data;  // count x vertex size bytes
};

struct ObjectTextureDesc {
  DWORD id = 0, width = 0, height = 0;
  std::string pixels;  // width x height x 3 bytes (blue, green, red)
};

struct ObjectMotionGroupDesc {
  DWORD id = 0;
  std::vector<WORD> vertices;
};

struct ObjectHandlerDesc {
  DWORD kind = 0;
  DWORD initialise = 1;
  std::string block;
};

struct ObjectDesc {
  bool hasName = true;
  std::string name;
  DWORD version = 16;
  DWORD type = 0;
  DWORD parentOffset = 0;
  std::vector<ObjectArrayDesc> arrays;
  std::vector<ObjectTextureDesc> textures;
  std::vector<ObjectPolygonDesc> polygons;
  std::vector<ObjectMotionGroupDesc> motion;
  bool hasBox = false;
  _BOUNDBOX box{};
  std::string bsp;  // content of the BSP chunk, empty for none
  // Lower-detail versions: distance and the file position of the version's
  // own record (the caller knows where it puts it).
  std::vector<std::pair<float, DWORD>> lods;
  std::vector<std::string> dummies;  // contents of point-dummy chunks
  std::vector<ObjectHandlerDesc> handlers;
};

struct PakNodeDesc {
  _BOUNDBOX box{};
  DWORD tag = 0;
  std::vector<DWORD> objects;
  std::vector<DWORD> children;
};

// One chunk: id, check word 0, size, data.
std::string WriteChunk(DWORD id, const std::string& data);
// An object record: u32 size, then its chunks.
std::string WriteObjectRecord(const ObjectDesc& object);
// An object package file: u32 size, the index chunk and (with nodes) the
// tree chunk.
std::string WritePAKFile(const std::vector<ObjectDesc>& objects, const std::vector<PakNodeDesc>& tree = {});
// A vertex-motion file. Each motion: ascending group ids, and per frame a
// duration and one offset (x, y, z) per group.
struct VertexMotionFrameDesc {
  DWORD duration = 1;
  std::vector<float> offsets;  // 3 per group
};
struct VertexMotionDesc {
  std::vector<DWORD> groups;
  std::vector<VertexMotionFrameDesc> frames;
};
std::string WriteVertexMotionFile(const std::vector<VertexMotionDesc>& motions);
