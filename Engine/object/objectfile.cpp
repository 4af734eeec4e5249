/*
 * Serialises mesh descriptions into byte strings, building every level as its own string first and
 * wrapping it once its length is known. A shared chunk writer frames material and stage data
 * inside polygons, polygons inside the body, and the body inside an object record. The package
 * writer then places finished records behind a table of offsets and may add a tree chunk. The
 * vertex-motion writer uses the same offset-table scheme without chunk framing. No state is kept
 * between calls, so the order in which fields are appended is the file format.
 */
#include "Engine/object/objectfile.h"

#include <cstring>

#include "Engine/object/object.h"
#include "Engine/text/memwriter.h"

namespace {

// Fills the 4-byte size field at position at, low byte first, counting the bytes behind that
// field. The string must be complete by then: with at = 8 and 17 bytes in total, the stored size
// is 17 - 8 - 4 = 5.
void PatchSize(std::string& s, std::size_t at) {
  std::uint32_t size = static_cast<std::uint32_t>(s.size() - at - 4);
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
}

std::string PolygonChunk(const ObjectPolygonDesc& p) {
  std::string d;
  // The stored count is in triangles, so indices left over from an incomplete triangle are
  // dropped: 7 indices give a count of 2 and 6 written values.
  MemPut16(d, static_cast<std::uint16_t>(p.indices.size() / 3));
  for (std::size_t i = 0; i < p.indices.size() / 3 * 3; ++i) MemPut16(d, p.indices[i]);
  // ReadPolygon includes this word in its length check and skips it before looking for nested
  // chunks.
  MemPut32(d, 0);
  if (p.hasMaterial) {
    std::string m;
    const ObjectMaterialDesc& md = p.material;
    // ReadMaterial takes these 12 colour values, the power and the transparency as one block of 14
    // floats, so neither order nor number may change.
    for (const float* c : {md.ambient, md.diffuse, md.specular, md.emissive})
      for (int i = 0; i < 3; ++i) MemPutFloat(m, c[i]);
    MemPutFloat(m, md.power);
    MemPutFloat(m, md.transparency);
    MemPut32(m, md.srcBlend);
    MemPut32(m, md.dstBlend);
    d += WriteChunk(OBJ_CHUNK_MATERIAL, m);
  }
  for (const ObjectStageDesc& s : p.stages) {
    std::string c;
    MemPut32(c, s.kind);
    MemPut32(c, s.texCoord);
    MemPut32(c, s.value);
    c += s.texture;
    // The terminator is written for an empty name too; finding it first is what makes ReadStage go
    // on to read embeddedId.
    c.push_back('\0');
    if (s.texture.empty()) MemPut32(c, s.embeddedId);
    d += WriteChunk(OBJ_CHUNK_STAGE, c);
  }
  return WriteChunk(OBJ_CHUNK_POLYGON, d);
}

}  // namespace

std::string WriteChunk(DWORD id, const std::string& data) {
  std::string s;
  MemPut32(s, id);
  MemPut32(s, 0);
  std::size_t at = s.size();
  MemPut32(s, 0);
  s += data;
  PatchSize(s, at);
  return s;
}

std::string WriteObjectRecord(const ObjectDesc& o) {
  std::string chunks;
  if (o.hasName) chunks += WriteChunk(OBJ_CHUNK_NAME, o.name + std::string(1, '\0'));
  std::string body;
  MemPut32(body, o.version);
  MemPut32(body, o.type);
  MemPut32(body, o.parentOffset);
  MemPut32(body, 0);
  for (const ObjectArrayDesc& a : o.arrays) {
    std::string d;
    MemPut32(d, a.format);
    MemPut16(d, a.count);
    d += a.data;
    body += WriteChunk(OBJ_CHUNK_VERTICES, d);
  }
  for (const ObjectTextureDesc& t : o.textures) {
    std::string d;
    MemPut32(d, t.id);
    MemPut32(d, t.width);
    MemPut32(d, t.height);
    d += t.pixels;
    body += WriteChunk(OBJ_CHUNK_TEXTURE, d);
  }
  for (const ObjectPolygonDesc& p : o.polygons) body += PolygonChunk(p);
  chunks += WriteChunk(OBJ_CHUNK_BODY, body);
  if (!o.motion.empty()) {
    std::string d;
    MemPut16(d, static_cast<std::uint16_t>(o.motion.size()));
    for (const ObjectMotionGroupDesc& g : o.motion) {
      MemPut32(d, g.id);
      MemPut16(d, static_cast<std::uint16_t>(g.vertices.size()));
      for (WORD v : g.vertices) MemPut16(d, v);
    }
    chunks += WriteChunk(OBJ_CHUNK_VERTEX_MOTION, d);
  }
  if (o.hasBox) {
    std::string d;
    for (float f : {o.box.minx, o.box.maxx, o.box.miny, o.box.maxy, o.box.minz, o.box.maxz}) MemPutFloat(d, f);
    chunks += WriteChunk(OBJ_CHUNK_BOUNDBOX, d);
  }
  if (!o.bsp.empty()) chunks += WriteChunk(OBJ_CHUNK_BSP, o.bsp);
  for (const auto& [distance, position] : o.lods) {
    std::string d;
    MemPutFloat(d, distance);
    MemPut32(d, position);
    chunks += WriteChunk(OBJ_CHUNK_LOD, d);
  }
  for (const std::string& d : o.dummies) chunks += WriteChunk(OBJ_CHUNK_POINT_DUMMY, d);
  for (const ObjectHandlerDesc& h : o.handlers) {
    std::string d;
    MemPut32(d, h.kind);
    MemPut32(d, h.initialise);
    // The stored value includes the three leading words, so a 20-byte block is written as 32 and
    // ReadHandler subtracts the 12 again.
    MemPut32(d, static_cast<std::uint32_t>(12 + h.block.size()));
    d += h.block;
    chunks += WriteChunk(OBJ_CHUNK_HANDLER, d);
  }
  std::string s;
  MemPut32(s, static_cast<std::uint32_t>(chunks.size()));
  return s + chunks;
}

std::string WritePAKFile(const std::vector<ObjectDesc>& objects, const std::vector<PakNodeDesc>& tree) {
  std::string index;
  MemPut16(index, static_cast<std::uint16_t>(objects.size()));
  std::vector<std::string> records;
  for (const ObjectDesc& o : objects) records.push_back(WriteObjectRecord(o));
  // Offsets count from the start of the index data. Two records of 100 and 60 bytes start at 2 + 4
  // * 2 = 10 and at 110.
  std::uint32_t at = static_cast<std::uint32_t>(2 + 4 * objects.size());
  for (const std::string& r : records) {
    MemPut32(index, at);
    at += static_cast<std::uint32_t>(r.size());
  }
  for (const std::string& r : records) index += r;
  std::string chunks = WriteChunk(0x100, index);
  if (!tree.empty()) {
    std::string t;
    MemPut32(t, static_cast<std::uint32_t>(tree.size()));
    for (const PakNodeDesc& n : tree) {
      for (float f : {n.box.minx, n.box.maxx, n.box.miny, n.box.maxy, n.box.minz, n.box.maxz}) MemPutFloat(t, f);
      MemPut32(t, n.tag);
      MemPut32(t, static_cast<std::uint32_t>(n.objects.size()));
      for (DWORD i : n.objects) MemPut32(t, i);
      MemPut32(t, static_cast<std::uint32_t>(n.children.size()));
      for (DWORD i : n.children) MemPut32(t, i);
    }
    chunks += WriteChunk(0x300, t);
  }
  std::string s;
  MemPut32(s, static_cast<std::uint32_t>(chunks.size()));
  return s + chunks;
}

std::string WriteVertexMotionFile(const std::vector<VertexMotionDesc>& motions) {
  std::string s;
  MemPut16(s, static_cast<std::uint16_t>(motions.size()));
  std::vector<std::string> bodies;
  for (const VertexMotionDesc& m : motions) {
    std::string b;
    MemPut16(b, static_cast<std::uint16_t>(m.groups.size()));
    for (DWORD g : m.groups) MemPut32(b, g);
    MemPut16(b, static_cast<std::uint16_t>(m.frames.size()));
    for (const VertexMotionFrameDesc& f : m.frames) {
      MemPut32(b, f.duration);
      // Every frame gets three floats per group whatever the input holds: missing offsets become
      // zero and surplus ones are dropped. Otherwise the later frames would be misread.
      for (std::size_t i = 0; i < m.groups.size() * 3; ++i) MemPutFloat(b, i < f.offsets.size() ? f.offsets[i] : 0.0f);
    }
    bodies.push_back(b);
  }
  // No header precedes the count here, so these offsets are also positions in the file.
  std::uint32_t at = static_cast<std::uint32_t>(2 + 4 * motions.size());
  for (const std::string& b : bodies) {
    MemPut32(s, at);
    at += static_cast<std::uint32_t>(b.size());
  }
  for (const std::string& b : bodies) s += b;
  return s;
}
