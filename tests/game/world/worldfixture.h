// Test set-up for the world: the engine's angle tables, a data archive as
// the file layer's global archive (the generated game data, or a small one
// made from the generator's files with some of them replaced), and the
// ground BSP of a generated arena.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Engine/archive/dvamanager.h"
#include "Engine/collision/bspmemory.h"
#include "Engine/collision/collision.h"
#include "Engine/file/fileservice.h"
#include "Engine/handler/eventhandler.h"
#include "Engine/math/angle.h"
#include "Engine/texture/texture.h"
#include "game/world/character.h"
#include "game/world/charcache.h"
#include "tools/datagen/arena.h"
#include "tools/datagen/arena_bsp.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/pack.h"

namespace worldtest {

inline void MakeAngleTables() {
  if (!sin_ptr) sin_ptr = MakeSinTable(8, V3D_ANGLE_TABLE_SIZE);
  if (!cos_ptr) cos_ptr = MakeCosTable(8, V3D_ANGLE_TABLE_SIZE);
  if (!asin_ptr) asin_ptr = MakeASinTable(V3D_ASIN_TABLE_SIZE);
}

// The generator's models and characters, made once.
inline const std::vector<GeneratedFile>& CharacterFiles() {
  static const std::vector<GeneratedFile> files = [] {
    std::vector<GeneratedFile> f;
    GenerateModels(f);
    GenerateCharacters(f);
    return f;
  }();
  return files;
}

// An archive open as the global one for the life of the object.
class DataArchive {
 public:
  // The generated game data.
  DataArchive() { Open(QUARN_GAME_DIR "/quarndata.dva"); }
  // The generator's character files with some replaced ("data/..." paths).
  explicit DataArchive(const std::map<std::string, std::string>& replaced) {
    std::vector<GeneratedFile> files = CharacterFiles();
    for (GeneratedFile& f : files)
      if (auto it = replaced.find(f.path); it != replaced.end()) f.bytes = it->second;
    m_Temp = "/tmp/world_test_" + std::to_string(::getpid()) + ".dva";
    std::string error;
    EXPECT_TRUE(PackArchive(m_Temp, files, &error)) << error;
    Open(m_Temp.c_str());
  }
  ~DataArchive() {
    // The models registered their textures in these packages, and the
    // weapons' effect pools in the effect package.
    ProcessReleasedTexture();
    ReleaseTexturePackage(&CharTexture);
    ReleaseTexturePackage(&GNDTexture);
    ReleaseTexturePackage(&EffectTexture);
    FileService::m_GlobalDVA = nullptr;
    m_Dva.Close();
    if (!m_Temp.empty()) std::remove(m_Temp.c_str());
  }
  DataArchive(const DataArchive&) = delete;
  DataArchive& operator=(const DataArchive&) = delete;
  bool Ok() const { return m_bOk; }

 private:
  void Open(const char* path) {
    MakeAngleTables();
    m_bOk = m_Dva.Open(path, true);
    FileService::m_GlobalDVA = m_bOk ? &m_Dva : nullptr;
    std::snprintf(FileService::sFS_GlobalFilePath, sizeof FileService::sFS_GlobalFilePath, "data/");
  }
  CDVA_Manager m_Dva;
  std::string m_Temp;
  bool m_bOk = false;
};

// The ground BSP of the generated Foundry arena as pGroundBSP.
class ArenaGround {
 public:
  ArenaGround() : m_Arena(BuildFoundryArena()) {
    std::string chunk = BuildBspChunk(ArenaSolidTriangles(m_Arena, false));
    m_bOk = LoadAABBBSPFromMemory(chunk.data(), chunk.size(), nullptr, nullptr, &m_dwCount, &m_pNodes) == 1;
    pGroundBSP = m_pNodes;
  }
  ~ArenaGround() {
    pGroundBSP = nullptr;
    if (m_pNodes) {
      ReleaseBSP(m_dwCount, m_pNodes);
      DeleteBSPNodes(m_pNodes);
    }
  }
  ArenaGround(const ArenaGround&) = delete;
  ArenaGround& operator=(const ArenaGround&) = delete;
  bool Ok() const { return m_bOk; }
  // Start point n (1-based) of the arena.
  __3DCOORD StartPoint(int n) const {
    std::string name = "start point " + std::to_string(n);
    for (const ArenaDummy& d : m_Arena.dummies)
      if (d.name == name) return {d.pos[0], d.pos[1], d.pos[2]};
    return {0, 0, 0};
  }

 private:
  Arena m_Arena;
  DWORD m_dwCount = 0;
  _AABB_BSP* m_pNodes = nullptr;
  bool m_bOk = false;
};

// A reference copy of a cached character, released at the end.
struct ScopedCharacter {
  explicit ScopedCharacter(int id) : c(NewCharacter()) { ok = c && LoadCharacterReference(id, c); }
  ~ScopedCharacter() { ReleaseCharacter(c); }
  ScopedCharacter(const ScopedCharacter&) = delete;
  ScopedCharacter& operator=(const ScopedCharacter&) = delete;
  CHARACTER* c;
  bool ok;
};

}  // namespace worldtest
