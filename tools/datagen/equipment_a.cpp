// Special equipment data of group A: the hand-written definition file and
// the pole models of the sixteen kinds.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Engine/text/memwriter.h"
#include "tools/datagen/meshbuild.h"
#include "tools/datagen/weaponkinds.h"

namespace {

constexpr DWORD kBlendOne = 2, kBlendZero = 1;

ObjectPolygonDesc Metal() {
  ObjectPolygonDesc p;
  p.hasMaterial = true;
  p.material.specular[0] = p.material.specular[1] = p.material.specular[2] = 0.6f;
  p.material.power = 20.0f;
  p.material.srcBlend = kBlendOne;
  p.material.dstBlend = kBlendZero;
  ObjectStageDesc base, env;
  base.kind = 0;
  base.texture = "weapon.tga";
  env.kind = 2;
  env.texture = "envmap.tga";
  p.stages = {base, env};
  return p;
}

std::string Dummy(const char* name, float x, float y, float z) {
  std::string d = std::string(name) + std::string(1, '\0');
  for (float f : {x, y, z, 0.0f, 0.0f, 1.0f}) MemPutFloat(d, f);
  MemPut32(d, 0);
  for (float f : {x - 0.1f, x + 0.1f, y - 0.1f, y + 0.1f, z - 0.1f, z + 0.1f}) MemPutFloat(d, f);
  return d;
}

// A pole: an arm from the mount with a pod at its end. Every pole carries
// the points the kinds look for: the muzzle (and muzzle1-5 across the pod's
// face), the booster's flame point and the radar dish's pivot.
ObjectDesc Pole(const char* name, float podSize) {
  MeshBuilder m;
  m.Polygon(Metal());
  m.Cylinder(0, 0.25f, 0, 0.05f, 0.5f, 8);
  m.Box(0, 0.5f + podSize / 2, 0, podSize, podSize, podSize * 1.4f);
  ObjectDesc o = m.Build(name);
  const float top = 0.5f + podSize / 2, front = podSize * 0.7f;
  o.dummies.push_back(Dummy("muzzle", 0, top, front));
  for (int i = 1; i <= 5; ++i) {
    char point[16];
    std::snprintf(point, sizeof point, "muzzle%d", i);
    o.dummies.push_back(Dummy(point, (i - 3) * podSize * 0.2f, top, front));
  }
  o.dummies.push_back(Dummy("boostereffect", 0, top, -front));
  o.dummies.push_back(Dummy("OPTION_PIVOT", 0, 0.5f + podSize, 0));
  return o;
}

// The radar's dish, the second package of its pole file.
ObjectDesc Dish() {
  MeshBuilder m;
  m.Polygon(Metal());
  m.Ring(0, 0, 0, 0.05f, 0.35f, 12);
  m.Cylinder(0, -0.05f, 0, 0.03f, 0.1f, 6);
  return m.Build("dish");
}

}  // namespace

void GenerateEquipmentA(std::vector<GeneratedFile>& out) {
  const std::string name = "script/option/option.txt";
  std::ifstream in(std::string(QUARN_DATA_SOURCE_DIR) + "/" + name, std::ios::binary);
  if (!in) {
    // Without the definitions no equipment exists: a data set without them
    // is not made.
    std::fprintf(stderr, "quarn_datagen: cannot read %s/%s\n", QUARN_DATA_SOURCE_DIR, name.c_str());
    std::exit(1);
  }
  std::ostringstream text;
  text << in.rdbuf();
  out.push_back({"data/" + name, text.str()});

  const struct {
    const char* pole;
    float podSize;
  } poles[] = {{"opt_timebomb", 0.3f}, {"opt_barricade", 0.35f}, {"opt_mine", 0.28f},     {"opt_cooling", 0.3f},
               {"opt_radar", 0.2f},    {"opt_stealth", 0.25f},   {"opt_emp", 0.3f},       {"opt_teleport", 0.3f},
               {"opt_kamikaze", 0.3f}, {"opt_web", 0.3f},        {"opt_booster", 0.32f},  {"opt_extension", 0.22f},
               {"opt_lightning", 0.3f}, {"opt_repair", 0.3f},    {"opt_mdfield", 0.3f},   {"opt_abc", 0.25f}};
  for (const auto& p : poles)
    for (const char* side : {"_left.pak", "_right.pak"}) {
      std::vector<ObjectDesc> objects = {Pole(p.pole, p.podSize)};
      if (std::string(p.pole) == "opt_radar") objects.push_back(Dish());
      out.push_back({"data/geom/option/" + std::string(p.pole) + side, WritePAKFile(objects)});
    }
}
