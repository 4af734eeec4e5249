// Special equipment data of group C (timed effects, area attacks, radar,
// teleport, extension): the left and right pole models of each kind with
// the points its code looks up ("muzzle1".."muzzle5", "muzzle",
// "boostereffect", "OPTION_PIVOT" and the radar's dish as a second
// package), and the effect models the kinds show from their pools.
#include <cstdio>
#include <string>

#include "Engine/object/objectfile.h"
#include "Engine/text/memwriter.h"
#include "tools/datagen/meshbuild.h"
#include "tools/datagen/weaponkinds.h"

namespace {

constexpr DWORD kBlendOne = 2, kBlendZero = 1, kBlendSrcAlpha = 5;

ObjectPolygonDesc Material(const char* texture, DWORD kind2, const char* texture2, float transparency, DWORD src,
                           DWORD dst) {
  ObjectPolygonDesc p;
  p.hasMaterial = true;
  p.material.transparency = transparency;
  p.material.srcBlend = src;
  p.material.dstBlend = dst;
  ObjectStageDesc s;
  s.texture = texture;
  p.stages.push_back(s);
  if (texture2) {
    ObjectStageDesc e;
    e.kind = kind2;
    e.texture = texture2;
    p.stages.push_back(e);
  }
  return p;
}

// The pole's metal and an effect's glow.
ObjectPolygonDesc Metal() { return Material("weapon.tga", 2, "envmap.tga", 0, kBlendOne, kBlendZero); }
ObjectPolygonDesc Glow(const char* texture) { return Material(texture, 0, nullptr, 0.1f, kBlendSrcAlpha, kBlendOne); }

std::string Dummy(const char* name, float x, float y, float z) {
  std::string d = std::string(name) + std::string(1, '\0');
  for (float f : {x, y, z, 0.0f, 0.0f, 1.0f}) MemPutFloat(d, f);
  MemPut32(d, 0);
  for (float f : {x - 0.05f, x + 0.05f, y - 0.05f, y + 0.05f, z - 0.05f, z + 0.05f}) MemPutFloat(d, f);
  return d;
}

struct Point {
  const char* name;
  float x, y, z;
};

// A pole: a short mast with a head box, its points on the first object;
// the right side is the mirror of the left.
ObjectDesc Pole(const char* kind, float height, const std::vector<Point>& points, float mirror) {
  MeshBuilder m;
  m.Polygon(Metal());
  m.Cylinder(0, height * 0.5f, 0, 0.05f, height, 8);
  m.Box(0, height, 0.1f, 0.25f, 0.2f, 0.35f);
  ObjectDesc o = m.Build(kind);
  for (const Point& p : points) o.dummies.push_back(Dummy(p.name, p.x * mirror, p.y, p.z));
  return o;
}

void PoleFiles(const char* kind, float height, const std::vector<Point>& points, std::vector<GeneratedFile>& out,
               const ObjectDesc* second = nullptr) {
  for (int side = 0; side < 2; ++side) {
    std::vector<ObjectDesc> objects = {Pole(kind, height, points, side ? -1.0f : 1.0f)};
    if (second) objects.push_back(*second);
    out.push_back({"data/geom/option/" + std::string(kind) + (side ? "_right.pak" : "_left.pak"),
                   WritePAKFile(objects)});
  }
}

// Effect shapes: 0 a ball, 1 a ring, 2 a thin bar along x (a bolt of
// length 10, scaled by the bolt matrix), 3 a tall open cylinder (a field).
void EffectFile(const char* file, int shape, const char* texture, std::vector<GeneratedFile>& out) {
  MeshBuilder m;
  m.Polygon(Glow(texture));
  switch (shape) {
    case 0:
      m.Sphere(0, 0, 0, 1, 6, 10);
      break;
    case 1:
      m.Ring(0, 0.05f, 0, 0.6f, 1.2f, 16);
      break;
    case 2:
      m.Box(5, 0, 0, 10, 0.15f, 0.15f);
      break;
    default:
      m.Sphere(0, 1, 0, 1.6f, 8, 12);
      break;
  }
  out.push_back({std::string("data/geom/effect/") + file, WritePAKFile({m.Build(file)})});
}

}  // namespace

void GenerateEquipmentC(std::vector<GeneratedFile>& out) {
  // Timed effects.
  PoleFiles("cooler", 0.6f, {}, out);
  PoleFiles("stealth", 0.6f, {}, out);
  PoleFiles("booster", 0.6f, {{"boostereffect", 0, 0.6f, -0.2f}}, out);
  PoleFiles("mdfield", 0.7f, {}, out);
  PoleFiles("abc", 0.5f, {}, out);
  // Area attacks: the E.M.P. fires from three muzzles in turn, the
  // KAMIKAZE's fuse runs down five points of its mast.
  PoleFiles("empcannon", 0.6f, {{"muzzle1", -0.08f, 0.6f, 0.3f}, {"muzzle2", 0, 0.6f, 0.3f}, {"muzzle3", 0.08f, 0.6f, 0.3f}},
            out);
  std::vector<Point> fuse;
  char names[5][16];
  for (int i = 0; i < 5; ++i) {
    std::snprintf(names[i], sizeof names[i], "muzzle%d", i + 1);
    fuse.push_back({names[i], 0, 0.75f - 0.15f * static_cast<float>(i), 0});
  }
  PoleFiles("kamikaze", 0.8f, fuse, out);
  PoleFiles("lightning", 0.7f, {{"muzzle", 0, 0.75f, 0.2f}}, out);
  // Radar: a dish as the file's second package, turned at OPTION_PIVOT.
  MeshBuilder dish;
  dish.Polygon(Metal());
  dish.Ring(0, 0.02f, 0, 0.0f, 0.35f, 12);
  dish.Cylinder(0, 0.1f, 0, 0.03f, 0.2f, 6);
  ObjectDesc dishObject = dish.Build("radar_dish");
  PoleFiles("radar", 0.6f, {{"OPTION_PIVOT", 0, 0.9f, 0}}, out, &dishObject);
  PoleFiles("teleport", 0.6f, {{"muzzle", 0, 0.45f, 0.2f}}, out);
  PoleFiles("extension", 0.5f, {}, out);

  // Effects from the effect folder ("empboom.pak" is among the shared
  // effect models).
  EffectFile("boosterflame.pak", 0, "fire.tga", out);
  EffectFile("mdfield.pak", 3, "shock.tga", out);
  EffectFile("kamikazeboom.pak", 0, "fire.tga", out);
  for (int i = 1; i <= 6; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "bolt%d.pak", i);
    EffectFile(name, 2, "shock.tga", out);
  }
  EffectFile("bolthit.pak", 0, "shock.tga", out);
  EffectFile("beacon.pak", 0, "fire.tga", out);
  EffectFile("beaconmodel.pak", 0, "fire.tga", out);
  EffectFile("beaconfield.pak", 1, "shock.tga", out);
}
