// An arena as files of the data set: its ground file (geometry in four
// sections, each a mesh object with its own BSP) and its textures.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Engine/object/objectfile.h"
#include "tools/datagen/arena.h"
#include "tools/datagen/arena_bsp.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/groundfile.h"
#include "tools/datagen/image.h"

namespace {

// Position, normal and one set of two texture coordinates: 32 bytes.
constexpr DWORD kArenaVertexFormat = 0x243;

void Put(std::string& out, const void* p, std::size_t n) { out.append(static_cast<const char*>(p), n); }

// The box starts inside out, so the first vertex replaces both ends of each axis. An empty list
// returns it in that state, which is why ArenaPak skips empty sections before asking for a box.
_BOUNDBOX BoxOf(const std::vector<const ArenaTriangle*>& tris) {
  _BOUNDBOX b = {1e30f, -1e30f, 1e30f, -1e30f, 1e30f, -1e30f};
  for (const ArenaTriangle* t : tris)
    for (int i = 0; i < 3; ++i) {
      b.minx = std::min(b.minx, t->v[i * 3]), b.maxx = std::max(b.maxx, t->v[i * 3]);
      b.miny = std::min(b.miny, t->v[i * 3 + 1]), b.maxy = std::max(b.maxy, t->v[i * 3 + 1]);
      b.minz = std::min(b.minz, t->v[i * 3 + 2]), b.maxz = std::max(b.maxz, t->v[i * 3 + 2]);
    }
  return b;
}

// Sorts the triangles by material into one vertex array and one polygon each, then builds a single
// BSP over all of them. Vertices aren't shared between triangles, since each triangle writes its
// own flat normal.
ObjectDesc SectionObject(const Arena& arena, const std::vector<const ArenaTriangle*>& tris, const std::string& name) {
  ObjectDesc o;
  o.name = name;
  // Indices count through all arrays of the object, not from the start of each: if the first
  // material used has 2 triangles it takes 0 to 5, and the next begins at 6. As indices are WORDs,
  // an object can hold at most 21845 triangles (65535 vertices).
  WORD base = 0;
  for (std::size_t m = 0; m < arena.materials.size(); ++m) {
    ObjectArrayDesc array;
    array.format = kArenaVertexFormat;
    ObjectPolygonDesc poly;
    for (const ArenaTriangle* t : tris) {
      if (t->material != int(m)) continue;
      const float* v = t->v;
      float e1[3] = {v[3] - v[0], v[4] - v[1], v[5] - v[2]}, e2[3] = {v[6] - v[0], v[7] - v[1], v[8] - v[2]};
      // The cross product follows the winding, so the normal points outward just as the triangle
      // does.
      float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
      float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      // A triangle without area keeps a zero normal instead of dividing by zero.
      for (float& c : n) c /= len > 0 ? len : 1;
      for (int i = 0; i < 3; ++i) {
        Put(array.data, &v[i * 3], 12);
        Put(array.data, n, 12);
        Put(array.data, &t->uv[i * 2], 8);
        poly.indices.push_back(WORD(base + array.count));
        ++array.count;
      }
    }
    // A material without triangles here leaves no array, so an array's position may differ from
    // its material number.
    if (array.count == 0) continue;
    poly.hasMaterial = true;
    std::copy(arena.materials[m].diffuse, arena.materials[m].diffuse + 3, poly.material.diffuse);
    std::copy(arena.materials[m].diffuse, arena.materials[m].diffuse + 3, poly.material.ambient);
    ObjectStageDesc stage;
    stage.texture = arena.materials[m].texture;
    poly.stages.push_back(stage);
    base = WORD(base + array.count);
    o.arrays.push_back(array);
    o.polygons.push_back(poly);
  }
  std::vector<BspTriangle> bsp;
  for (const ArenaTriangle* t : tris) bsp.push_back(SolidBspTriangle(t->v));
  o.bsp = BuildBspChunk(bsp);
  return o;
}

// Four sections split at the arena's centre, so the scene can leave out
// the ones outside the view.
std::string ArenaPak(const Arena& arena) {
  std::vector<const ArenaTriangle*> parts[4];
  for (const ArenaTriangle& t : arena.triangles) {
    float cx = (t.v[0] + t.v[3] + t.v[6]) / 3, cz = (t.v[2] + t.v[5] + t.v[8]) / 3;
    // The centroid decides, so a triangle across the centre line stays whole and neighbouring
    // boxes may overlap. A centroid at x = -5, z = 12 gives 0 + 2, the part named "section 3".
    parts[(cx >= 0 ? 1 : 0) + (cz >= 0 ? 2 : 0)].push_back(&t);
  }
  std::vector<ObjectDesc> objects;
  // Node 0 is the root; its box has to wait until all leaves are known.
  std::vector<PakNodeDesc> nodes(1);
  std::vector<const ArenaTriangle*> all;
  for (int i = 0; i < 4; ++i) {
    if (parts[i].empty()) continue;
    objects.push_back(SectionObject(arena, parts[i], "section " + std::to_string(i + 1)));
    PakNodeDesc leaf;
    leaf.box = BoxOf(parts[i]);
    leaf.objects = {DWORD(objects.size() - 1)};
    // The leaf isn't pushed yet, so the current size is the number it will get.
    nodes[0].children.push_back(DWORD(nodes.size()));
    nodes.push_back(leaf);
    all.insert(all.end(), parts[i].begin(), parts[i].end());
  }
  // Fixtures stay out of the four sections: each becomes an object of its own, so that its handler
  // belongs to it alone.
  for (const ArenaFixture& f : arena.fixtures) {
    std::vector<const ArenaTriangle*> tris;
    for (const ArenaTriangle& t : f.triangles) tris.push_back(&t);
    ObjectDesc o = SectionObject(arena, tris, f.name);
    o.handlers.push_back({f.handler, 1, f.block});
    objects.push_back(o);
    PakNodeDesc leaf;
    leaf.box = BoxOf(tris);
    leaf.objects = {DWORD(objects.size() - 1)};
    nodes[0].children.push_back(DWORD(nodes.size()));
    nodes.push_back(leaf);
    all.insert(all.end(), tris.begin(), tris.end());
  }
  nodes[0].box = BoxOf(all);
  return WritePAKFile(objects, nodes);
}

// A 64 x 64 texture: a base colour with a pattern drawn darker.
std::string Texture(int kind) {
  Image img(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // A fine grain from 150 to 166; pattern pixels are halved to 75 to 83.
      int shade = 150 + ((x * 7 + y * 13) % 17);
      bool line = false;
      switch (kind) {
        case 0: line = x % 32 == 0 || y % 32 == 0; break;                                 // floor tiles
        // Every other course shifts its joints by half a brick: x = 0 and 32 in the first, 16 and
        // 48 in the second.
        case 1: line = y % 16 == 0 || (x + (y / 16 % 2) * 16) % 32 == 0; break;          // bricks
        case 2: line = x % 64 < 2 || y % 64 < 2 || ((x % 32 - 4) * (x % 32 - 4) + (y % 32 - 4) * (y % 32 - 4) < 4); break;  // plates
        default: line = (x + y) % 16 < 3; break;                                          // stripes
      }
      int v = line ? shade / 2 : shade;
      // One row per kind, so kind must be 0 to 3.
      const int tint[4][3] = {{0, 0, 0}, {30, 10, -10}, {-10, 0, 20}, {40, 30, -20}};
      img.Set(x, y, std::uint8_t(std::clamp(v + tint[kind][0], 0, 255)), std::uint8_t(std::clamp(v + tint[kind][1], 0, 255)),
              std::uint8_t(std::clamp(v + tint[kind][2], 0, 255)), 255);
    }
  return EncodeOpaqueTga(img);
}

}  // namespace

void GenerateArenas(std::vector<GeneratedFile>& out) {
  std::vector<Arena> arenas = BuildArenas();
  // The copy below finds the first arena by counting arenas.size() entries back from the end, so
  // nothing else may be pushed in between.
  for (const Arena& a : arenas) out.push_back({"data/geom/ground/" + a.file, WriteGroundFile(a, ArenaPak(a))});
  // Mission scripts load their arenas from the mission folder "ms/".
  out.push_back({"data/geom/ground/ms/" + arenas.front().file, out[out.size() - arenas.size()].bytes});
  // Both arenas use the same material table, so the first one's textures serve both. The
  // material's position picks the pattern, which ties Texture's cases to the table's order.
  const Arena& first = arenas.front();
  for (std::size_t m = 0; m < first.materials.size(); ++m)
    out.push_back({"data/texture/ground/" + first.materials[m].texture, Texture(int(m))});
  GenerateSceneFiles(out);
}
