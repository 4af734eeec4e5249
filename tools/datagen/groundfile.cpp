// Writing an arena's ground file.
#include "tools/datagen/groundfile.h"

#include <cstdint>

namespace {

// Copies the value's bytes as they lie in memory, so numbers take the byte order of the machine
// running the generator.
void Put(std::string& out, const void* p, std::size_t n) { out.append(static_cast<const char*>(p), n); }
void U32(std::string& out, std::uint32_t v) { Put(out, &v, 4); }
void F32(std::string& out, float v) { Put(out, &v, 4); }
void Text(std::string& out, const std::string& s) { out.append(s.c_str(), s.size() + 1); }

// The header is 12 bytes: id, a zero word and the size of the data alone, without the header.
void Chunk(std::string& out, std::uint32_t id, const std::string& data) {
  U32(out, id);
  U32(out, 0);
  U32(out, std::uint32_t(data.size()));
  out += data;
}

std::string IntProperty(const char* name, std::int32_t value) {
  std::string p;
  Text(p, name);
  U32(p, 4);
  Put(p, &value, 4);
  return p;
}

}  // namespace

std::string PointDummyChunkData(const ArenaDummy& d) {
  std::string c;
  Text(c, d.name);
  for (float f : d.pos) F32(c, f);
  // The dummy's second vector is written as zero.
  for (int i = 0; i < 3; ++i) F32(c, 0);
  U32(c, d.type);
  if (d.type == 1) {
    U32(c, d.id);
    U32(c, 0);
  }
  // A box of side 1 around the point, stored as min and max per axis: a coordinate of 3 gives 2.5
  // and 3.5.
  const float half = 0.5f;
  for (int a = 0; a < 3; ++a) {
    F32(c, d.pos[a] - half);
    F32(c, d.pos[a] + half);
  }
  return c;
}

std::string WriteGroundFile(const Arena& arena, const std::string& pak) {
  // No length is added here, so pak must already begin with its own size word.
  std::string out = pak;
  for (const ArenaDummy& d : arena.dummies) Chunk(out, 0x1002, PointDummyChunkData(d));
  std::string bg;
  for (float f : arena.background) F32(bg, f);
  Chunk(out, 0x1004, bg);
  Chunk(out, 0x1006, IntProperty("View Distance", arena.viewDistance));
  Chunk(out, 0x1006, IntProperty("Fog Type", 0));
  for (const ArenaLink& l : arena.links) {
    std::string c;
    Text(c, l.name);
    U32(c, l.from);
    U32(c, l.to);
    F32(c, l.cost);
    Chunk(out, 0x1007, c);
  }
  return out;
}
