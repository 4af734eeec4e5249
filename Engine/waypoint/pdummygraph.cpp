// The ground's dummy and link lists, the dummy array, the path pool, the
// graph walk and the cheapest-path search.
#include "Engine/waypoint/pdummygraph.h"

#include <cmath>
#include <cstring>
#include <strings.h>
#include <vector>

#include "Engine/container/list.h"
#include "Engine/file/chunk.h"
#include "Engine/log/tolvlog.h"
#include "Engine/object/object.h"

CList<POINT_DUMMY*> GroundPointDummyList;

namespace {

CList<PDUMMY_LINK*> g_links;  // every link, newest first (owned)
POINT_DUMMY** g_array = nullptr;
DWORD g_arrayCount = 0;

PDUMMY_PATH g_paths[PDUMMY_PATH_POOL];
PDUMMY_PATH* g_free[PDUMMY_PATH_POOL];
int g_freeCount = 0;

PDUMMY_LINK* g_open[PDUMMY_OPEN_LIST];
int g_openCount = 0;

bool Read(FileService* file, void* dst, DWORD n) {
  DWORD got = 0;
  file->ReadFile(dst, n, &got);
  return got == n;
}

void ClearMarks() {
  for (auto* n = GroundPointDummyList.GetHead(); n; n = n->next)
    if (n->value) n->value->flags &= ~PDUMMY_VISIT_MARK;
}

void DeleteLinks() {
  for (auto* n = g_links.GetHead(); n; n = n->next) delete n->value;
  g_links.RemoveAll();
}

}  // namespace

void InitPDummyGraph() {
  // Links still listed from an earlier ground belong to the list: free them
  // rather than lose them.
  DeleteLinks();
  SetRootPDummy(nullptr);
  ReleasePDummyArray();
  InitPDummyPath();
}

void ReleasePDummyGraph() {
  ReleasePDummyArray();
  DeleteLinks();
}

int LoadPDummyLink(CChunk* chunk, PDUMMY_LINK* link) { return LoadPDummyLink(static_cast<FileService*>(chunk), link); }

int LoadPDummyLink(FileService* file, PDUMMY_LINK* link) {
  std::memset(link, 0, sizeof *link);
  DWORD from = 0, to = 0;
  if (file->ReadString(link->name, 0, sizeof link->name) == 0 || !Read(file, &from, 4) || !Read(file, &to, 4) ||
      !Read(file, &link->cost, 4)) {
    std::memset(link, 0, sizeof *link);
    return 0;
  }
  // A cost that is not a number would make every sum unordered.
  if (!std::isfinite(link->cost)) link->cost = 0;
  link->from = FindPointDummyByID(from);
  link->to = FindPointDummyByID(to);
  return 1;
}

int AddPDummyLink(PDUMMY_LINK* link) {
  if (!link || !link->from || !AddOutgoingEdge(link->from, link)) return 0;
  g_links.AddHead(link);
  return 1;
}

void RemovePDummyLink(PDUMMY_LINK* link) {
  POINT_DUMMY* d = link ? link->from : nullptr;
  if (!d || !d->links) return;
  for (int i = 0; i < d->linkCount; ++i) {
    if (d->links[i] != link) continue;
    std::memmove(&d->links[i], &d->links[i + 1], sizeof(PDUMMY_LINK*) * (d->linkCount - i - 1));
    --d->linkCount;
    return;
  }
}

void InitPDummyArray() {
  ReleasePDummyArray();
  g_arrayCount = DWORD(GroundPointDummyList.GetCount());
  g_array = new POINT_DUMMY*[g_arrayCount ? g_arrayCount : 1];
  DWORD i = 0;
  for (auto* n = GroundPointDummyList.GetHead(); n; n = n->next) g_array[i++] = n->value;
}

void ReleasePDummyArray() {
  delete[] g_array;
  g_array = nullptr;
  g_arrayCount = 0;
}

POINT_DUMMY** GetPDummyArray(DWORD* count) {
  if (count) *count = g_arrayCount;
  return g_array;
}

void InitPDummyPath() {
  for (int i = 0; i < PDUMMY_PATH_POOL; ++i) g_free[i] = &g_paths[i];
  g_freeCount = PDUMMY_PATH_POOL;
}

PDUMMY_PATH* NewPDummyPathObj() { return g_freeCount > 0 ? g_free[--g_freeCount] : nullptr; }

void ReleasePDummyPathObj(PDUMMY_PATH* path) {
  // Only records of the pool, each given back once, go on the stack.
  if (path < g_paths || path >= g_paths + PDUMMY_PATH_POOL || g_freeCount >= PDUMMY_PATH_POOL) return;
  for (int i = 0; i < g_freeCount; ++i)
    if (g_free[i] == path) return;
  g_free[g_freeCount++] = path;
}

POINT_DUMMY* FindPointDummyByID(unsigned long id) {
  for (auto* n = GroundPointDummyList.GetHead(); n; n = n->next)
    if (n->value && n->value->id == id) return n->value;
  return nullptr;
}

POINT_DUMMY* FindPointDummyByName(OBJECT* obj, const char* name) {
  if (!name) return nullptr;
  CList<POINT_DUMMY*>& list = obj ? obj->dummies : GroundPointDummyList;
  list.Begin();
  POINT_DUMMY* d = nullptr;
  while (list.Next(&d))
    if (d && d->name && strcasecmp(d->name, name) == 0) return d;
  return nullptr;
}

// Depth first, with an explicit stack so that a long chain of dummies does
// not run the machine stack out.
void TraversePDummyGraph(POINT_DUMMY* start, int (*callback)(POINT_DUMMY*, unsigned long), unsigned long user) {
  if (!start) start = GetRootPDummy();
  if (!start) return;
  ClearMarks();
  struct Frame {
    POINT_DUMMY* d;
    int next;
  };
  std::vector<Frame> stack;
  auto visit = [&](POINT_DUMMY* d) {
    // 0 stops everything; true when the dummy's links are to be visited.
    if (d->flags & PDUMMY_VISIT_MARK) return 1;
    d->flags |= PDUMMY_VISIT_MARK;
    int answer = callback(d, user);
    if (answer == 0) return 0;
    if (answer != 2) stack.push_back({d, 0});
    return 1;
  };
  if (visit(start) == 0) return;
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next >= f.d->linkCount) {
      stack.pop_back();
      continue;
    }
    PDUMMY_LINK* link = f.d->links[f.next++];
    if (link && link->to && visit(link->to) == 0) return;
  }
}

namespace {

void Expand(POINT_DUMMY* d, PDUMMY_LINK* via) {
  d->searchLink = via;
  d->flags |= PDUMMY_VISIT_MARK;
  // Links that lead to d are no longer needed.
  int kept = 0;
  for (int i = 0; i < g_openCount; ++i)
    if (!(g_open[i]->to && g_open[i]->to->id == d->id)) g_open[kept++] = g_open[i];
  g_openCount = kept;
  float base = via ? via->distance : 0.0f;
  for (int i = 0; i < d->linkCount; ++i) {
    PDUMMY_LINK* e = d->links[i];
    if (!e || !e->to || (e->to->flags & PDUMMY_VISIT_MARK)) continue;
    if (g_openCount >= PDUMMY_OPEN_LIST) {
      TolvLog.WriteLog("Waypoint search: open list full, link '%s' left out\r\n", e->name);
      continue;
    }
    e->distance = base + e->cost;
    // Descending order of distance, the cheapest last: entries cheaper than
    // e move up one place, e goes right after the first entry that is not.
    int at = g_openCount;
    while (at > 0 && g_open[at - 1]->distance < e->distance) {
      g_open[at] = g_open[at - 1];
      --at;
    }
    g_open[at] = e;
    ++g_openCount;
  }
}

}  // namespace

PDUMMY_PATH* FindShortestPath(POINT_DUMMY* from, POINT_DUMMY* to) {
  PDUMMY_PATH* path = NewPDummyPathObj();
  if (!path) return nullptr;
  path->cost = 0;
  path->count = 0;
  if (from == to) return path;
  if (!from || !to) {
    ReleasePDummyPathObj(path);
    return nullptr;
  }
  ClearMarks();
  g_openCount = 0;
  Expand(from, nullptr);
  PDUMMY_LINK* last = nullptr;
  while (g_openCount > 0) {
    PDUMMY_LINK* l = g_open[--g_openCount];
    Expand(l->to, l);
    if (l->to->id == to->id) {
      last = l;
      break;
    }
  }
  if (!last) {
    ReleasePDummyPathObj(path);
    return nullptr;
  }
  int count = 0;
  for (PDUMMY_LINK* l = last; l; l = l->from ? l->from->searchLink : nullptr) {
    if (++count > PDUMMY_PATH_LINKS) {
      TolvLog.WriteLog("Waypoint search: path longer than %d links\r\n", PDUMMY_PATH_LINKS);
      ReleasePDummyPathObj(path);
      return nullptr;
    }
    if (l->from == from) break;
  }
  path->cost = last->distance;
  path->count = count;
  int i = count;
  for (PDUMMY_LINK* l = last; i > 0; l = l->from->searchLink) path->links[--i] = l;
  return path;
}
