// Special equipment data of group B: the pole models of the bomb, barricade,
// mine, web and repair-station items (each with its "muzzle" and "muzzle1"
// point), the models they throw or drop, and their textures.
#include <cstdint>

#include "Engine/text/memwriter.h"
#include "tools/datagen/image.h"
#include "tools/datagen/meshbuild.h"
#include "tools/datagen/weaponkinds.h"

namespace {

constexpr DWORD kBlendOne = 2, kBlendZero = 1, kBlendSrcAlpha = 5, kBlendInvSrcAlpha = 6;
// Object-handler kinds the models carry: a fade-out after a hold (5) and a
// fade in and out (8).
constexpr DWORD kHandlerFadeOut = 5, kHandlerFade = 8;

ObjectStageDesc Layer(DWORD kind, const char* texture) {
  ObjectStageDesc s;
  s.kind = kind;
  s.texture = texture;
  return s;
}

ObjectPolygonDesc Material(const char* texture, float transparency = 0, DWORD src = kBlendOne,
                           DWORD dst = kBlendZero) {
  ObjectPolygonDesc p;
  p.hasMaterial = true;
  p.material.transparency = transparency;
  p.material.srcBlend = src;
  p.material.dstBlend = dst;
  p.stages = {Layer(0, texture)};
  return p;
}

std::string Dummy(const char* name, float x, float y, float z) {
  std::string d = std::string(name) + std::string(1, '\0');
  for (float f : {x, y, z, 0.0f, 0.0f, 1.0f}) MemPutFloat(d, f);
  MemPut32(d, 0);
  for (float f : {x - 0.1f, x + 0.1f, y - 0.1f, y + 0.1f, z - 0.1f, z + 0.1f}) MemPutFloat(d, f);
  return d;
}

ObjectHandlerDesc Handler(DWORD kind, std::uint32_t a, std::uint32_t b) {
  ObjectHandlerDesc h;
  h.kind = kind;
  MemPut32(h.block, a);
  MemPut32(h.block, b);
  return h;
}

// Striped panels in the item's colour.
Image Stripes(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  Image img(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      bool band = ((x + y) / 4) % 2 == 0;
      img.Set(x, y, band ? r : r / 3, band ? g : g / 3, band ? b : b / 3, 255);
    }
  return img;
}

// A short launcher tube on the pole; the charge leaves at its end. Like the
// generated robots' parts, the pole is modelled where it sits on the robot
// (at its shoulder, right side towards -x), since the robots' motions place
// every part at the model's origin.
void Pole(const char* kind, const char* texture, std::vector<GeneratedFile>& out) {
  constexpr float kShoulderX = 0.6f, kShoulderY = 1.8f;
  for (int side = 0; side < 2; ++side) {
    const float x = side ? -kShoulderX : kShoulderX, y = kShoulderY;
    MeshBuilder m;
    m.Polygon(Material("weapon.tga"));
    m.Box(x, y, 0.15f, 0.2f, 0.2f, 0.3f);
    m.Polygon(Material(texture));
    m.Cylinder(x, y, 0.4f, 0.12f, 0.2f, 8);
    ObjectDesc o = m.Build(kind);
    o.dummies.push_back(Dummy("muzzle", x, y, 0.55f));
    o.dummies.push_back(Dummy("muzzle1", x, y, 0.55f));
    out.push_back({"data/geom/option/" + std::string(kind) + (side ? "_right.pak" : "_left.pak"), WritePAKFile({o})});
  }
}

void Model(const char* file, ObjectDesc o, std::vector<GeneratedFile>& out) {
  out.push_back({"data/geom/option/" + std::string(file) + ".pak", WritePAKFile({o})});
}

}  // namespace

void GenerateEquipmentB(std::vector<GeneratedFile>& out) {
  out.push_back({"data/texture/option/bomb.tga", EncodeOpaqueTga(Stripes(230, 60, 40))});
  out.push_back({"data/texture/option/barricade.tga", EncodeOpaqueTga(Stripes(230, 200, 40))});
  out.push_back({"data/texture/option/mine.tga", EncodeOpaqueTga(Stripes(200, 90, 220))});
  out.push_back({"data/texture/option/web.tga", EncodeOpaqueTga(Stripes(220, 220, 220))});
  out.push_back({"data/texture/option/repair.tga", EncodeOpaqueTga(Stripes(60, 220, 90))});

  Pole("bombpole", "bomb.tga", out);
  Pole("barricadepole", "barricade.tga", out);
  Pole("minepole", "mine.tga", out);
  Pole("webpole", "web.tga", out);
  Pole("repairpole", "repair.tga", out);

  {
    MeshBuilder m;
    m.Polygon(Material("bomb.tga"));
    m.Sphere(0, 0.3f, 0, 0.3f, 6, 10);
    Model("timebomb", m.Build("timebomb"), out);
  }
  {
    // A wall 3 wide, 2 high and thin; it fades in when set and out when it
    // goes (20 frames each way).
    MeshBuilder m;
    m.Polygon(Material("barricade.tga"));
    m.Box(0, 1.0f, 0, 3.0f, 2.0f, 0.4f);
    ObjectDesc o = m.Build("barricade");
    o.handlers.push_back(Handler(kHandlerFade, 20, 20));
    Model("barricade", o, out);
  }
  {
    MeshBuilder m;
    m.Polygon(Material("mine.tga"));
    m.Cylinder(0, 0.08f, 0, 0.35f, 0.16f, 10);
    Model("mine", m.Build("mine"), out);
  }
  {
    MeshBuilder m;
    m.Polygon(Material("web.tga", 0.3f, kBlendSrcAlpha, kBlendInvSrcAlpha));
    m.Ring(0, 0, 0, 0.1f, 0.6f, 12);
    Model("web", m.Build("web"), out);
  }
  {
    MeshBuilder m;
    m.Polygon(Material("repair.tga"));
    m.Cylinder(0, 0.5f, 0, 0.5f, 1.0f, 12);
    m.Polygon(Material("repair.tga", 0.5f, kBlendSrcAlpha, kBlendOne));
    m.Ring(0, 0.02f, 0, 0.5f, 3.0f, 20);
    Model("repairstation", m.Build("repairstation"), out);
  }
  {
    MeshBuilder m;
    m.Polygon(Material("repair.tga", 0.3f, kBlendSrcAlpha, kBlendOne));
    m.Sphere(0, 0, 0, 1.0f, 6, 10);
    ObjectDesc o = m.Build("repairhit");
    o.handlers.push_back(Handler(kHandlerFadeOut, 10, 10));
    Model("repairhit", o, out);
  }
}
