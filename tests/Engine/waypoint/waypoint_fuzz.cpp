// Fuzz target: any bytes as the chunks of a ground file that follow its
// geometry (point dummies, then waypoint links). They are read as the ground
// loader reads them, and the graph they make is walked and searched: every
// dummy is visited at most once, and a path found is a chain of links from
// the start to the goal whose cost is the sum of theirs.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Engine/archive/dvalog.h"
#include "Engine/archive/dvamanager.h"
#include "Engine/container/list.h"
#include "Engine/file/chunk.h"
#include "Engine/waypoint/pdummygraph.h"
#include "tests/Engine/file/tinyarchive.h"

namespace {

void Require(bool ok) {
  if (!ok) __builtin_trap();
}

std::vector<POINT_DUMMY*> ReadDummies(CChunk* root) {
  std::vector<POINT_DUMMY*> dummies;
  while (CChunk* found = root->FindChunk(CHUNK_GROUND_POINT_DUMMY)) {
    std::unique_ptr<CChunk> c(found);
    if (!c->IsChunkValid()) continue;
    auto* d = new POINT_DUMMY;
    if (LoadPointDummy(c.get(), d)) {
      dummies.push_back(d);
      GroundPointDummyList.AddTail(d);
    } else {
      delete d;
    }
  }
  return dummies;
}

void ReadLinks(CChunk* root) {
  while (CChunk* found = root->FindChunk(CHUNK_GROUND_PDUMMY_LINK)) {
    std::unique_ptr<CChunk> c(found);
    auto* link = new PDUMMY_LINK;
    // The graph owns the links it takes.
    if (!c->IsChunkValid() || !LoadPDummyLink(c.get(), link) || !AddPDummyLink(link)) delete link;
  }
}

int g_visits = 0;
int CountVisit(POINT_DUMMY*, unsigned long) {
  ++g_visits;
  return 1;
}

void CheckPath(POINT_DUMMY* from, POINT_DUMMY* to) {
  PDUMMY_PATH* path = FindShortestPath(from, to);
  if (!path) return;
  Require(path->count >= 0 && path->count <= PDUMMY_PATH_LINKS);
  if (from == to) {
    Require(path->count == 0);
  } else {
    Require(path->count > 0);
    Require(path->links[0]->from == from);
    float sum = 0;
    for (int i = 0; i < path->count; ++i) {
      PDUMMY_LINK* l = path->links[i];
      Require(l && l->from && l->to);
      if (i + 1 < path->count) Require(l->to == path->links[i + 1]->from);
      sum += l->cost;
    }
    // The goal is found by its number.
    Require(path->links[path->count - 1]->to->id == to->id);
    Require(sum == path->cost);
  }
  ReleasePDummyPathObj(path);
}

void Run(const char* archive) {
  CDVA_Manager dva;
  if (!dva.Open(archive, true)) return;
  FileService::m_GlobalDVA = &dva;
  FileService::sFS_GlobalFilePath[0] = '\0';
  InitPDummyGraph();
  {
    CChunk root("f.bin", 0);
    std::vector<POINT_DUMMY*> dummies;
    if (root.IsChunkValid()) {
      dummies = ReadDummies(&root);
      ReadLinks(&root);
    }
    InitPDummyArray();
    DWORD count = 0;
    GetPDummyArray(&count);
    Require(count == dummies.size());
    g_visits = 0;
    TraversePDummyGraph(nullptr, CountVisit, 0);
    Require(g_visits <= static_cast<int>(dummies.size()));
    std::size_t n = dummies.size() < 6 ? dummies.size() : 6;
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = 0; j < n; ++j) CheckPath(dummies[i], dummies[j]);
    FindPointDummyByName(nullptr, "root");
    ReleasePDummyGraph();
    for (POINT_DUMMY* d : dummies) DeletePointDummy(d);
    GroundPointDummyList.RemoveAll();
    SetRootPDummy(nullptr);
  }
  FileService::m_GlobalDVA = nullptr;
  dva.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool quiet = (DVA_SetLogFunction([](const char*) {}), true);
  (void)quiet;
  static const std::string name = "/tmp/waypoint_fuzz_" + std::to_string(::getpid()) + ".dva";
  std::string bytes = fuzzarchive::TinyArchive(data, size);
  if (std::FILE* f = std::fopen(name.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    Run(name.c_str());
  }
  std::remove(name.c_str());
  return 0;
}
