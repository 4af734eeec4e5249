// The demo characters: the character directory with the camera record and
// eight selectable robots of three kinds, a character file per kind over
// its generated package, two action files per kind (the base set and a
// slower heavy set, 43 motions each: a robot plays the set of the weapon
// it holds, so every set holds every motion the controller may ask for,
// the jump and the fall as much as the walk), the fallback "avatar.act",
// combo files and the weapon table with a record per weapon kind.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/motion/keyflags.h"
#include "tools/datagen/charwriter.h"
#include "tools/datagen/weaponkinds.h"
#include "tools/datagen/datagen.h"

namespace {

constexpr std::uint32_t kMovesAllowed = MOTION_KEY_MOVES_ALLOWED, kNoGravity = MOTION_KEY_NO_GRAVITY,
                        kInterruptible = MOTION_KEY_INTERRUPTIBLE;
constexpr std::uint8_t kSwitch = 0x80;
constexpr std::int16_t kZeroAngle = 2880;
// The model's object ids: 0 hips (root), 1 body (aim part), 2 head, 3 and 4
// arms, 5 antenna.
const std::vector<std::uint32_t> kTracks = {0, 1, 2, 3, 4, 5};

struct RobotSpec {
  const char* name;
  float width, height;
  float speed;  // root step per frame of the walk
};

ActKeyDesc Key(std::uint32_t flags, std::uint8_t length, std::array<float, 3> root, std::int16_t swing,
               std::int16_t pitch = 0) {
  ActKeyDesc k;
  k.flags = flags;
  k.length = length;
  for (std::size_t t = 0; t < kTracks.size(); ++t) {
    k.positions.push_back(t == 0 ? root : std::array<float, 3>{0, 0, 0});
    std::int16_t a = kZeroAngle;
    if (t == 1) a = static_cast<std::int16_t>(kZeroAngle + pitch);
    if (t == 3) a = static_cast<std::int16_t>(kZeroAngle + swing);
    if (t == 4) a = static_cast<std::int16_t>(kZeroAngle - swing);
    k.angles.push_back({a, kZeroAngle, kZeroAngle});
  }
  return k;
}

// A move of four keys with footsteps on the first and third and switch
// points after the second and fourth.
ActMotionDesc Move(float dx, float dz, std::uint32_t extra, std::uint8_t length) {
  ActMotionDesc m;
  m.trackKeys = kTracks;
  for (int i = 0; i < 4; ++i) {
    ActKeyDesc k = Key(kMovesAllowed | kInterruptible | extra, length, {dx, 0, dz}, i % 2 ? -48 : 48);
    k.soundCue = i % 2 ? -1 : 1;
    if (i % 2) k.packed = kSwitch | 0x09;
    m.keys.push_back(k);
  }
  return m;
}

ActMotionDesc Pose(int keys, std::uint8_t length, std::int16_t pitch, std::uint32_t flags = 0) {
  ActMotionDesc m;
  m.trackKeys = kTracks;
  for (int i = 0; i < keys; ++i) m.keys.push_back(Key(flags, length, {0, 0, 0}, 0, i % 2 ? pitch : 0));
  return m;
}

std::vector<ActMotionDesc> Motions(float speed, int count) {
  std::vector<ActMotionDesc> all;
  const float d = speed * 0.7071f;
  // 0 idle.
  all.push_back(Pose(2, 15, 16, kInterruptible | kMovesAllowed));
  // 1-8 moves: forward, backward, left, right, forward-left, backward-right,
  // backward-left, forward-right (forward is -z, left +x).
  const float moves[8][2] = {{0, -speed}, {0, speed * 0.8f}, {speed * 0.8f, 0}, {-speed * 0.8f, 0}, {d, -d}, {-d, d},
                             {d, d},      {-d, -d}};
  for (const auto& mv : moves) all.push_back(Move(mv[0], mv[1], 0, 8));
  // 9-16 dashes: three keys without gravity, three times the walk.
  const float dashes[8][2] = {{0, -1},
                              {0, 1},
                              {1, 0},
                              {-1, 0},
                              {0.7071f, -0.7071f},
                              {-0.7071f, 0.7071f},
                              {0.7071f, 0.7071f},
                              {-0.7071f, -0.7071f}};
  for (const auto& ds : dashes) {
    ActMotionDesc m;
    m.trackKeys = kTracks;
    for (int i = 0; i < 3; ++i)
      m.keys.push_back(Key(kMovesAllowed | kNoGravity, 6, {ds[0] * speed * 3, 0, ds[1] * speed * 3}, 0, 24));
    all.push_back(m);
  }
  // 17 jump: a crouch, then the root track lifts the robot 0.5 a frame
  // (the vertical step of the key just left), gravity brings it down.
  ActMotionDesc jump = Pose(2, 8, -32, kMovesAllowed);
  jump.keys[0].positions[0] = {0, 0.5f, 0};
  all.push_back(jump);
  all.push_back(Pose(1, 10, 16, kMovesAllowed));   // 18 in the air
  all.push_back(Pose(2, 6, 40));                   // 19 hard landing
  all.push_back(Pose(2, 5, -24, kInterruptible));  // 20 hit
  all.push_back(Pose(2, 4, 12));                   // 21 fire, first weapon
  all.push_back(Pose(2, 4, 12));                   // 22 fire, second weapon
  while (static_cast<int>(all.size()) < 42) {
    // 23-41 gestures; 25 is the win gesture. Their keys carry event lists:
    // kept on the first key (flag bit 0), dropped on the second.
    ActMotionDesc g = Pose(4, 12, static_cast<std::int16_t>(8 * (all.size() % 5)));
    g.keys[0].flags |= 1;
    g.keys[0].events = {static_cast<std::uint32_t>(all.size()), 7};
    g.keys[1].events = {99};
    g.keys[1].packed = kSwitch;
    all.push_back(g);
  }
  all.push_back(Pose(3, 10, 80));  // 42 destroyed, and the lost gesture
  // 40 is also the blade's swing: its keys show the blades.
  for (ActKeyDesc& k : all[40].keys) k.value2 = 1;
  all.resize(static_cast<std::size_t>(count));
  return all;
}

std::uint32_t Bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

}  // namespace

void GenerateCharacters(std::vector<GeneratedFile>& out) {
  const RobotSpec robots[] = {{"scout", 1.0f, 2.0f, 0.12f}, {"tank", 1.6f, 1.6f, 0.08f}, {"walker", 1.2f, 2.6f, 0.1f}};
  for (const RobotSpec& r : robots) {
    std::string name = r.name;
    // Mesh objects of the package: 0 body, 1 head, 2 and 3 arms, 4 and 5
    // legs, 6 antenna. A mesh's tag is 10 + its number.
    std::vector<ChrObjectDesc> objects(6);
    objects[0].id = 0;
    objects[0].meshes = {{14, 4}, {15, 5}};
    objects[0].children = {1};
    objects[1].id = 1;
    objects[1].meshes = {{10, 0}};
    objects[1].children = {2, 3, 4};
    objects[2].id = 2;
    objects[2].meshes = {{11, 1}};
    objects[2].children = {5};
    objects[3].id = 3;
    objects[3].meshes = {{12, 2}};
    objects[4].id = 4;
    objects[4].meshes = {{13, 3}};
    objects[5].id = 5;
    objects[5].meshes = {{16, 6}};
    objects[5].cloth = true;
    objects[5].clothAxis = 1;
    const float cloth[7] = {0.6f, 0.3f, 0.3f, 0.3f, 0.8f, 0.0f, 1.0f};
    std::copy(cloth, cloth + 7, objects[5].clothValues);
    // The walker swings blades: parts 6 and 7 on its arms (meshes 7 and 8).
    if (name == "walker") {
      objects.resize(8);
      objects[6].id = 6;
      objects[6].meshes = {{17, 7}};
      objects[7].id = 7;
      objects[7].meshes = {{18, 8}};
      objects[3].children = {6};
      objects[4].children = {7};
    }
    const float box[6] = {-r.width * 0.5f, r.width * 0.5f, 0.0f, r.height + 0.3f, -r.width * 0.4f, r.width * 0.4f};
    out.push_back({"data/geom/character/" + name + ".chr", WriteChrFile(objects, box)});
    out.push_back({"data/motion/" + name + ".act", WriteActFile(Motions(r.speed, 43))});
    out.push_back({"data/motion/" + name + "_heavy.act", WriteActFile(Motions(r.speed * 0.8f, 43))});
    out.push_back({"data/geom/character/" + name + ".cmb",
                   WriteComboFile({{4, 40, {128}}, {1, 9, {4, 4, 64}}, {2, 10, {8, 8, 128}}, {3, 21, {128, 4, 128}}})});
  }
  out.push_back({"data/motion/avatar.act", WriteActFile(Motions(0.1f, 43))});
  {
    std::vector<ChrObjectDesc> camera(1);
    const float box[6] = {-0.2f, 0.2f, 0.0f, 0.4f, -0.2f, 0.2f};
    out.push_back({"data/geom/character/camera.chr", WriteChrFile(camera, box)});
  }

  // The directory: 0 the camera, 1-8 the selectable robots.
  std::vector<CharRecordDesc> records;
  CharRecordDesc camera;
  camera.name = "CAMERA";
  camera.pak = "scout.pak";
  camera.chr = "camera.chr";
  camera.actions = {"avatar.act"};
  camera.cameraDistance = 5;
  camera.kind = 1;
  records.push_back(camera);
  const char* names[8] = {"HAWK", "BISON", "STRIDER", "FALCON", "RHINO", "TITAN", "RAVEN", "MAMMOTH"};
  // Weapons by robot kind (weapon table ids): gun, machine gun and scatter
  // gun; missile launcher, heavy gun, grenade launcher and flamethrower;
  // laser, blade, hold laser, rocket launcher and bouncing shot.
  const std::vector<std::uint32_t> arms[3] = {{1, 10, 9}, {2, 12, 6, 5}, {3, 4, 7, 8, 11}};
  for (int i = 0; i < 8; ++i) {
    const RobotSpec& r = robots[i % 3];
    std::string name = r.name;
    CharRecordDesc rec;
    rec.name = names[i];
    rec.pak = name + ".pak";
    rec.chr = name + ".chr";
    rec.actions = {name + ".act", name + "_heavy.act"};
    rec.vertexMotion = name + ".vm";
    rec.combo = name + ".cmb";
    rec.cameraDistance = 4.0f + r.height;
    rec.kind = 0;
    rec.align = i % 3 == 1;  // the tank tilts with the ground
    rec.soundSet = static_cast<std::uint32_t>(i % 3);
    rec.controller = 2;
    // Landing height, air frames, heat rate, overheat threshold, speed,
    // defence.
    rec.init = {Bits(3.0f), 6, Bits(-3.0f + 0.5f * (i % 3)), Bits(600.0f), Bits(r.speed), Bits(1.0f + 0.25f * (i % 3))};
    rec.weapons = arms[i % 3];
    records.push_back(rec);
  }
  out.push_back({"data/char.dat", WriteCharDat(records)});

  // The weapon table: a record per weapon kind, with the model on the right
  // arm (object 4).
  struct Kind {
    std::uint16_t type;
    const char* model;  // under geom/option/, empty for none
    std::uint32_t flags;
  };
  const Kind kinds[] = {
      {0, "", 0},
      {WEAPON_KIND_GUN, "cannon", 0},
      {WEAPON_KIND_MISSILE, "missile", 0},
      {WEAPON_KIND_LASER, "laser", 0},
      {WEAPON_KIND_BLADE, "laser", 0},
      {WEAPON_KIND_FLAME, "emp", 0},
      {WEAPON_KIND_GRENADE, "cannon", 0},
      {WEAPON_KIND_HOLD_LASER, "laser", 0},
      {WEAPON_KIND_ROCKET, "missile", 0},
      {WEAPON_KIND_SHOT_OBJECT, "scattergun", 0},
      {WEAPON_KIND_MACHINE_GUN, "machinegun", 0},
      {WEAPON_KIND_BOUNDING_OBJ, "scattergun", 0},
      {WEAPON_KIND_HEAVY_GUN, "cannon", 0},
  };
  std::vector<WeaponRecordDesc> weapons;
  for (const Kind& k : kinds) {
    WeaponRecordDesc w;
    w.flags = k.flags;
    w.type = k.type;
    if (k.model[0]) {
      WeaponSetDesc set;
      set.first = std::string("geom/option/") + k.model + "_right.pak";
      set.kind = 1;
      set.items = {{0, "add", 4}};
      w.sets.push_back(set);
    }
    // The missile launcher's pods cover the antenna.
    if (k.type == WEAPON_KIND_MISSILE) w.hidden = {{16, 0}};
    if (!FillWeaponRecordA(k.type, &w) && !FillWeaponRecordB(k.type, &w)) FillWeaponRecordC(k.type, &w);
    weapons.push_back(w);
  }
  out.push_back({"data/weapon.dat", WriteWeaponDat(weapons)});
}
