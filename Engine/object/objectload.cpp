// Reading one object record: the body with its vertex arrays, embedded
// textures and polygons, then the record's vertex-motion groups, box, BSP,
// lower-detail versions, point dummies and handlers. Every count, index and
// size is checked against the chunk it comes from: a damaged record is
// reported and refused, never read past.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Engine/collision/aabbbsp.h"
#include "Engine/file/chunk.h"
#include "Engine/log/tolvlog.h"
#include "Engine/math/matrixops.h"
#include "Engine/motion/vertexmotion.h"
#include "Engine/object/object.h"
#include "Engine/object/objectinternal.h"
#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "Engine/texture/texture.h"
#include "Engine/waypoint/pointdummy.h"
#include "Engine/handler/eventhandler.h"
#include "platform/graphics/d3dconst.h"

// Factory that turns an object and a handler kind into a handler. While it is null, or when it
// returns null for a kind, loading and reference copying carry on without that handler.
GET_OBJECT_HANDLER GetObjectHandler = nullptr;

namespace {

// Deepest chain of lower-detail versions read (a version naming itself or
// an earlier one would otherwise recurse without end).
constexpr int kMaxLodDepth = 8;
// Largest embedded texture side.
constexpr DWORD kMaxEmbeddedSide = 4096;
// Parameter block of a handler chunk.
constexpr DWORD kHandlerBlock = 256;

// Bytes between the read position and the end of the chunk's data. A position at or past the end
// gives 0, which keeps the unsigned subtraction from wrapping to a huge count.
DWORD Left(CChunk* c) {
  DWORD pos = c->GetPosition();
  return pos < c->GetDataEnd() ? c->GetDataEnd() - pos : 0;
}

// Refuses a request larger than the rest of the chunk before reading anything, and also fails when
// the file delivers fewer bytes than asked for.
bool Read(CChunk* c, void* dst, DWORD n) {
  if (Left(c) < n) return false;
  DWORD got = 0;
  c->ReadFile(dst, n, &got);
  return got == n;
}

// Copies raw bytes, so the type of v must have the width of the field in the file. On a short
// chunk v keeps its earlier value, which is why callers start from zero.
template <typename T>
bool ReadValue(CChunk* c, T* v) {
  return Read(c, v, sizeof *v);
}

// What every object read starts with: shown, not a copy, its own local
// matrix identity, and with an owner the owner's world matrix and
// transformable flag.
void BeginObject(OBJECT* object, OBJECT_PACKAGE* owner) {
  object->state = 0;
  object->transformable = 0;
  object->reference = 0;
  InitializeMatrix(&object->local);
  object->owner = owner;
  // This is a pointer to the owner's matrix, not a copy: later changes to the package's world
  // matrix reach the object at once, and the package has to outlive it.
  object->matrix = owner ? &owner->world : &object->local;
  if (owner) object->transformable = owner->transformable;
}

// An embedded texture with its source pixels. The texture belongs to the object's texture list,
// while the pixels stay with the loader because surfaces are created later, when a stage first
// uses the texture.
struct Embedded {
  TEXTURE* texture;
  V3DBITMAP bitmap;
};

// Owns everything read from one record until it is handed to the object. Handing over means a
// bytewise copy followed by clearing the vector, so the destructor frees just what was not handed
// over. Each lower-detail version is read by a Loader of its own with depth raised by one.
struct Loader {
  FileService* file;
  OBJECT* o;
  TEXTURE_PACKAGE* textures;
  OBJECT_PACKAGE* owner;
  int depth;
  std::vector<V3DVERTEX_ARRAY> arrays;
  std::vector<Embedded> embedded;
  std::vector<POLYGON> polygons;
  std::vector<VERTEX_MOTION_BUFFER*> motionTable;  // per vertex of the last array

  // Also does regular work after a successful load: the source arrays of a plain or chain mesh are
  // still here, since its polygons received copies. The embedded textures are left alone because
  // the object owns them.
  ~Loader() {
    for (V3DVERTEX_ARRAY& a : arrays) ReleaseVertexArray(&a);
    for (Embedded& e : embedded) delete[] e.bitmap.pixels;
    for (POLYGON& p : polygons) {  // left over from a damaged record
      ReleaseVertexArray(&p.vertices);
      delete[] p.indices;
      ReleaseMaterial(&p.material);
      delete[] p.material.layers;
    }
  }

  bool Fail(const char* what) {
    F_ERROR("%s", what);
    return false;
  }

  // The array is created before the length check because the vertex size follows from the format.
  // It goes into arrays straight away, so a failure further down still releases it.
  bool ReadVertices(CChunk* c) {
    DWORD format = 0;
    WORD n = 0;
    if (!ReadValue(c, &format) || !ReadValue(c, &n)) return Fail("Damaged vertex chunk");
    V3DVERTEX_ARRAY a{};
    if (!MakeVertexArray(format, &a, n, 1, 1, 0)) return Fail("Unknown vertex format");
    arrays.push_back(a);
    V3DVERTEX_ARRAY& kept = arrays.back();
    if (static_cast<std::uint64_t>(n) * kept.size > Left(c)) return Fail("Damaged vertex chunk");
    if (n && LockVertexArray(&kept)) {
      bool ok = Read(c, kept.data, n * kept.size);
      UnlockVertexArray(&kept);
      if (!ok) return Fail("Damaged vertex chunk");
    }
    return true;
  }

  bool ReadTexture(CChunk* c) {
    DWORD id = 0, w = 0, h = 0;
    if (!ReadValue(c, &id) || !ReadValue(c, &w) || !ReadValue(c, &h)) return Fail("Damaged texture chunk");
    // The product is formed in 64 bits, and the side limit bounds it: 4096 * 4096 * 3 = 50331648.
    // The 32-bit products below therefore cannot overflow.
    if (w == 0 || h == 0 || w > kMaxEmbeddedSide || h > kMaxEmbeddedSide || std::uint64_t(w) * h * 3 > Left(c))
      return Fail("Damaged texture chunk");
    Embedded e{};
    e.bitmap.width = w;
    e.bitmap.height = h;
    e.bitmap.pixels = new BYTE[static_cast<std::size_t>(w) * h * 3];
    Read(c, e.bitmap.pixels, w * h * 3);
    e.texture = new TEXTURE;
    InitTexture(e.texture);
    e.texture->id = static_cast<WORD>(id);
    embedded.push_back(e);
    // From here on the object owns the texture, and ReleaseObject frees it even if the rest of the
    // record turns out damaged.
    o->textures.AddTail(e.texture);
    return true;
  }

  bool ReadMaterial(CChunk* c, POLYGON* p) {
    float f[14];
    DWORD blend[2];
    if (!Read(c, f, sizeof f) || !Read(c, blend, sizeof blend)) return Fail("Damaged material chunk");
    // A NaN is the one float that differs from itself, so this refuses NaN in the colours, power
    // or transparency.
    for (float v : f)
      if (!(v == v)) return Fail("Damaged material chunk");
    D3DMATERIAL7& m = p->material.material;
    m.dcvAmbient = {f[0], f[1], f[2], 0};
    m.dcvDiffuse = {f[3], f[4], f[5], 0};
    m.dcvSpecular = {f[6], f[7], f[8], 0};
    m.dcvEmissive = {f[9], f[10], f[11], 0};
    m.dvPower = f[12] < 0.1f ? 0.0f : f[12];
    // The file stores transparency, the material wants opacity: 0.25 becomes an alpha of 0.75,
    // which all four colours share.
    float alpha = 1.0f - f[13];
    m.dcvAmbient.a = m.dcvDiffuse.a = m.dcvSpecular.a = m.dcvEmissive.a = alpha;
    // Nearly opaque materials are drawn as opaque. A transparency of 0.03 gives alpha 0.97, so
    // ordinary alpha blending is replaced by one/zero and the polygon is not marked as blended. At
    // 0.1 the alpha is 0.9 and blending stays.
    if (blend[0] == D3DBLEND_SRCALPHA && blend[1] == D3DBLEND_INVSRCALPHA && alpha > 0.95f)
      blend[0] = D3DBLEND_ONE, blend[1] = D3DBLEND_ZERO;
    p->material.srcBlend = blend[0];
    p->material.dstBlend = blend[1];
    p->blended = !(blend[0] == D3DBLEND_ONE && blend[1] == D3DBLEND_ZERO);
    return true;
  }

  // Reads one texture stage and appends it to stages. Its number and its blend mark depend on the
  // stages and the material read before it, so the calls must follow file order.
  bool ReadStage(CChunk* c, POLYGON* p, std::vector<V3DTEXTURESTAGE>& stages) {
    V3DTEXTURESTAGE s{};
    // Numbers continue from the previous stage and start again at 0 on reaching the device's limit
    // or the size of the per-texture tables. With a limit of 2, four stages are numbered 0, 1, 0,
    // 1.
    int number = stages.empty() ? 0 : stages.back().stage + 1;
    if (number >= static_cast<int>(dwV3DMaxTextureStage) || number >= V3D_TEXTURE_STAGES) number = 0;
    s.stage = number;
    DWORD kind = 0, set = 0, value = 0;
    if (!ReadValue(c, &kind) || !ReadValue(c, &set) || !ReadValue(c, &value)) return Fail("Damaged stage chunk");
    s.kind = static_cast<int>(kind);
    s.texCoord = static_cast<int>(set);
    s.value = value;
    char name[256];
    if (Left(c) == 0 || c->ReadString(name, 0, sizeof name) == 0) return Fail("Damaged stage chunk");
    if (name[0]) {
      // Without a texture package a named stage is still kept, with a null texture, so the
      // geometry loads anyway.
      if (textures) {
        RegisterNewTexture(textures, name, &s.texture, number);
        LoadTexture(textures, TEXTURE_COMPRESS);
      }
    } else {
      DWORD id = 0;
      if (!ReadValue(c, &id)) return Fail("Damaged stage chunk");
      if (id < embedded.size()) {
        for (Embedded& e : embedded)
          if (e.texture->id == id) {
            s.texture = e.texture;
            // The surface for a stage number is created when the first stage with that number uses
            // the texture. Later users find it present and just raise the count.
            if (!e.texture->stageSurface[number]) AllocateTexture(0, e.texture, 1, &e.bitmap, number, 7);
            ++e.texture->userCount[number];
            break;
          }
      } else if (textures) {
        RegisterNewTexture(textures, "", &s.texture, number);
      }
    }
    // Looks at the polygon's blend factors as they stand now, so the material chunk has to be read
    // before any stage.
    s.blendMark = (p->material.srcBlend == D3DBLEND_ONE && p->material.dstBlend == D3DBLEND_ZERO) ? 2 : 0;
    stages.push_back(s);
    // A polygon that would be opaque turns alpha blended when its first stage's texture has alpha.
    // Later stages do not cause this, and a material that already blends keeps its own factors.
    if (stages.size() == 1 && s.texture && s.texture->alpha && !p->blended) {
      p->blended = 1;
      p->material.srcBlend = D3DBLEND_SRCALPHA;
      p->material.dstBlend = D3DBLEND_INVSRCALPHA;
    }
    return true;
  }

  bool ReadPolygon(CChunk* c) {
    POLYGON p{};
    p.meshType = V3DMESH_INDEXED_LIST;
    WORD t = 0;
    if (!ReadValue(c, &t)) return Fail("Damaged polygon chunk");
    // Index counts are stored in 16 bits: 21845 triangles give 65535 indices and pass, 21846 give
    // 65538 and are refused. The extra 4 bytes in the length check are the reserved word after the
    // indices.
    DWORD count = 3u * t;
    if (count > 0xFFFF || count * 2 + 4 > Left(c)) return Fail("Damaged polygon chunk");
    p.indexCount = static_cast<WORD>(count);
    p.indices = new WORD[count ? count : 1];
    // Stored before the indices are read, so that the destructor finds the buffer on any failure.
    // From here work goes on through kept, as p is a separate copy whose changes would be lost.
    polygons.push_back(p);
    POLYGON& kept = polygons.back();
    Read(c, kept.indices, count * 2);
    DWORD reserved = 0;
    ReadValue(c, &reserved);
    // Defaults for a polygon without a material chunk. A missing chunk is accepted, a damaged one
    // fails the record.
    kept.material.material = DefaultMaterial;
    kept.material.srcBlend = D3DBLEND_ONE;
    kept.material.dstBlend = D3DBLEND_ZERO;
    std::unique_ptr<CChunk> m(c->FindChunk(OBJ_CHUNK_MATERIAL));
    if (m && (!m->IsChunkValid() || !ReadMaterial(m.get(), &kept))) return Fail("Damaged material chunk");
    std::vector<V3DTEXTURESTAGE> stages;
    for (;;) {
      std::unique_ptr<CChunk> s(c->FindChunk(OBJ_CHUNK_STAGE));
      if (!s) break;
      if (!s->IsChunkValid() || !ReadStage(s.get(), &kept, stages)) return Fail("Damaged stage chunk");
    }
    if (stages.size() > 64) return Fail("Damaged polygon chunk");
    kept.material.layerCount = static_cast<int>(stages.size());
    if (!stages.empty()) {
      // The polygon owns this array; it is freed by the loader's destructor or, once the polygon
      // has moved to the object, by ReleaseObject.
      kept.material.layers = new V3DTEXTURESTAGE[stages.size()];
      std::memcpy(kept.material.layers, stages.data(), stages.size() * sizeof(V3DTEXTURESTAGE));
    }
    return true;
  }

  // Collects the body's contents in the loader's vectors without yet relating polygons to
  // vertices. That is left to the distribution step, which depends on the object type and on the
  // vertex-motion groups read later.
  bool ReadBody(CChunk* body) {
    DWORD head[4];
    if (!Read(body, head, sizeof head)) return Fail("No POL chunk exist");
    if (head[0] != OBJ_BODY_VERSION) return Fail("Invalid POL type");
    o->type = head[1];
    o->parentOffset = head[2];
    for (;;) {
      std::unique_ptr<CChunk> c(body->FindChunk(OBJ_CHUNK_VERTICES));
      if (!c) break;
      if (!c->IsChunkValid() || !ReadVertices(c.get())) return Fail("Damaged vertex chunk");
    }
    // Textures have to be complete before the polygons, because a stage that names an embedded
    // texture looks it up in the list filled here.
    for (;;) {
      std::unique_ptr<CChunk> c(body->FindChunk(OBJ_CHUNK_TEXTURE));
      if (!c) break;
      if (!c->IsChunkValid() || !ReadTexture(c.get())) return false;
    }
    for (;;) {
      std::unique_ptr<CChunk> c(body->FindChunk(OBJ_CHUNK_POLYGON));
      if (!c) break;
      if (!c->IsChunkValid() || !ReadPolygon(c.get())) return false;
    }
    // The object keeps its polygon count in 16 bits, so a larger number would be cut off when the
    // polygons are moved.
    if (polygons.size() > 0xFFFF || arrays.size() > 0xFFFF) return Fail("Damaged body chunk");
    return true;
  }

  // Notes for each vertex of the last array which motion buffer moves it. The buffers receive
  // their addresses when the vertices are distributed, so this must run after ReadBody and before
  // either distribution. A vertex listed in two groups ends up in the later one.
  bool ReadVertexMotion(CChunk* c) {
    std::size_t table = arrays.empty() ? 0 : arrays.back().count;
    motionTable.assign(table, nullptr);
    WORD b = 0;
    if (!ReadValue(c, &b)) return Fail("Damaged vertex motion chunk");
    for (WORD i = 0; i < b; ++i) {
      DWORD id = 0;
      WORD m = 0;
      if (!ReadValue(c, &id) || !ReadValue(c, &m) || DWORD(m) * 2 > Left(c)) return Fail("Damaged vertex motion chunk");
      VERTEX_MOTION_BUFFER* vm = AddVMBuffer(&o->vertexMotion, id);
      for (WORD k = 0; k < m; ++k) {
        WORD v = 0;
        ReadValue(c, &v);
        // The numbers refer to the last array alone; without arrays the table is empty and any
        // listed vertex fails.
        if (v >= table) return Fail("Damaged vertex motion chunk");
        motionTable[v] = vm;
      }
    }
    return true;
  }

  // Plain mesh: every polygon gets its own vertices, copied from the one
  // source array that holds all its indices.
  bool DistributePlain() {
    for (POLYGON& p : polygons) {
      if (p.indexCount == 0) continue;
      // Finds the array holding the first index, with start as the sum of the counts before it.
      // With arrays of 100 and 50 vertices, index 120 selects the second: start is 100 and the
      // local number 20.
      DWORD start = 0;
      const V3DVERTEX_ARRAY* src = nullptr;
      for (const V3DVERTEX_ARRAY& a : arrays) {
        if (p.indices[0] >= start && p.indices[0] < start + a.count) {
          src = &a;
          break;
        }
        start += a.count;
      }
      if (!src) return Fail("Polygon index outside the vertices");
      // Maps a source vertex to its number in the polygon's own array, -1 meaning unused. Numbers
      // follow first use: local vertices 20, 5, 30, 5, 30, 10 become 0, 1, 2, 1, 2, 3, so four
      // vertices are copied for six indices.
      std::vector<int> number(src->count, -1);
      DWORD distinct = 0;
      for (WORD i = 0; i < p.indexCount; ++i) {
        DWORD local = p.indices[i] - start;
        // The first index picked the array and the others must lie in it too. An index below start
        // makes local wrap, which is why it is tested separately.
        if (p.indices[i] < start || local >= src->count) return Fail("Polygon index outside its vertex array");
        if (number[local] < 0) number[local] = static_cast<int>(distinct++);
      }
      if (!MakeVertexArray(src->format, &p.vertices, distinct, 1, 1, 0)) return Fail("Unknown vertex format");
      V3DVERTEX_ARRAY* s = const_cast<V3DVERTEX_ARRAY*>(src);
      bool srcLocked = LockVertexArray(s) != 0;
      bool dstLocked = LockVertexArray(&p.vertices) != 0;
      if (srcLocked && dstLocked) {
        for (DWORD local = 0; local < src->count; ++local) {
          if (number[local] < 0) continue;
          BYTE* to = static_cast<BYTE*>(VERTEX_ACCESS(&p.vertices, number[local]));
          std::memcpy(to, VERTEX_ACCESS(s, static_cast<int>(local)), src->size);
          // The motion buffer gets the address of the position inside this copy. A moving vertex
          // used by several polygons is therefore added once for each of them.
          if (local < motionTable.size() && motionTable[local])
            motionTable[local]->vertices.AddTail(reinterpret_cast<float*>(to + p.vertices.positionOffset));
        }
      }
      if (dstLocked) UnlockVertexArray(&p.vertices);
      if (srcLocked) UnlockVertexArray(s);
      // Every index received a number in the pass above, so no -1 can be stored here.
      for (WORD i = 0; i < p.indexCount; ++i) p.indices[i] = static_cast<WORD>(number[p.indices[i] - start]);
    }
    return true;
  }

  // Chain mesh: the mesh's indices address the vertices of the holders up
  // its chain and then its own. Each member (root first) gets, per polygon
  // of the mesh, its own copy of the vertices that polygon takes from it;
  // the mesh's indices become numbers in one merged buffer that the members
  // are transformed into each frame.
  bool DistributeChain() {
    std::vector<OBJECT*> members;
    // Inserting at the front turns the walk from child to parent into root-first order, the order
    // in which the indices count vertices. The length limit ends a chain that loops back on
    // itself.
    for (OBJECT* m = o->chainParent; m; m = m->chainParent) {
      if (members.size() > 64 || m == o) return Fail("Damaged vertex chain");
      members.insert(members.begin(), m);
    }
    members.push_back(o);
    // Serving a mesh gives a holder polygons and takes away its source arrays, so it cannot serve
    // a second one.
    for (OBJECT* m : members)
      if (m != o && m->polygons) return Fail("Vertex holder already serves a mesh");
    // Marks indices already rewritten, since a new number can look like an old one. If the root
    // has 10 vertices and two polygons take 6 each, the second polygon's copies are numbered 6 to
    // 11, and 10 and 11 would pass for vertices of the next member.
    std::vector<std::vector<bool>> done(polygons.size());
    for (std::size_t i = 0; i < polygons.size(); ++i) done[i].assign(polygons[i].indexCount, false);
    // base counts source vertices of the members already handled, running counts the copies made
    // so far; the first decodes old indices, the second gives new ones.
    DWORD base = 0, running = 0;
    for (OBJECT* m : members) {
      V3DVERTEX_ARRAY* src = m == o ? arrays.data() : m->vertexArrays;
      DWORD n = m == o ? static_cast<DWORD>(arrays.size()) : m->vertexArrayCount;
      DWORD total = 0;
      for (DWORD k = 0; k < n; ++k) {
        // The arrays of one member are merged into one copy per polygon, so they must share a
        // format.
        if (src[k].format != src[0].format) return Fail("Damaged vertex chain");
        total += src[k].count;
      }
      m->vertexBase = static_cast<WORD>(base);
      if (m != o && !polygons.empty()) {
        m->polygonCount = static_cast<WORD>(polygons.size());
        // A holder's list runs parallel to the mesh's: entry i holds the vertices that mesh
        // polygon i takes from this holder. The entries start zeroed and get no indices or layers.
        m->polygons = new POLYGON[polygons.size()]();
        for (std::size_t i = 0; i < polygons.size(); ++i) {
          m->polygons[i].blended = polygons[i].blended;
          m->polygons[i].material.material = polygons[i].material.material;
          m->polygons[i].material.srcBlend = polygons[i].material.srcBlend;
          m->polygons[i].material.dstBlend = polygons[i].material.dstBlend;
        }
      }
      for (std::size_t i = 0; i < polygons.size(); ++i) {
        POLYGON& mesh = polygons[i];
        POLYGON& mine = m == o ? mesh : m->polygons[i];
        std::vector<int> number(total, -1);
        DWORD distinct = 0;
        for (WORD k = 0; k < mesh.indexCount; ++k) {
          if (done[i][k] || mesh.indices[k] < base || mesh.indices[k] - base >= total) continue;
          DWORD local = mesh.indices[k] - base;
          if (number[local] < 0) number[local] = static_cast<int>(distinct++);
        }
        // Leaves this entry without vertices. The test on n also keeps src[0] from being read for
        // a member that has no arrays.
        if (n == 0 || distinct == 0) continue;
        if (running + distinct > 0xFFFF) return Fail("Damaged vertex chain");
        V3DVERTEX_ARRAY own{};
        if (!MakeVertexArray(src[0].format, &own, distinct, 1, 1, 0)) return Fail("Unknown vertex format");
        if (LockVertexArray(&own)) {
          // Start of the current array within the member's vertices, which number counts across
          // all of its arrays.
          DWORD at = 0;
          for (DWORD k = 0; k < n; ++k) {
            if (LockVertexArray(&src[k])) {
              for (DWORD v = 0; v < src[k].count; ++v) {
                int to = number[at + v];
                if (to < 0) continue;
                BYTE* dst = static_cast<BYTE*>(VERTEX_ACCESS(&own, to));
                std::memcpy(dst, VERTEX_ACCESS(&src[k], static_cast<int>(v)), own.size);
                // The motion table describes the mesh's own last array, so vertices of the holders
                // and of earlier arrays are passed over.
                if (m == o && k + 1 == n && v < motionTable.size() && motionTable[v])
                  motionTable[v]->vertices.AddTail(reinterpret_cast<float*>(dst + own.positionOffset));
              }
              UnlockVertexArray(&src[k]);
            }
            at += src[k].count;
          }
          UnlockVertexArray(&own);
        }
        for (WORD k = 0; k < mesh.indexCount; ++k) {
          if (done[i][k] || mesh.indices[k] < base || mesh.indices[k] - base >= total) continue;
          // Old index to merged number: with base 10, running 12 and vertex 13 numbered 2 in this
          // copy, the index becomes 14.
          mesh.indices[k] = static_cast<WORD>(running + number[mesh.indices[k] - base]);
          done[i][k] = true;
        }
        if (m == o) ReleaseVertexArray(&mine.vertices);
        mine.vertices = own;
        // The merged buffer is created further down, once its size is known; what is stored here
        // is its address inside the object, which therefore must not be moved in memory.
        // firstVertex tells where this copy's vertices start in that buffer.
        mine.vertices.refer = &o->merged;
        mine.firstVertex = static_cast<WORD>(running);
        running += distinct;
      }
      base += total;
      // The holder's vertices now live in its polygons, so its source arrays are released. The
      // mesh's own arrays are left for the loader's destructor.
      if (m != o) {
        for (DWORD k = 0; k < m->vertexArrayCount; ++k) ReleaseVertexArray(&m->vertexArrays[k]);
        delete[] m->vertexArrays;
        m->vertexArrays = nullptr;
        m->vertexArrayCount = 0;
      }
    }
    // An index beyond the last vertex of the chain matched no member and is still unmarked.
    for (const auto& d : done)
      for (bool t : d)
        if (!t) return Fail("Polygon index outside its vertex chain");
    // One transformed vertex for each copy made, over all members and polygons.
    if (!MakeVertexArray(V3DFMT_TLVERTEX, &o->merged, running, 1, 1, 0)) return Fail("Damaged vertex chain");
    return true;
  }

  // Reads a handler chunk and attaches the handler to the object. The factory not knowing the kind
  // counts as success, so such a chunk is skipped without losing the object.
  bool ReadHandler(CChunk* c) {
    DWORD kind = 0, init = 0, end = 0;
    if (!ReadValue(c, &kind) || !ReadValue(c, &init) || !ReadValue(c, &end)) return Fail("Damaged handler chunk");
    // end includes the three words just read, so 12 means an empty block. Testing that first keeps
    // the subtractions from wrapping.
    if (end < 12 || end - 12 > kHandlerBlock || end - 12 > Left(c)) return Fail("Damaged handler chunk");
    BYTE block[kHandlerBlock] = {};
    DWORD size = end - 12;
    Read(c, block, size);
    CObjectHandler* h = GetObjectHandler ? GetObjectHandler(o, kind) : nullptr;
    if (!h) return true;
    o->handlers.AddTail(h);
    if (init) h->Initialize(static_cast<int>(size), block);
    return true;
  }

  // Reads the record at the current file position. That position is noted before the size is read,
  // because chain children later find a vertex holder by it.
  bool Load() {
    DWORD recordPos = file->GetPosition();
    DWORD size = 0, got = 0;
    file->ReadFile(&size, 4, &got);
    if (got != 4) return Fail("Damaged object record");
    CChunk record(file, size);
    if (!record.IsChunkValid()) return Fail("Damaged object record");
    bool ok = LoadRecord(&record, recordPos);
    // Done on failure too, and needed because lower-detail versions send the file elsewhere: the
    // caller finds the file just behind this record.
    file->SetFilePointer(static_cast<int>(record.GetDataEnd()), 0);
    return ok;
  }

  // The order of steps matters: the chain link settles the object type, motion groups must be
  // known before vertices are copied, and polygons move to the object after their indices are
  // final.
  bool LoadRecord(CChunk* record, DWORD recordPos) {
    if (std::unique_ptr<CChunk> c{record->FindChunk(OBJ_CHUNK_NAME)}) {
      char name[256];
      if (c->IsChunkValid() && Left(c.get()) && c->ReadString(name, 0, sizeof name) > 0) {
        o->name = new char[std::strlen(name) + 1];
        std::strcpy(o->name, name);
      }
    }
    std::unique_ptr<CChunk> body(record->FindChunk(OBJ_CHUNK_BODY));
    if (!body || !body->IsChunkValid()) return Fail("No POL chunk exist");
    if (!ReadBody(body.get())) return false;
    body.reset();
    if (o->type & OBJ_TYPE_CHAIN) {
      if (!LinkChain(recordPos)) return false;
    }
    if (std::unique_ptr<CChunk> c{record->FindChunk(OBJ_CHUNK_VERTEX_MOTION)}) {
      if (!c->IsChunkValid() || !ReadVertexMotion(c.get())) return false;
    }
    if (o->type == 0) {
      if (!DistributePlain()) return false;
    } else if (o->type == (OBJ_TYPE_CHAIN | OBJ_TYPE_CHAIN_MESH)) {
      if (!DistributeChain()) return false;
    }
    // Plain and chain meshes have copied their vertices into the polygons; the other types have
    // not, and hand the arrays over whole.
    if (o->type != 0 && o->type != (OBJ_TYPE_CHAIN | OBJ_TYPE_CHAIN_MESH)) KeepArrays();
    MovePolygons();
    if (std::unique_ptr<CChunk> c{record->FindChunk(OBJ_CHUNK_BOUNDBOX)}) {
      if (owner && c->IsChunkValid()) {
        float b[6];
        if (!Read(c.get(), b, sizeof b)) return Fail("Damaged box chunk");
        std::memcpy(&o->box, b, sizeof b);
      }
    }
    if (std::unique_ptr<CChunk> c{record->FindChunk(OBJ_CHUNK_BSP)}) {
      if (!c->IsChunkValid()) return Fail("Damaged BSP chunk");
      DWORD count = 0;
      LoadAABBBSP(c.get(), o, owner ? &owner->world : nullptr, &count, &o->bsp, 0);
      o->bspCount = static_cast<int>(count);
      // With a BSP its root box replaces the one from the box chunk, so this has to come second.
      if (o->bsp) o->box = GetBSPRootBox(o->bsp);
    }
    for (;;) {
      std::unique_ptr<CChunk> c(record->FindChunk(OBJ_CHUNK_LOD));
      if (!c) break;
      float distance = 0;
      DWORD pos = 0;
      if (!c->IsChunkValid() || !ReadValue(c.get(), &distance) || !ReadValue(c.get(), &pos))
        return Fail("Damaged LOD chunk");
      if (depth >= kMaxLodDepth || pos >= file->GetSize()) return Fail("Damaged LOD chunk");
      OBJECT* version = new OBJECT;
      ClearObject(version);
      // Set after ClearObject, which zeroes it; BeginObject leaves it as it is.
      version->lodDistance = distance;
      BeginObject(version, owner);
      file->SetFilePointer(static_cast<int>(pos), 0);
      Loader inner{file, version, textures, owner, depth + 1, {}, {}, {}, {}};
      if (!inner.Load()) {
        ReleaseObject(version);
        delete version;
        return false;
      }
      AllocateLODObject(version, o);
    }
    for (;;) {
      std::unique_ptr<CChunk> c(record->FindChunk(OBJ_CHUNK_POINT_DUMMY));
      if (!c) break;
      if (!c->IsChunkValid()) return Fail("Damaged point dummy chunk");
      if (POINT_DUMMY* d = NewPointDummyFromChunk(c.get())) o->dummies.AddTail(d);
    }
    // Handlers come last, so Initialize sees an object that already has its geometry, box,
    // lower-detail versions and dummies.
    for (;;) {
      std::unique_ptr<CChunk> c(record->FindChunk(OBJ_CHUNK_HANDLER));
      if (!c) break;
      if (!c->IsChunkValid() || !ReadHandler(c.get())) return false;
    }
    return true;
  }

  // Vertex chain members: find the holder this one draws from.
  bool LinkChain(DWORD recordPos) {
    // parentOffset counts from the start of the package's index data, which lies 4 + 12 = 16 bytes
    // into the file, while holders are listed by file position. A parent at offset 10 is found as
    // 26. Taking it removes it from the list, so the parent must be read first and serves one
    // child.
    o->chainParent = TakeVertexHolder(o->parentOffset + 16);
    if (!o->chainParent && o->parentOffset != 0) {
      F_ERROR("Error in Object Structure - parent offset : %d", static_cast<int>(o->parentOffset));
      return false;
    }
    // The type follows from the content: with polygons the record is a mesh and ends the chain,
    // without them it is a holder and waits in the list for its child.
    o->type = polygons.empty() ? (OBJ_TYPE_CHAIN | OBJ_TYPE_VERTEX_HOLDER) : (OBJ_TYPE_CHAIN | OBJ_TYPE_CHAIN_MESH);
    if (polygons.empty()) AddVertexHolder(recordPos, o);
    return true;
  }

  // Vertex holders and other kinds keep the arrays they read.
  void KeepArrays() {
    if (arrays.empty() || o->vertexArrays) return;
    o->vertexArrayCount = static_cast<DWORD>(arrays.size());
    o->vertexArrays = new V3DVERTEX_ARRAY[arrays.size()];
    std::memcpy(o->vertexArrays, arrays.data(), arrays.size() * sizeof(V3DVERTEX_ARRAY));
    // Clearing completes the handover; otherwise the destructor would release the buffers the
    // object now uses.
    arrays.clear();
  }

  // Moves the finished polygons bytewise. The vertex data stays where it is, so addresses held by
  // motion buffers remain valid, and the clear keeps the destructor from freeing it.
  void MovePolygons() {
    if (polygons.empty()) return;
    o->polygonCount = static_cast<WORD>(polygons.size());
    o->polygons = new POLYGON[polygons.size()];
    std::memcpy(static_cast<void*>(o->polygons), polygons.data(), polygons.size() * sizeof(POLYGON));
    polygons.clear();
  }
};

}  // namespace

// Expects an object prepared by ClearObject, as this resets just a few fields. On failure the
// object may be partly filled, and the caller has to release it.
int LoadObjectRecord(FileService* file, OBJECT* object, TEXTURE_PACKAGE* textures, OBJECT_PACKAGE* owner) {
  BeginObject(object, owner);
  Loader l{file, object, textures, owner, 0, {}, {}, {}, {}};
  return l.Load() ? 1 : 0;
}

int LoadObject(FileService* file, DWORD, OBJECT* object, TEXTURE_PACKAGE* textures, OBJECT_PACKAGE* owner) {
  return LoadObjectRecord(file, object, textures, owner);
}

// Attaches one handler to an existing object. ReadHandler needs no textures or owner, so both are
// null, and a damaged chunk leaves the object as it was.
void LoadObjectHandler(CChunk* chunk, OBJECT* object) {
  if (!chunk || !object || !chunk->IsChunkValid()) return;
  Loader l{chunk, object, nullptr, nullptr, 0, {}, {}, {}, {}};
  l.ReadHandler(chunk);
}
