// The generated models: every object package loads whole with the engine's
// reader, robots carry their part tree, muzzles, loose part and visor
// group, every texture a layer names is generated in its package's folder,
// and every vertex-motion file parses.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Engine/collision/aabbbsp.h"
#include "Engine/motion/vertexmotion.h"
#include "Engine/object/object.h"
#include "Engine/object/pakfile.h"
#include "Engine/texture/texture.h"
#include "tests/Engine/file/filetestutil.h"
#include "tools/datagen/datagen.h"

namespace {

class GeneratedModels : public filetest::DataArchive {
 protected:
  void SetUp() override {
    DataArchive::SetUp();
    GenerateModels(files);
    for (const GeneratedFile& f : files) {
      names.insert(f.path);
      for (std::size_t p = 5; (p = f.path.find('/', p)) != std::string::npos; ++p) {
        std::string folder = f.path.substr(5, p - 5 + 1);
        if (folders.insert(folder).second) Folder(folder);
      }
      Put(f.path.substr(5), f.bytes);
    }
  }
  // The texture folder a model folder's objects register their textures in.
  static std::string TextureFolder(const std::string& path) {
    if (path.find("/character/") != std::string::npos) return "data/texture/char/";
    if (path.find("/option/") != std::string::npos) return "data/texture/option/";
    if (path.find("/effect/") != std::string::npos) return "data/texture/effect/";
    if (path.find("/item/") != std::string::npos) return "data/texture/item/";
    return "data/texture/ground/";
  }
  std::vector<GeneratedFile> files;
  std::set<std::string> names, folders;
};

TEST_F(GeneratedModels, EveryPackageLoadsAndNamesOnlyGeneratedTextures) {
  int packages = 0;
  for (const GeneratedFile& f : files) {
    if (f.path.size() < 4 || f.path.compare(f.path.size() - 4, 4, ".pak") != 0) continue;
    ++packages;
    CPAKFile pak(0, f.path.substr(5).c_str());
    ASSERT_TRUE(pak.IsPAKValid()) << f.path;
    ASSERT_GT(pak.GetObjectCount(), 0) << f.path;
    for (int i = 0; i < pak.GetObjectCount(); ++i) {
      OBJECT_PACKAGE package{};
      OBJECT* o = pak.LoadObjectPackage(i, &package, nullptr, 0);
      ASSERT_NE(o, nullptr) << f.path << " object " << i;
      EXPECT_GT(o->polygonCount, 0) << f.path;
      EXPECT_LT(package.box.minx, package.box.maxx) << f.path;
      ReleaseObjectPackage(&package, 0);
    }
    // The texture names, read from the stage chunks through a package.
    TEXTURE_PACKAGE textures;
    InitTexturePackage(&textures, "nowhere/");
    for (int i = 0; i < pak.GetObjectCount(); ++i) {
      OBJECT_PACKAGE package{};
      pak.LoadObjectPackage(i, &package, &textures, 0);
      ReleaseObjectPackage(&package, 0);
    }
    for (auto* n = textures.textures.GetHead(); n; n = n->next)
      EXPECT_TRUE(names.count(TextureFolder(f.path) + n->value->name)) << f.path << " names " << n->value->name;
    ReleaseTexturePackage(&textures);
  }
  EXPECT_GE(packages, 3 + 12 + 7 + 3 + 3 + 1);
}

TEST_F(GeneratedModels, GroundObjectsCarryTheirOwnBsp) {
  for (const char* name : {"crate", "pillar", "barrel"}) {
    CPAKFile pak(0, (std::string("geom/ground/") + name + ".pak").c_str());
    OBJECT_PACKAGE package{};
    OBJECT* o = pak.LoadObjectPackage(0, &package, nullptr, 0);
    ASSERT_NE(o, nullptr) << name;
    ASSERT_NE(o->bsp, nullptr) << name;
    EXPECT_GT(o->bspCount, 1) << name;
    EXPECT_EQ(package.box.maxy, o->bsp->box.maxy) << name;  // the box comes from the BSP's root
    ReleaseObjectPackage(&package, 0);
  }
}

TEST_F(GeneratedModels, RobotsAreTreesWithDummiesALoosePartAndAVisorGroup) {
  for (const char* robot : {"scout", "tank", "walker"}) {
    std::string path = std::string("geom/character/") + robot + ".pak";
    CPAKFile pak(0, path.c_str());
    OBJECT_PACKAGE* packages = nullptr;
    _AABB_BSP* nodes = nullptr;
    unsigned long count = 0;
    pak.LoadLODObjectTree(&packages, &count, nullptr, &nodes);
    ASSERT_EQ(count, 9u) << robot;
    EXPECT_EQ(packages[0].treeChildren.GetCount(), 5) << robot;
    EXPECT_EQ(packages[6].treeParent, &packages[1]) << robot;  // the antenna hangs on the head
    EXPECT_EQ(pak.SeekObject("cloth_antenna"), 6) << robot;
    int muzzles = 0;
    for (int i : {2, 3}) muzzles += packages[i].objects->dummies.GetCount();
    // Three numbered muzzles and one plain "muzzle" on each arm.
    EXPECT_EQ(muzzles, 8) << robot;
    // Nozzle, glow anchor, the two option poles and four missile tubes.
    EXPECT_EQ(packages[0].objects->dummies.GetCount(), 8) << robot;
    ASSERT_NE(packages[1].objects->vertexMotion, nullptr) << robot;
    EXPECT_EQ(packages[1].objects->vertexMotion->groupId, 1u);
    EXPECT_EQ(packages[1].objects->vertexMotion->vertices.GetCount(), 24) << robot;
    for (unsigned long i = 0; i < count; ++i) {
      ReleaseObjectPackage(&packages[i], 0);
      delete[] nodes[i].children;
    }
    delete[] packages;
    delete[] nodes;
    VERTEX_MOTION* motions = nullptr;
    WORD n = LoadVertexMotion((std::string("geom/character/") + robot + ".vm").c_str(), &motions);
    EXPECT_EQ(n, 1) << robot;
    ReleaseVertexMotion(motions, n);
  }
}

}  // namespace
