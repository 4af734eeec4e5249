// Weapon kinds of group A (gun, missile launcher, laser, blade): their
// "weapon.dat" init blocks and the effect packages they name. The robots'
// own parts carry what the blocks point at: the muzzles on the arms (part 4
// is the right arm), the missile tubes "hole1" to "hole4" on the body
// (part 1) and the walker's blades (parts 6 and 7), see models.cpp and
// characters.cpp.
#include <cstring>

#include "Engine/object/objectfile.h"
#include "Engine/text/memwriter.h"
#include "tools/datagen/meshbuild.h"
#include "tools/datagen/weaponkinds.h"

namespace {

constexpr DWORD kBlendOne = 2, kBlendSrcAlpha = 5;
// Object-handler kind that holds an object, then fades it out and hides it.
constexpr DWORD kHandlerFadeOut = 5;

// Sounds of the sound list (data/sound.txt).
constexpr std::uint32_t kGunFire = 50010, kGunHit = 50011, kMissileFire = 50020, kMissileHit = 50021;
constexpr std::uint32_t kLaserFire = 50040, kLaserHit = 50041, kBladeFire = 50050, kBladeHit = 50051;

void Put(std::string& s, std::uint32_t v) { MemPut32(s, v); }
void PutF(std::string& s, float f) { MemPutFloat(s, f); }
void PutSounds(std::string& s, std::uint32_t hit, std::uint32_t fire, std::uint32_t second) {
  for (int i = 0; i < 4; ++i) Put(s, hit);
  Put(s, fire);
  Put(s, second);
}
void PutLines(std::string& s, std::initializer_list<const char*> lines) {
  for (const char* l : lines) s += ScrambledLine(l);
}

// A glowing effect object: a sphere (shape 0) or a flat disc (1), with a
// fade-out handler when hold is above 0.
void Effect(const char* file, int shape, float size, int hold, int fade, std::vector<GeneratedFile>& out) {
  MeshBuilder m;
  ObjectPolygonDesc p;
  p.hasMaterial = true;
  p.material.transparency = 0.1f;
  p.material.srcBlend = kBlendSrcAlpha;
  p.material.dstBlend = kBlendOne;
  ObjectStageDesc stage;
  stage.texture = "fire.tga";
  p.stages = {stage};
  m.Polygon(p);
  if (shape == 0)
    m.Sphere(0, 0, 0, size, 5, 8);
  else
    m.Ring(0, 0, 0, 0, size, 12);
  ObjectDesc o = m.Build(file);
  if (hold > 0) {
    ObjectHandlerDesc h;
    h.kind = kHandlerFadeOut;
    MemPut32(h.block, static_cast<std::uint32_t>(hold));
    MemPut32(h.block, static_cast<std::uint32_t>(fade));
    o.handlers.push_back(h);
  }
  out.push_back({std::string("data/geom/effect/") + file, WritePAKFile({o})});
}

// The missile: a body along +y with a glowing tail, two objects.
void MissileModel(std::vector<GeneratedFile>& out) {
  MeshBuilder body;
  ObjectPolygonDesc metal;
  metal.hasMaterial = true;
  ObjectStageDesc stage;
  stage.texture = "shock.tga";
  metal.stages = {stage};
  body.Polygon(metal);
  body.Cylinder(0, 0, 0, 0.08f, 0.6f, 8);
  MeshBuilder tail;
  ObjectPolygonDesc glow = metal;
  glow.material.transparency = 0.2f;
  glow.material.srcBlend = kBlendSrcAlpha;
  glow.material.dstBlend = kBlendOne;
  glow.stages[0].texture = "fire.tga";
  tail.Polygon(glow);
  tail.Sphere(0, -0.35f, 0, 0.12f, 4, 6);
  out.push_back({"data/geom/effect/Missile.pak", WritePAKFile({body.Build("missile"), tail.Build("missile_tail")})});
}

}  // namespace

bool FillWeaponRecordA(std::uint16_t type, WeaponRecordDesc* record) {
  std::string b;
  switch (type) {
    case WEAPON_KIND_GUN:  // gun
      Put(b, 12), PutF(b, 20.0f), Put(b, 60), Put(b, 8), PutF(b, 3.0f), PutF(b, 0.5f), Put(b, 54), Put(b, 4);
      PutSounds(b, kGunHit, kGunFire, 0);
      PutLines(b, {"CANNON", "muzzle2", "GunFlash.pak", "GunHit.pak"});
      break;
    case WEAPON_KIND_MISSILE:  // missile launcher
      Put(b, 300), Put(b, 60), Put(b, 100), PutF(b, 120.0f), PutF(b, 8.0f), PutF(b, 0.1f), PutF(b, 1.5f),
          PutF(b, 1.0f), Put(b, 59), Put(b, 76), PutF(b, 3.0f), Put(b, 100), Put(b, 50), Put(b, 1);
      PutSounds(b, kMissileHit, kMissileFire, 0);
      PutLines(b, {"MISSILE", "Missile.pak"});
      break;
    case WEAPON_KIND_LASER:  // laser
      Put(b, 30), Put(b, 20), PutF(b, 80.0f), Put(b, 4);
      PutSounds(b, kLaserHit, kLaserFire, 0);
      PutLines(b, {"LASER", "muzzle1", "LaserSegment.pak", "LaserHit.pak"});
      break;
    case WEAPON_KIND_BLADE:  // blade: the walker's parts 6 and 7
      Put(b, 25), Put(b, 2), Put(b, 6), Put(b, 7);
      PutSounds(b, kBladeHit, kBladeFire, 0);
      break;
    default:
      return false;
  }
  record->initFlag = 1;
  record->initBlock = b;
  return true;
}

void GenerateWeaponArtA(std::vector<GeneratedFile>& out) {
  Effect("GunFlash.pak", 0, 0.25f, 2, 3, out);
  Effect("GunHit.pak", 0, 0.35f, 3, 4, out);
  Effect("LaserSegment.pak", 0, 0.12f, 3, 8, out);
  Effect("LaserHit.pak", 1, 0.6f, 4, 6, out);
  MissileModel(out);
}
