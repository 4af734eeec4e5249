// Fuzz target: any bytes as an arena's ground file, loaded whole by the
// arena loader as the game loads it (the geometry package with its tree and
// the objects' own BSPs and handler blocks, the point dummies, background,
// named properties, waypoint links, start points and pick-up items), then
// released. After the release no part of the ground is left.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Engine/archive/dvalog.h"
#include "Engine/archive/dvamanager.h"
#include "Engine/collision/collision.h"
#include "Engine/container/list.h"
#include "Engine/file/fileservice.h"
#include "Engine/math/angle.h"
#include "Engine/object/object.h"
#include "Engine/render/renderstate.h"
#include "Engine/texture/texture.h"
#include "Engine/waypoint/pdummygraph.h"
#include "game/objhandler/factory.h"
#include "game/world/ground.h"
#include "game/world/loader.h"
#include "game/world/worldglobals.h"
#include "tests/Engine/archive/handarchive.h"

namespace {

void Require(bool ok) {
  if (!ok) __builtin_trap();
}

// An archive made by hand around the input, "data/geom/ground/f.gnd" (the
// archive code's own writer rebuilds its whole table for every input, which
// took most of the time).
std::string GroundArchive(const std::uint8_t* data, std::size_t size) {
  const char* const folders[] = {"root", "data", "geom", "ground"};
  std::vector<std::uint32_t> slots;
  std::string records;
  std::uint32_t id = 1;
  for (const char* folder : folders) {
    slots.push_back(4 + static_cast<std::uint32_t>(records.size()));
    handarchive::AppendRecord(records, id, id - 1, 0, 0, 0, 1, folder);
    ++id;
  }
  // The file's record is as long whatever its image offset: measured first,
  // then written with the offset of the input right behind it.
  std::string measure;
  handarchive::AppendRecord(measure, id, id - 1, 0, 0, 0, 0, "f.gnd");
  const std::uint32_t fileAt = 4 + static_cast<std::uint32_t>(records.size());
  slots.push_back(fileAt);
  const std::uint32_t image = fileAt + static_cast<std::uint32_t>(measure.size());
  handarchive::AppendRecord(records, id, id - 1, image, static_cast<std::uint32_t>(size), 0, 0, "f.gnd");
  std::string a = handarchive::Header(slots, static_cast<std::uint32_t>(4 + records.size() + size));
  a += records;
  a.append(reinterpret_cast<const char*>(data), size);
  return a;
}

void Setup() {
  DVA_SetLogFunction([](const char*) {});
  sin_ptr = MakeSinTable(8, V3D_ANGLE_TABLE_SIZE);
  cos_ptr = MakeCosTable(8, V3D_ANGLE_TABLE_SIZE);
  asin_ptr = MakeASinTable(V3D_ASIN_TABLE_SIZE);
  // The game's own handlers read the handler blocks of the ground's objects.
  InstallObjectHandlerFactory();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  static const std::string name = "/tmp/ground_fuzz_" + std::to_string(::getpid()) + ".dva";
  {
    std::string bytes = GroundArchive(data, size);
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  CDVA_Manager dva;
  if (dva.Open(name.c_str(), true)) {
    FileService::m_GlobalDVA = &dva;
    std::snprintf(FileService::sFS_GlobalFilePath, sizeof FileService::sFS_GlobalFilePath, "data/");
    InitTexturePackage(&GNDTexture, "texture/ground/");
    InitTexturePackage(&ItemTexture, "texture/item/");
    {
      CLoadGround loader(const_cast<char*>("f.gnd"));
      loader.Load();
    }
    ReleaseGround();
    Require(aGObject == nullptr && dwGObjectCount == 0 && pGroundBSP == nullptr);
    Require(dwItemCount == 0 && apChrStartPoint == nullptr && dwChrStartPointCount == 0);
    Require(GroundPointDummyList.GetCount() == 0 && GetRootPDummy() == nullptr);
    ProcessReleasedTexture();
    ReleaseTexturePackage(&GNDTexture);
    ReleaseTexturePackage(&ItemTexture);
    FileService::m_GlobalDVA = nullptr;
    dva.Close();
  }
  std::remove(name.c_str());
  return 0;
}
