// Weapon kinds of group B (flamethrower, grenade launcher, hold laser,
// rocket launcher): the init blocks of their "weapon.dat" records and the
// models and effects they name under geom/effect/. Every kind fires from the
// right arm (robot part 4), whose muzzle dummies the robot models carry.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/object/objectfile.h"
#include "Engine/text/memwriter.h"
#include "tools/datagen/image.h"
#include "tools/datagen/meshbuild.h"
#include "tools/datagen/weaponkinds.h"

namespace {

constexpr std::uint32_t kRightArm = 4;
constexpr DWORD kBlendOne = 2, kBlendSrcAlpha = 5;
// Object-handler kinds: 8 fades in after appearing and out (then hides) after
// disappearing; 5 holds, fades out and hides by itself.
constexpr DWORD kHandlerFade = 8, kHandlerFadeOut = 5;

// Sound ids of data/sound.txt.
constexpr std::uint32_t kFlameFire = 50060, kFlameHit = 50061;
constexpr std::uint32_t kGrenadeFire = 50080, kGrenadeHit = 50081;
constexpr std::uint32_t kHoldLaserLoop = 50092, kHoldLaserHit = 50091;
constexpr std::uint32_t kRocketFire = 50100, kRocketHit = 50101;

class Block {
 public:
  Block& I(std::int32_t v) {
    MemPut32(m_s, static_cast<std::uint32_t>(v));
    return *this;
  }
  Block& F(float v) {
    MemPutFloat(m_s, v);
    return *this;
  }
  // The four hit sounds (one per material) and the two sounds.
  Block& Sounds(std::uint32_t hit, std::uint32_t first, std::uint32_t second) {
    for (int i = 0; i < 4; ++i) I(static_cast<std::int32_t>(hit));
    return I(static_cast<std::int32_t>(first)).I(static_cast<std::int32_t>(second));
  }
  Block& Line(const std::string& text) {
    m_s += ScrambledLine(text);
    return *this;
  }
  std::string Take() { return m_s; }

 private:
  std::string m_s;
};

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

ObjectPolygonDesc Solid(const char* texture) {
  ObjectPolygonDesc p;
  p.hasMaterial = true;
  p.material.specular[0] = p.material.specular[1] = p.material.specular[2] = 0.5f;
  p.material.power = 20.0f;
  ObjectStageDesc s;
  s.texture = texture;
  p.stages = {s};
  return p;
}

ObjectHandlerDesc Handler(DWORD kind, std::uint32_t a, std::uint32_t b) {
  ObjectHandlerDesc h;
  h.kind = kind;
  MemPut32(h.block, a);
  MemPut32(h.block, b);
  return h;
}

void Pak(const char* file, ObjectDesc o, std::vector<GeneratedFile>& out) {
  out.push_back({std::string("data/geom/effect/") + file, WritePAKFile({o})});
}

// Grey metal panels with a red band, opaque.
Image Casing() {
  Image img(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      bool band = y >= 12 && y < 20;
      std::uint8_t g = static_cast<std::uint8_t>(110 + 30 * ((x / 8 + y / 8) % 2));
      img.Set(x, y, band ? 200 : g, band ? 40 : g, band ? 30 : g, 255);
    }
  return img;
}

// A soft bar across the width: bright core, fading edges.
Image BeamTexture() {
  Image img(16, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 16; ++x) {
      float d = std::fabs(x - 7.5f) / 7.5f;
      auto a = static_cast<std::uint8_t>(255 * std::exp(-d * d * 4.0f));
      img.Set(x, y, 255, static_cast<std::uint8_t>(120 + 100 * (1 - d)), 90, a);
    }
  return img;
}

}  // namespace

bool FillWeaponRecordB(std::uint16_t type, WeaponRecordDesc* record) {
  Block b;
  switch (type) {
    case WEAPON_KIND_FLAME:
      // Flame animation, part, speed, spread (engine angle units), damage per
      // burning particle, heat per frame, heat given to the burnt enemy.
      // The particles fly 1.25 a frame for the animation's 12 frames: a
      // stream reaching about 15 units, which keeps the particles' ±1 burn
      // boxes touching from one frame's particle to the next. The spread
      // (8 degrees on a unit direction) scatters them within about 6.4
      // degrees of the aim at this speed.
      b.I(121).I(kRightArm).F(1.25f).F(64.0f).I(2).F(8.0f).F(3.0f).Sounds(kFlameHit, kFlameFire, 0);
      b.Line("FLAMETHROWER").Line("muzzle2");
      break;
    case WEAPON_KIND_GRENADE:
      // Throw speed, interval, fuse, part, maximum damage, radius, heat.
      b.F(0.8f).I(30).I(90).I(kRightArm).I(40).F(8.0f).F(60.0f).Sounds(kGrenadeHit, kGrenadeFire, 0);
      b.Line("GRENADE LAUNCHER").Line("Grenade.pak");
      break;
    case WEAPON_KIND_HOLD_LASER:
      // Robot part, damage per frame, reserved, heat per frame, start heat.
      b.I(kRightArm).I(1).I(0).F(3.0f).F(100.0f).Sounds(kHoldLaserHit, kHoldLaserLoop, 0);
      b.Line("HOLD LASER").Line("HoldBeam.pak").Line("HoldHit.pak");
      break;
    case WEAPON_KIND_ROCKET:
      // Maximum damage, radius, victim heat per point of damage, decal
      // animation, heat, life, interval, speed, part, explosion frames.
      b.I(35).F(6.0f).F(2.0f).I(197).F(80.0f).I(90).I(25).F(2.5f).I(kRightArm).I(20);
      b.Sounds(kRocketHit, kRocketFire, 0);
      b.Line("ROCKET LAUNCHER").Line("muzzle1").Line("Rocket.pak").Line("RocketBoom.pak");
      break;
    default:
      return false;
  }
  record->initFlag = 1;
  record->initBlock = b.Take();
  return true;
}

void GenerateWeaponArtB(std::vector<GeneratedFile>& out) {
  out.push_back({"data/texture/effect/casing.tga", EncodeOpaqueTga(Casing())});
  out.push_back({"data/texture/effect/holdbeam.tga", EncodeTga(BeamTexture())});
  {
    // The grenade: a ball with a band, shown until the launcher hides it.
    MeshBuilder m;
    m.Polygon(Solid("casing.tga"));
    m.Sphere(0, 0, 0, 0.25f, 5, 8);
    ObjectDesc o = m.Build("grenade");
    o.handlers = {Handler(kHandlerFade, 1, 2)};
    Pak("Grenade.pak", o, out);
  }
  {
    // The rocket points along +y: body, nose and a glowing tail.
    MeshBuilder m;
    m.Polygon(Solid("casing.tga"));
    m.Cylinder(0, 0, 0, 0.12f, 0.8f, 8);
    m.Box(0, 0.45f, 0, 0.14f, 0.12f, 0.14f);
    m.Polygon(Glowing("fire.tga"));
    m.Sphere(0, -0.5f, 0, 0.2f, 4, 6);
    ObjectDesc o = m.Build("rocket");
    o.handlers = {Handler(kHandlerFade, 1, 2)};
    Pak("Rocket.pak", o, out);
  }
  {
    // The rocket's blast: a glowing ball that holds and fades out.
    MeshBuilder m;
    m.Polygon(Glowing("fire.tga"));
    m.Sphere(0, 0, 0, 2.5f, 6, 10);
    ObjectDesc o = m.Build("rocketboom");
    o.handlers = {Handler(kHandlerFadeOut, 12, 8)};
    Pak("RocketBoom.pak", o, out);
  }
  {
    // The hold laser's beam: a unit length along +z, stretched to the hit.
    MeshBuilder m;
    m.Polygon(Glowing("holdbeam.tga"));
    m.Box(0, 0, 0.5f, 0.12f, 0.04f, 1.0f);
    m.Box(0, 0, 0.5f, 0.04f, 0.12f, 1.0f);
    ObjectDesc o = m.Build("holdbeam");
    o.handlers = {Handler(kHandlerFade, 1, 2)};
    Pak("HoldBeam.pak", o, out);
  }
  {
    // Its hit sparks: a small flash that fades by itself.
    MeshBuilder m;
    m.Polygon(Glowing("shock.tga"));
    m.Sphere(0, 0, 0, 0.35f, 4, 6);
    ObjectDesc o = m.Build("holdhit");
    o.handlers = {Handler(kHandlerFadeOut, 2, 4)};
    Pak("HoldHit.pak", o, out);
  }
}
