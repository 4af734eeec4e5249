// Loading an arena from its ground file: the generated Foundry with its
// tree, start points, items and waypoints, the named properties, item
// names, and damaged or oversized files; then the release.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/archive/dvamanager.h"
#include "Engine/collision/collision.h"
#include "Engine/container/list.h"
#include "Engine/file/fileservice.h"
#include "Engine/handler/eventhandler.h"
#include "Engine/object/object.h"
#include "Engine/render/renderstate.h"
#include "Engine/texture/texture.h"
#include "Engine/waypoint/pdummygraph.h"
#include "game/world/ground.h"
#include "game/world/loader.h"
#include "game/world/worldglobals.h"
#include "tests/Engine/render/privatelog.h"
#include "tests/game/world/worldfixture.h"
#include "tools/datagen/arena.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/groundfile.h"
#include "tools/datagen/pack.h"

namespace {

void U32(std::string& out, std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }

std::string Chunk(std::uint32_t id, const std::string& data, std::uint32_t size) {
  std::string c;
  U32(c, id);
  U32(c, 0);
  U32(c, size);
  return c + data;
}
std::string Chunk(std::uint32_t id, const std::string& data) {
  return Chunk(id, data, static_cast<std::uint32_t>(data.size()));
}

std::string Property(const char* name, const std::string& value) {
  std::string p(name, std::strlen(name) + 1);
  U32(p, static_cast<std::uint32_t>(value.size()));
  return Chunk(0x1006, p + value);
}
std::string Int(std::int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

// A ground file without geometry (an empty package) and the given chunks.
std::string Ground(const std::string& chunks) {
  std::string file;
  U32(file, 0);
  return file + chunks;
}

std::string Dummy(const std::string& name, float x, float y, float z) {
  return Chunk(0x1002, PointDummyChunkData({name, {x, y, z}, 0, 0}));
}

// Stands in for the game's handler factory: a handler of every kind that
// keeps its block.
class KeptHandler : public CObjectHandler {
 public:
  KeptHandler(OBJECT* object, DWORD kind) : CObjectHandler(object, kind, 0) {}
  DWORD Handler() override { return 1; }
};
CObjectHandler* KeepHandler(OBJECT* object, DWORD kind) { return new KeptHandler(object, kind); }

// The generated item packages and the given ground files ("name" under
// geom/ground/) as the global archive; the ground is released at the end.
class GroundFiles : public ::testing::Test {
 protected:
  void Use(const std::vector<std::pair<std::string, std::string>>& grounds) {
    std::vector<GeneratedFile> files;
    GenerateModels(files);
    for (const auto& [name, bytes] : grounds) files.push_back({"data/geom/ground/" + name, bytes});
    m_Temp = "/tmp/ground_test_" + std::to_string(::getpid()) + ".dva";
    std::string error;
    ASSERT_TRUE(PackArchive(m_Temp, files, &error)) << error;
    worldtest::MakeAngleTables();
    ASSERT_TRUE(m_Dva.Open(m_Temp.c_str(), true));
    FileService::m_GlobalDVA = &m_Dva;
    std::snprintf(FileService::sFS_GlobalFilePath, sizeof FileService::sFS_GlobalFilePath, "data/");
  }
  void TearDown() override {
    ReleaseGround();
    ProcessReleasedTexture();
    ReleaseTexturePackage(&GNDTexture);
    ReleaseTexturePackage(&ItemTexture);
    FileService::m_GlobalDVA = nullptr;
    m_Dva.Close();
    if (!m_Temp.empty()) std::remove(m_Temp.c_str());
  }
  static unsigned long Load(const char* name) {
    CLoadGround loader(const_cast<char*>(name));
    return loader.Load();
  }

 private:
  CDVA_Manager m_Dva;
  std::string m_Temp;
};

}  // namespace

TEST_F(GroundFiles, TheFoundryLoadsWithItsPlacesAndReleasesWhole) {
  std::vector<GeneratedFile> generated;
  GenerateArenas(generated);
  std::string foundry;
  for (const GeneratedFile& f : generated)
    if (f.path == "data/geom/ground/foundry.gnd") foundry = f.bytes;
  ASSERT_FALSE(foundry.empty());
  Use({{"foundry.gnd", foundry}});
  InitTexturePackage(&GNDTexture, "texture/ground/");
  InitTexturePackage(&ItemTexture, "texture/item/");

  GetObjectHandler = KeepHandler;
  CLoadGround loader(const_cast<char*>("foundry.gnd"));
  ASSERT_EQ(loader.Load(), 1u);
  GetObjectHandler = nullptr;
  EXPECT_EQ(loader.GetProgress(), 100);
  Arena arena = BuildFoundryArena();
  // The root, four sections and the fixtures, each with its own BSP.
  EXPECT_EQ(dwGObjectCount, 5 + arena.fixtures.size());
  ASSERT_NE(pGroundBSP, nullptr);
  ASSERT_EQ(dwChrStartPointCount, 8u);
  EXPECT_STREQ(apChrStartPoint[0]->name, "start point 1");
  EXPECT_FLOAT_EQ(apChrStartPoint[4]->position.z, 33);
  // item_armor1, item_energy1 and item_ammo1; item_random1 loads nothing.
  ASSERT_EQ(dwItemCount, 3u);
  EXPECT_STREQ(aItemObject[0].objects->name, "armor");
  EXPECT_FLOAT_EQ(aItemObject[0].world._43, 12);
  EXPECT_TRUE(aItemObject[0].transformable);
  EXPECT_EQ(aItemObject[0].objects->matrix, &aItemObject[0].world);
  EXPECT_STREQ(aItemObject[1].objects->name, "energy");
  EXPECT_FLOAT_EQ(fViewDistance, 1000);
  EXPECT_EQ(bFog, 0);
  EXPECT_STREQ(GetRootPDummy()->name, "root");
  // The ground objects with behaviour: a sliding door and a lift (50), a
  // jump pad (26) and a damage zone (16), each with its block.
  std::vector<std::string> found;
  for (DWORD i = 0; i < dwGObjectCount; ++i)
    for (OBJECT* o = aGObject[i].objects; o; o = o->next)
      for (auto* h = o->handlers.GetHead(); h; h = h->next) {
        float* block = static_cast<float*>(h->value->GetInitData());
        std::string kind = std::string(o->name) + " " + std::to_string(h->value->m_dwType) + " " +
                           std::to_string(h->value->GetInitDataSize());
        if (h->value->m_dwType == 50) kind += " " + std::to_string(int(block[0])) + std::to_string(int(block[1]));
        found.push_back(kind);
      }
  EXPECT_EQ(found, (std::vector<std::string>{"door 50 28 10", "lift 50 28 01", "jump pad 26 12", "damage zone 16 8"}));
  // Every start point stands above the loaded ground.
  for (DWORD i = 0; i < dwChrStartPointCount; ++i) {
    __3DCOORD p = apChrStartPoint[i]->position, down = {0, -1, 0};
    float t = 0;
    EXPECT_NE(GetCollideLineAABBBSP(pGroundBSP, &p, &down, 100, &t, nullptr, COLLISION_MASK_SIGHT), nullptr) << i;
  }

  // The same arena loaded again replaces the first: nothing doubles.
  CLoadGround again(const_cast<char*>("foundry.gnd"));
  ASSERT_EQ(again.Load(), 1u);
  EXPECT_EQ(dwChrStartPointCount, 8u);
  EXPECT_EQ(dwItemCount, 3u);
  EXPECT_EQ(GroundPointDummyList.GetCount(), static_cast<int>(arena.dummies.size()));

  ReleaseGround();
  EXPECT_EQ(aGObject, nullptr);
  EXPECT_EQ(dwGObjectCount, 0u);
  EXPECT_EQ(pGroundBSP, nullptr);
  EXPECT_EQ(dwItemCount, 0u);
  EXPECT_EQ(apChrStartPoint, nullptr);
  EXPECT_EQ(dwChrStartPointCount, 0u);
  EXPECT_EQ(GroundPointDummyList.GetCount(), 0);
  EXPECT_EQ(GetRootPDummy(), nullptr);
}

TEST_F(GroundFiles, PropertiesSetTheirGlobalsAndDefaultsComeFirst) {
  std::string all = Property("Event Script ID", Int(3)) + Property("Script Param", "abcdef") +
                    Property("Unknown Thing", std::string(40, 'x')) + Property("view distance 2", Int(640)) +
                    Property("Fog Color Red", Int(0x1FF)) + Property("Fog Color Green", Int(0x80)) +
                    Property("Fog Color Blue", Int(0x10)) + Property("Fog Type", Int(2)) +
                    Property("Fog Start", Int(10)) + Property("Fog End", Int(300)) +
                    Property("Fog Density", std::string("\x00\x00\x00\x3f", 4)) + Property("camera", Int(7)) +
                    Property("Short", "");
  Use({{"none.gnd", Ground("")}, {"all.gnd", Ground(all)}, {"other.gnd", Ground(Property("Fog Type", Int(9)))}});

  // Leftovers of an earlier arena do not survive a ground without 4102.
  CameraRespawnMotion = 5, bFog = 1, FogMode = 2, FogColor = 0x123456, fViewDistance = 77;
  ASSERT_EQ(Load("none.gnd"), 1u);
  EXPECT_EQ(CameraRespawnMotion, -1);
  EXPECT_EQ(bFog, 0);
  EXPECT_EQ(FogMode, 0u);
  EXPECT_EQ(FogColor, 0u);
  EXPECT_FLOAT_EQ(fViewDistance, 1000);
  ReleaseGround();

  ASSERT_EQ(Load("all.gnd"), 1u);
  // Unknown names are skipped by their size, so those after them are read;
  // names match by their beginning without case.
  EXPECT_FLOAT_EQ(fViewDistance, 640);
  EXPECT_FLOAT_EQ(fBackClippingDistance, 640);
  EXPECT_EQ(FogColor, 0xFF8010u);  // the low byte of each component
  EXPECT_EQ(bFog, 1);
  EXPECT_EQ(FogMode, 1u);  // fog type 2 is mode 1
  EXPECT_FLOAT_EQ(FogStart, 10);
  EXPECT_FLOAT_EQ(FogEnd, 300);
  EXPECT_FLOAT_EQ(FogDensity, 0.5f);
  EXPECT_EQ(CameraRespawnMotion, 7);
  ReleaseGround();

  // A fog type beyond 3 turns fog on and keeps the mode.
  FogMode = 3;
  ASSERT_EQ(Load("other.gnd"), 1u);
  EXPECT_EQ(bFog, 1);
  EXPECT_EQ(FogMode, 0u);  // the defaults set it to 0 first
}

TEST(ItemNames, TheKindBeforeTheNumberNamesThePackage) {
  struct Case {
    const char* dummy;
    const char* file;  // null: no item
  } cases[] = {
      {"item_armor2", "armor.pak"}, {"Item_energy10", "energy.pak"}, {"item ammo", "ammo.pak"},
      {"Item shield3x", "shield.pak"}, {"item_random1", nullptr},   {"item_RANDOMarmor", nullptr},
      {"ITEM_armor1", nullptr},     {"item_", nullptr},           {"item_42", nullptr},
      {"start point 1", nullptr},   {"item", nullptr},
  };
  for (const Case& c : cases) {
    char out[64] = "unchanged";
    bool ok = GetItemFileName(c.dummy, out, sizeof out);
    EXPECT_EQ(ok, c.file != nullptr) << c.dummy;
    if (c.file) {
      EXPECT_STREQ(out, c.file) << c.dummy;
    }
  }
  // A kind longer than the caller's buffer is refused, not cut.
  char small[8];
  EXPECT_FALSE(GetItemFileName("item_verylongkind1", small, sizeof small));
}

TEST_F(GroundFiles, ItemsBeyondTheSlotsAreRefusedAndMissingOnesSkipped) {
  std::string dummies;
  for (int i = 0; i < MAX_ITEM_OBJECT + 44; ++i) dummies += Dummy("item_armor" + std::to_string(i), float(i), 0, 0);
  Use({{"many.gnd", Ground(dummies)}, {"missing.gnd", Ground(Dummy("item_nosuchthing1", 0, 0, 0))}});
  InitTexturePackage(&ItemTexture, "texture/item/");
  ASSERT_EQ(Load("many.gnd"), 1u);
  EXPECT_EQ(dwItemCount, static_cast<DWORD>(MAX_ITEM_OBJECT));
  EXPECT_FLOAT_EQ(aItemObject[MAX_ITEM_OBJECT - 1].world._41, float(MAX_ITEM_OBJECT - 1));
  // No start point dummies: an empty list, not an array of nothing.
  EXPECT_EQ(dwChrStartPointCount, 0u);
  EXPECT_EQ(apChrStartPoint, nullptr);
  ReleaseGround();
  ASSERT_EQ(Load("missing.gnd"), 1u);
  EXPECT_EQ(dwItemCount, 0u);
}

TEST_F(GroundFiles, DamagedFilesAreReadOnlyWithinTheirChunks) {
  std::string good = Dummy("start point 1", 1, 2, 3) + Property("View Distance", Int(500));
  std::string hugeValue;
  {
    std::string p("View Distance", 14);
    U32(p, 0xFFFFFFF0u);  // a value size far beyond the chunk
    p += Int(123);
    hugeValue = Chunk(0x1006, p);
  }
  std::string longName = Chunk(0x1006, std::string(600, 'n'));  // no NUL at all
  std::string cutChunk = Ground(Dummy("start point 1", 1, 2, 3) + Chunk(0x1006, Int(5), 4000));
  std::string cutFile = Ground(good).substr(0, Ground(good).size() - 7);
  std::string geometryPastEnd;
  U32(geometryPastEnd, 0x7FFFFFF0u);
  geometryPastEnd += good;
  Use({{"huge.gnd", Ground(hugeValue + longName)},
       {"cutchunk.gnd", cutChunk},
       {"cutfile.gnd", cutFile},
       {"pastend.gnd", geometryPastEnd},
       {"empty.gnd", ""}});

  ASSERT_EQ(Load("huge.gnd"), 1u);
  EXPECT_FLOAT_EQ(fViewDistance, 1000) << "the property is dropped";
  ReleaseGround();
  // A chunk whose size reaches past the file is not read.
  ASSERT_EQ(Load("cutchunk.gnd"), 1u);
  EXPECT_EQ(dwChrStartPointCount, 1u);
  EXPECT_FLOAT_EQ(fViewDistance, 1000);
  ReleaseGround();
  ASSERT_EQ(Load("cutfile.gnd"), 1u);
  EXPECT_EQ(dwChrStartPointCount, 1u);
  EXPECT_FLOAT_EQ(fViewDistance, 1000) << "the cut property is not read";
  ReleaseGround();
  // A geometry size beyond the file, an empty file and a missing file
  // cannot be read; each is logged as a fatal error.
  rendertest::PrivateLogPath();
  std::size_t before = rendertest::ReadLog().size();
  EXPECT_EQ(Load("pastend.gnd"), 0u);
  ReleaseGround();
  EXPECT_EQ(Load("empty.gnd"), 0u);
  ReleaseGround();
  EXPECT_EQ(Load("nosuch.gnd"), 0u);
  std::string log = rendertest::ReadLog().substr(before);
  std::size_t fatal = 0;
  for (std::size_t at = 0; (at = log.find("!! Fatal Error : Cannot Read ground File\r\n", at)) != std::string::npos; ++at)
    ++fatal;
  EXPECT_EQ(fatal, 3u) << log;
}
