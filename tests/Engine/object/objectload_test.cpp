/*
 * Describes small meshes as ObjectDesc values, writes them as records into a file of the test
 * archive, reads them back with LoadObject and checks the resulting OBJECT. Most tests go through
 * Load, which keeps the object, the file position and the file size in the fixture for the checks
 * that follow. Tests that need several records in one file open their own CChunk and release what
 * they loaded themselves. The last test loads damaged records, where a result of 0 and a position
 * inside the file are expected.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Engine/file/chunk.h"
#include "Engine/motion/vertexmotion.h"
#include "Engine/object/object.h"
#include "Engine/object/objectfile.h"
#include "Engine/render/device.h"
#include "Engine/handler/eventhandler.h"
#include "platform/graphics/d3dconst.h"
#include "tests/Engine/file/filetestutil.h"
#include "tests/Engine/object/objecttestutil.h"

using namespace objecttest;

namespace {

class ObjectLoadTest : public filetest::DataArchive {
 protected:
  // Loads the record into a fresh object; the result of LoadObject.
  int Load(const ObjectDesc& d, OBJECT_PACKAGE* owner = nullptr) {
    Put("o.bin", WriteObjectRecord(d));
    CChunk file("o.bin", 0);
    // The assignment deletes the previous OBJECT without a call to ReleaseObject, so a test that
    // loads twice releases the first object before it calls Load again.
    object = std::make_unique<OBJECT>();
    ClearObject(object.get());
    int r = LoadObject(&file, 0, object.get(), nullptr, owner);
    end = file.GetPosition();
    size = file.GetSize();
    return r;
  }
  void TearDown() override {
    // The blending test has released its object by now, so ReleaseObject must bear a second call
    // on the same object.
    if (object) ReleaseObject(object.get());
    DataArchive::TearDown();
  }
  std::unique_ptr<OBJECT> object;
  DWORD end = 0, size = 0;
};

TEST_F(ObjectLoadTest, PlainMeshGivesEachPolygonItsOwnVertices) {
  ObjectDesc d;
  d.name = "Body";
  // Indices run through both arrays as one sequence: 0 to 2 are the first array, 3 to 7 the
  // second.
  d.arrays = {Vertices(3), Vertices(5)};
  ObjectPolygonDesc a, b;
  a.indices = {0, 1, 2};
  b.indices = {7, 5, 7, 6, 5, 4};  // the second array, vertices 2, 0, 1, ...
  d.polygons = {a, b};
  ASSERT_EQ(Load(d), 1);
  EXPECT_EQ(end, size);
  EXPECT_STREQ(object->name, "Body");
  ASSERT_EQ(object->polygonCount, 2);
  POLYGON& p = object->polygons[1];
  // Distinct indices numbered by first appearance: 7 -> 0, 5 -> 1, 6 -> 2, 4 -> 3.
  ASSERT_EQ(p.vertices.count, 4u);
  const WORD want[] = {0, 1, 0, 2, 1, 3};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(p.indices[i], want[i]) << i;
  ASSERT_TRUE(LockVertexArray(&p.vertices));
  // Index 4 is the last new one in b and so fills slot 3. Vertices puts vertex i at (i, 2i, 3i),
  // which makes x 1 and y 2 here.
  auto* v = static_cast<float*>(VERTEX_ACCESS(&p.vertices, 3));
  EXPECT_EQ(v[0], 4.0f - 3.0f);  // vertex 4 is the second array's vertex 1
  EXPECT_EQ(v[1], 2.0f);
  UnlockVertexArray(&p.vertices);
  EXPECT_EQ(object->polygons[0].material.srcBlend, DWORD(D3DBLEND_ONE));
  EXPECT_EQ(object->polygons[0].blended, 0);
}

TEST_F(ObjectLoadTest, MaterialAlphaDecidesBlending) {
  // The limit lies between the two cases. An alpha of 0.98 counts as opaque, and the record's
  // alpha factors are replaced by ONE and ZERO; an alpha of 0.9 keeps them and marks the polygon
  // as blended.
  struct Case {
    float transparency;
    DWORD src, dst;
    int blended;
  } cases[] = {{0.02f, D3DBLEND_ONE, D3DBLEND_ZERO, 0}, {0.1f, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 1}};
  for (const Case& c : cases) {
    ObjectDesc d = Quad("q");
    d.polygons[0].hasMaterial = true;
    d.polygons[0].material.transparency = c.transparency;
    d.polygons[0].material.power = 0.05f;
    d.polygons[0].material.srcBlend = D3DBLEND_SRCALPHA;
    d.polygons[0].material.dstBlend = D3DBLEND_INVSRCALPHA;
    ASSERT_EQ(Load(d), 1);
    const POLYGON& p = object->polygons[0];
    EXPECT_EQ(p.material.srcBlend, c.src) << c.transparency;
    EXPECT_EQ(p.material.dstBlend, c.dst) << c.transparency;
    EXPECT_EQ(p.blended, c.blended) << c.transparency;
    EXPECT_FLOAT_EQ(p.material.material.dcvDiffuse.a, 1.0f - c.transparency);
    EXPECT_EQ(p.material.material.dvPower, 0.0f);
    ReleaseObject(object.get());
  }
}

TEST_F(ObjectLoadTest, StagesWrapAtTheDeviceStageCount) {
  DWORD saved = dwV3DMaxTextureStage;
  // With two stages the layer number is taken modulo 2, so layers 0, 1 and 2 land on stages 0, 1
  // and 0 and no layer is dropped.
  dwV3DMaxTextureStage = 2;
  ObjectDesc d = Quad("q");
  for (DWORD kind : {0u, 4u, 2u}) {
    ObjectStageDesc s;
    s.kind = kind;
    s.embeddedId = 99;  // no embedded texture and no package: no texture
    d.polygons[0].stages.push_back(s);
  }
  ASSERT_EQ(Load(d), 1);
  dwV3DMaxTextureStage = saved;
  const _V3DMATERIAL& m = object->polygons[0].material;
  ASSERT_EQ(m.layerCount, 3);
  EXPECT_EQ(m.layers[0].stage, 0);
  EXPECT_EQ(m.layers[1].stage, 1);
  EXPECT_EQ(m.layers[2].stage, 0);
  EXPECT_EQ(m.layers[1].kind, 4);
  EXPECT_EQ(m.layers[0].blendMark, 2);
}

TEST_F(ObjectLoadTest, VertexMotionGroupsPointAtTheCopiedVertices) {
  ObjectDesc d = Quad("q");
  // Written with 9 first, so a list kept in file order would fail the check for group 4 at the
  // head.
  d.motion = {{9, {1, 3}}, {4, {2}}};
  ASSERT_EQ(Load(d), 1);
  ASSERT_NE(object->vertexMotion, nullptr);
  EXPECT_EQ(object->vertexMotion->groupId, 4u);  // ascending ids
  VERTEX_MOTION_BUFFER* g9 = object->vertexMotion->next;
  ASSERT_NE(g9, nullptr);
  EXPECT_EQ(g9->groupId, 9u);
  ASSERT_EQ(g9->vertices.GetCount(), 2);
  EXPECT_EQ(g9->vertices.GetHead()->value[1], 2.0f);  // vertex 1's y
}

TEST_F(ObjectLoadTest, LowerDetailVersionsAndEmbeddedTextures) {
  ObjectDesc near = Quad("near"), far = Quad("far"), farther = Quad("farther");
  near.lods = {{50, 0}, {20, 0}};  // positions filled in below
  near.textures = {{0, 4, 4, std::string(48, '\x7f')}};
  ObjectStageDesc embedded;
  embedded.embeddedId = 0;
  near.polygons[0].stages = {embedded};
  // Sizes are measured once lods, texture and stage are all in place, because the positions below
  // depend on them. The placeholder positions take as much room as the real ones.
  std::size_t nearSize = WriteObjectRecord(near).size();
  std::size_t farSize = WriteObjectRecord(far).size();
  near.lods = {{50, static_cast<DWORD>(nearSize)}, {20, static_cast<DWORD>(nearSize + farSize)}};
  Put("lod.bin", WriteObjectRecord(near) + WriteObjectRecord(far) + WriteObjectRecord(farther));
  CChunk file("lod.bin", 0);
  OBJECT o{};
  ClearObject(&o);
  ASSERT_EQ(LoadObject(&file, 0, &o, nullptr, nullptr), 1);
  EXPECT_EQ(file.GetPosition(), nearSize);  // after the record, not after the versions
  ASSERT_NE(o.lod, nullptr);
  EXPECT_STREQ(o.lod->name, "farther");  // ascending distance: 20 first
  EXPECT_EQ(o.lod->lodDistance, 20.0f);
  ASSERT_NE(o.lod->lod, nullptr);
  EXPECT_STREQ(o.lod->lod->name, "far");
  ASSERT_EQ(o.textures.GetCount(), 1);
  // The pointers are compared: the layer must use the texture the object itself holds, found by
  // its id 0.
  EXPECT_EQ(o.polygons[0].material.layers[0].texture, o.textures.GetHead()->value);
  ReleaseObject(&o);
  // A version that names its own record is refused, not read forever.
  near.lods = {{10, 0}};
  Put("loop.bin", WriteObjectRecord(near));
  CChunk loop("loop.bin", 0);
  OBJECT l{};
  ClearObject(&l);
  EXPECT_EQ(LoadObject(&loop, 0, &l, nullptr, nullptr), 0);
  // A refused load is followed by ReleaseObject too, so LoadObject must leave an object that can
  // be released.
  ReleaseObject(&l);
}

TEST_F(ObjectLoadTest, LowerDetailVersionsBelongToTheOwnerPackage) {
  ObjectDesc near = Quad("near"), far = Quad("far");
  near.lods = {{30, 0}};  // the position, filled in below, keeps the size
  near.lods[0].second = static_cast<DWORD>(WriteObjectRecord(near).size());
  Put("lodpkg.bin", WriteObjectRecord(near) + WriteObjectRecord(far));
  CChunk file("lodpkg.bin", 0);
  OBJECT_PACKAGE package{};
  InitObjectPackage(&package);
  package.transformable = 1;
  OBJECT* o = LoadObjectPackage(&file, 0, &package, nullptr, 1);
  ASSERT_NE(o, nullptr);
  ASSERT_NE(o->lod, nullptr);
  EXPECT_EQ(o->lod->owner, &package);
  EXPECT_EQ(o->lod->matrix, &package.world);  // drawn with the package's world matrix
  EXPECT_EQ(o->lod->transformable, 1);
  ReleaseObjectPackage(&package, 0);
}

TEST_F(ObjectLoadTest, BoxIsReadOnlyWithAnOwner) {
  ObjectDesc d = Quad("q");
  d.hasBox = true;
  d.box = {-1, 1, -2, 2, -3, 3};
  ASSERT_EQ(Load(d), 1);
  // The record's box has a maxz of 3, but without an owner the field stays at 0.
  EXPECT_EQ(object->box.maxz, 0.0f);
  ReleaseObject(object.get());
  OBJECT_PACKAGE owner{};
  InitObjectPackage(&owner);
  ASSERT_EQ(Load(d, &owner), 1);
  EXPECT_EQ(object->box.maxz, 3.0f);
  EXPECT_EQ(object->matrix, &owner.world);
}

class Recorder : public CObjectHandler {
 public:
  explicit Recorder(OBJECT* o) : CObjectHandler(o, 42, 0) {}
  DWORD Handler() override { return 1; }
  int Initialize(void* data) override { return *static_cast<BYTE*>(data); }
  using CObjectHandler::Initialize;
};

TEST_F(ObjectLoadTest, HandlersComeFromTheFactoryWithTheirBlock) {
  GetObjectHandler = [](OBJECT* o, DWORD kind) -> CObjectHandler* { return kind == 42 ? new Recorder(o) : nullptr; };
  ObjectDesc d = Quad("q");
  // The hex escape ends at x, so the first block is four bytes: 5, x, y and z. The factory returns
  // null for kind 7, and that handler is left out without failing the load.
  d.handlers = {{42, 1, "\x05xyz"}, {7, 1, "ab"}};
  ASSERT_EQ(Load(d), 1);
  // The factory is a global, so it is reset before later tests load objects with handlers.
  GetObjectHandler = nullptr;
  ASSERT_EQ(object->handlers.GetCount(), 1);
  CObjectHandler* h = object->handlers.GetHead()->value;
  EXPECT_EQ(h->GetInitDataSize(), 4);
  EXPECT_EQ(static_cast<char*>(h->GetInitData())[1], 'x');
}

TEST_F(ObjectLoadTest, ChainMeshTakesItsVerticesFromTheHolderBeforeIt) {
  ObjectDesc holder;
  holder.name = "upper";
  holder.type = OBJ_TYPE_CHAIN;
  holder.arrays = {Vertices(4)};
  ObjectDesc mesh;
  mesh.name = "skin";
  mesh.type = OBJ_TYPE_CHAIN;
  mesh.parentOffset = 16;  // the holder's record lies at 16 + 16
  mesh.arrays = {Vertices(3)};
  ObjectPolygonDesc p;
  // Indices 0 to 3 name the holder's four vertices and 4 to 6 the mesh's own three.
  p.indices = {3, 0, 5, 0, 1, 4, 2, 3, 6};
  mesh.polygons = {p};
  Put("chain.bin", std::string(32, '\0') + WriteObjectRecord(holder) + WriteObjectRecord(mesh));
  CChunk file("chain.bin", 0);
  file.SetFilePointer(32, 0);
  OBJECT h{}, m{};
  ClearObject(&h);
  ClearObject(&m);
  ASSERT_EQ(LoadObject(&file, 0, &h, nullptr, nullptr), 1);
  // Both records are written as plain OBJ_TYPE_CHAIN. The one without polygons becomes a vertex
  // holder, the one with polygons a chain mesh.
  EXPECT_EQ(h.type, OBJ_TYPE_CHAIN | OBJ_TYPE_VERTEX_HOLDER);
  ASSERT_EQ(LoadObject(&file, 0, &m, nullptr, nullptr), 1);
  EXPECT_EQ(m.type, OBJ_TYPE_CHAIN | OBJ_TYPE_CHAIN_MESH);
  EXPECT_EQ(m.chainParent, &h);
  EXPECT_EQ(m.vertexBase, 4);
  // The holder's vertices numbered by first use (3, 0, 1, 2), then the mesh's (5, 4, 6).
  const WORD want[] = {0, 1, 4, 1, 2, 5, 3, 0, 6};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(m.polygons[0].indices[i], want[i]) << i;
  // The holder was written without polygons. Loading the mesh gives it one, which places its four
  // vertices at 0 in the mesh's merged array; the mesh's three follow at 4, seven in all.
  ASSERT_EQ(h.polygonCount, 1);
  EXPECT_EQ(h.polygons[0].vertices.count, 4u);
  EXPECT_EQ(h.polygons[0].firstVertex, 0);
  EXPECT_EQ(h.polygons[0].vertices.refer, &m.merged);
  EXPECT_EQ(m.polygons[0].vertices.count, 3u);
  EXPECT_EQ(m.polygons[0].firstVertex, 4);
  EXPECT_EQ(m.merged.count, 7u);
  EXPECT_EQ(m.merged.fvf, 0x1C4u);
  EXPECT_EQ(h.vertexArrayCount, 0u);  // a holder serves one mesh
  ASSERT_TRUE(LockVertexArray(&h.polygons[0].vertices));
  EXPECT_EQ(static_cast<float*>(VERTEX_ACCESS(&h.polygons[0].vertices, 0))[0], 3.0f);  // vertex 3 first
  UnlockVertexArray(&h.polygons[0].vertices);
  // A chain member naming no holder is refused.
  file.SetFilePointer(32 + static_cast<int>(WriteObjectRecord(holder).size()), 0);
  OBJECT orphan{};
  ClearObject(&orphan);
  EXPECT_EQ(LoadObject(&file, 0, &orphan, nullptr, nullptr), 0);
  ReleaseObject(&orphan);
  ReleaseObject(&m);
  ReleaseObject(&h);
}

// Damaged records: each is refused (0) and nothing is read past the file.
TEST_F(ObjectLoadTest, DamagedRecordsAreRefused) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  auto record = [](ObjectDesc d) { return WriteObjectRecord(d); };
  std::string nameChunk = WriteChunk(OBJ_CHUNK_NAME, std::string("n\0", 2));
  std::string noBody;
  // The size in front counts the chunks after it, not its own four bytes.
  MemPut32(noBody, static_cast<std::uint32_t>(nameChunk.size()));
  noBody += nameChunk;
  ObjectDesc badVersion = Quad("q");
  badVersion.version = 15;
  ObjectDesc badIndex = Quad("q");
  badIndex.polygons[0].indices = {0, 1, 9};
  ObjectDesc straddle;
  straddle.arrays = {Vertices(2), Vertices(2)};
  straddle.polygons.resize(1);
  straddle.polygons[0].indices = {0, 1, 2};  // crosses into the second array
  ObjectDesc badMotion = Quad("q");
  badMotion.motion = {{1, {4}}};
  ObjectDesc badFormat = Quad("q");
  badFormat.arrays[0].format = 0x2;  // a normal without a position
  ObjectDesc longHandler = Quad("q");
  longHandler.handlers = {{1, 1, std::string(300, 'x')}};
  std::string good = record(Quad("q"));
  std::string truncated = good.substr(0, good.size() - 5);
  std::string hugeSize = good;
  // Byte 3 is the highest of the little-endian record size, which becomes more than two billion
  // yet stays positive as a signed int.
  hugeSize[3] = '\x7f';
  ObjectDesc bigTexture = Quad("q");
  // The product of width and height, 10,000,000,000, does not fit in 32 bits, so a size check done
  // in 32 bits could wrap to a wrong value.
  bigTexture.textures = {{0, 100000, 100000, "abc"}};
  Case cases[] = {
      {"only a name", noBody},
      {"body version", record(badVersion)},
      {"index beyond the vertices", record(badIndex)},
      {"polygon across two arrays", record(straddle)},
      {"motion vertex beyond the array", record(badMotion)},
      {"unknown vertex format", record(badFormat)},
      {"handler block too long", record(longHandler)},
      {"truncated record", truncated},
      {"record size beyond the file", hugeSize},
      {"embedded texture beyond its chunk", record(bigTexture)},
  };
  for (const Case& c : cases) {
    Put("bad.bin", c.bytes);
    CChunk file("bad.bin", 0);
    OBJECT o{};
    ClearObject(&o);
    EXPECT_EQ(LoadObject(&file, 0, &o, nullptr, nullptr), 0) << c.what;
    EXPECT_LE(file.GetPosition(), file.GetSize()) << c.what;
    ReleaseObject(&o);
  }
}

}  // namespace
