// Weapon kinds of group C (scatter gun, machine gun, bouncing shot, heavy
// gun): their "weapon.dat" init blocks and the effect packages they name.
// The muzzles are the robots' arm dummies "muzzle1" to "muzzle3": part 4 is
// the right arm (which carries the weapon model), part 3 the left arm.
#include <cstdint>
#include <string>

#include "Engine/object/objectfile.h"
#include "Engine/text/memwriter.h"
#include "tools/datagen/meshbuild.h"
#include "tools/datagen/weaponkinds.h"

namespace {

constexpr std::uint32_t kBlendOne = 2, kBlendSrcAlpha = 5;
constexpr std::uint32_t kRightArm = 4, kLeftArm = 3;
// Object-handler kind that holds an object, then fades it out and hides it.
constexpr std::uint32_t kHandlerFadeOut = 5;

void Int(std::string& b, std::int32_t v) { MemPut32(b, static_cast<std::uint32_t>(v)); }
void Float(std::string& b, float f) { MemPutFloat(b, f); }
// Four hit sounds (one per material) and the two sound ids.
void Sounds(std::string& b, std::int32_t hit, std::int32_t fire, std::int32_t second) {
  for (int i = 0; i < 4; ++i) Int(b, hit);
  Int(b, fire);
  Int(b, second);
}
void Lines(std::string& b, std::initializer_list<const char*> lines) {
  for (const char* l : lines) b += ScrambledLine(l);
}

std::string ScatterGunBlock() {
  std::string b;
  Int(b, 6);         // damage per pellet
  Int(b, 20);        // life in frames
  Int(b, 20);        // interval
  Float(b, 1.2f);    // speed
  Int(b, 6);         // pellets per muzzle
  Float(b, 0.08f);   // spread
  Float(b, 60.0f);   // heat
  Float(b, 0.25f);   // hole size
  Int(b, 197);       // decal animation
  Int(b, 0);         // reserved
  Int(b, kRightArm); // first part
  Int(b, kLeftArm);  // second part, mirrored
  Int(b, 1);         // proximity hits and knock-back
  for (float f : {1.0f, 1.0f, 1.0f}) Float(b, f);
  Sounds(b, 50111, 50110, 0);
  Lines(b, {"SCATTER GUN", "muzzle2", "Pellet.pak", "GunFlash.pak", "SparkHit.pak"});
  return b;
}

std::string MachineGunBlock() {
  std::string b;
  Int(b, 4);        // damage per bullet
  Int(b, 30);       // life
  Int(b, 3);        // interval
  Float(b, 2.0f);   // speed
  Float(b, 0.03f);  // spread
  Float(b, 6.0f);   // heat per bullet
  Float(b, 0.15f);  // hole size
  Int(b, 0);        // reserved
  Int(b, 2);        // barrel groups: both arms
  Int(b, kRightArm);
  Int(b, kLeftArm);
  Int(b, 40);  // tracer percentage
  Int(b, 1);   // alternate mode
  Sounds(b, 50171, 50170, 0);
  Lines(b, {"MACHINE GUN", "Bullet.pak", "GunFlash.pak", "SparkHit.pak"});
  return b;
}

std::string BouncingShotBlock() {
  std::string b;
  Int(b, 90);       // life
  Int(b, 3);        // maximum bounces
  Int(b, 15);       // interval
  Float(b, 0.8f);   // speed
  Int(b, 12);       // damage
  Float(b, 50.0f);  // heat
  Int(b, kRightArm);
  Sounds(b, 50181, 50180, 0);
  Lines(b, {"BOUNCER", "muzzle2", "BounceBall.pak", "GunFlash.pak", "SparkHit.pak"});
  return b;
}

std::string HeavyGunBlock() {
  std::string b;
  Int(b, 40);       // maximum damage
  Float(b, 4.0f);   // blast radius
  Float(b, 1.5f);   // shell speed
  Int(b, 40);       // flight frames before the air burst
  Int(b, 30);       // interval
  Float(b, 120.0f); // heat
  Int(b, 54);       // shell sprite: the orange glow
  Int(b, kRightArm);
  for (float f : {1.5f, 2.0f, 1.5f}) Float(b, f);
  Sounds(b, 50191, 50190, 0);
  Lines(b, {"HEAVY GUN", "muzzle2", "GunFlash.pak", "BigBoom.pak"});
  return b;
}

ObjectPolygonDesc Glowing(const char* texture) {
  ObjectPolygonDesc p;
  p.hasMaterial = true;
  p.material.transparency = 0.1f;
  p.material.srcBlend = kBlendSrcAlpha;
  p.material.dstBlend = kBlendOne;
  ObjectStageDesc s;
  s.texture = texture;
  p.stages = {s};
  return p;
}

// An effect package of one object; with hold or fade above 0 it carries a
// fade-out handler, so a pooled copy that is told to disappear hides itself.
void EffectPackage(const char* file, const MeshBuilder& m, int hold, int fade, std::vector<GeneratedFile>& out) {
  ObjectDesc o = m.Build(file);
  if (hold > 0 || fade > 0) {
    ObjectHandlerDesc h;
    h.kind = kHandlerFadeOut;
    MemPut32(h.block, static_cast<std::uint32_t>(hold));
    MemPut32(h.block, static_cast<std::uint32_t>(fade));
    o.handlers.push_back(h);
  }
  out.push_back({std::string("data/geom/effect/") + file, WritePAKFile({o})});
}

}  // namespace

bool FillWeaponRecordC(std::uint16_t type, WeaponRecordDesc* record) {
  std::string block;
  switch (type) {
    case WEAPON_KIND_SHOT_OBJECT: block = ScatterGunBlock(); break;
    case WEAPON_KIND_MACHINE_GUN: block = MachineGunBlock(); break;
    case WEAPON_KIND_BOUNDING_OBJ: block = BouncingShotBlock(); break;
    case WEAPON_KIND_HEAVY_GUN: block = HeavyGunBlock(); break;
    default: return false;
  }
  record->initFlag = 1;
  record->initBlock = block;
  return true;
}

void GenerateWeaponArtC(std::vector<GeneratedFile>& out) {
  {
    MeshBuilder m;  // a pellet: a small hot ball
    m.Polygon(Glowing("fire.tga"));
    m.Sphere(0, 0, 0, 0.06f, 4, 6);
    EffectPackage("Pellet.pak", m, 0, 0, out);
  }
  {
    MeshBuilder m;  // a tracer: a thin streak along the shot (-z)
    m.Polygon(Glowing("fire.tga"));
    m.Box(0, 0, 0.3f, 0.03f, 0.03f, 0.6f);
    EffectPackage("Bullet.pak", m, 0, 0, out);
  }
  {
    MeshBuilder m;  // the bouncing shot: a blue energy ball
    m.Polygon(Glowing("shock.tga"));
    m.Sphere(0, 0, 0, 0.18f, 6, 8);
    EffectPackage("BounceBall.pak", m, 0, 0, out);
  }
  {
    MeshBuilder m;  // a muzzle flash: a short cone of fire along -z
    m.Polygon(Glowing("fire.tga"));
    m.Sphere(0, 0, -0.15f, 0.15f, 4, 8);
    EffectPackage("GunFlash.pak", m, 1, 2, out);
  }
  {
    MeshBuilder m;  // a hit spark: a small flat burst on the surface
    m.Polygon(Glowing("fire.tga"));
    m.Ring(0, 0.02f, 0, 0.0f, 0.3f, 10);
    m.Sphere(0, 0.05f, 0, 0.08f, 4, 6);
    EffectPackage("SparkHit.pak", m, 2, 4, out);
  }
}
