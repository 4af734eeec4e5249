// The generated 3D models: robots as object-package trees (parts, point
// dummies for muzzles, nozzles and glow anchors, a loose part for cloth
// motion, a vertex-motion group on the visor), a model per weapon kind,
// effect, pick-up item and ground object packages, and a sky dome; with the
// procedural textures, light maps and environment maps their materials use.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "Engine/object/objectfile.h"
#include "Engine/text/memwriter.h"
#include "tools/datagen/arena.h"
#include "tools/datagen/arena_bsp.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/image.h"
#include "tools/datagen/meshbuild.h"

namespace {

// The pairs used below: one and zero replace what is behind (opaque), source alpha and its inverse
// mix with it, source alpha and one add light to it, as the glows and effects do.
constexpr DWORD kBlendOne = 2, kBlendZero = 1, kBlendSrcAlpha = 5, kBlendInvSrcAlpha = 6;

struct Rgb {
  std::uint8_t r, g, b;
};

// ---- textures --------------------------------------------------------------

Image Panels(Rgb base, Rgb line) {
  // Panels of 32 by 16 pixels, edged by seams, under a check of 8-pixel squares that are 0 or 12
  // brighter: the pixel (8, 1) is base + 12. The seams are shaded too, so the white lines of the
  // item textures reach 267 and need the cap at 255; the cast alone would wrap them to 11.
  Image img(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      bool seam = x % 32 == 0 || y % 16 == 0;
      int shade = ((x / 8 + y / 8) % 2) * 12;
      Rgb c = seam ? line : base;
      img.Set(x, y, static_cast<std::uint8_t>(std::min(255, c.r + shade)),
              static_cast<std::uint8_t>(std::min(255, c.g + shade)),
              static_cast<std::uint8_t>(std::min(255, c.b + shade)), 255);
    }
  return img;
}

// A sky-and-ground gradient for environment and reflection maps.
Image EnvMap() {
  Image img(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // Dividing by 63, not 64, lets t reach exactly 1 in the last row, so the colours run from
      // (120, 160, 230) at the top to (60, 50, 40) at the bottom.
      float t = y / 63.0f;
      img.Set(x, y, static_cast<std::uint8_t>(120 * (1 - t) + 60 * t),
              static_cast<std::uint8_t>(160 * (1 - t) + 50 * t), static_cast<std::uint8_t>(230 * (1 - t) + 40 * t),
              160);
    }
  return img;
}

// A light map: bright in the middle, darker at the edges.
Image LightMap() {
  Image img(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // The middle of 64 pixels lies between 31 and 32, hence 31.5. In a corner dx and dy are
      // about 0.98 in size, the formula gives about -0.16, and the floor of 0.35 makes the pixel
      // 89.
      float dx = (x - 31.5f) / 32, dy = (y - 31.5f) / 32;
      auto v = static_cast<std::uint8_t>(255 * std::max(0.35f, 1.0f - 0.6f * (dx * dx + dy * dy)));
      img.Set(x, y, v, v, v, 255);
    }
  return img;
}

// A normal map of soft bumps for dot-product bump layers.
Image BumpMap() {
  Image img(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      float nx = 0.3f * std::sin(x * 0.4f), ny = 0.3f * std::sin(y * 0.4f);
      // The third component completes a vector of unit length. Each sine term is at most 0.3 in
      // size, so the value under the root is 0.82 or more. Components from -1 to 1 are then stored
      // as 0 to 254; at (0, 0) the pixel is (127, 127, 254).
      float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
      img.Set(x, y, static_cast<std::uint8_t>(127.5f + 127 * nx), static_cast<std::uint8_t>(127.5f + 127 * ny),
              static_cast<std::uint8_t>(127.5f + 127 * nz), 255);
    }
  return img;
}

// A round spot: the colour is the same in every pixel and only alpha falls, in a straight line
// from the middle to 0 at 16 pixels. The shape is therefore lost unless the picture is written
// with EncodeTga, which keeps alpha.
Image Glow(Rgb c) {
  Image img(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      float dx = (x - 15.5f) / 16, dy = (y - 15.5f) / 16;
      float a = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
      img.Set(x, y, c.r, c.g, c.b, static_cast<std::uint8_t>(255 * a));
    }
  return img;
}

// Blends from a deep blue at the top to a pale one at the bottom, with wavy clouds that add up to
// 25 at the top and fade out downwards. The largest sum is 230, in the blue of the last row, so
// mix needs no cap.
Image Sky() {
  Image img(128, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 128; ++x) {
      float t = y / 63.0f;
      float cloud = 0.5f + 0.5f * std::sin(x * 0.19f) * std::sin(y * 0.31f + x * 0.05f);
      auto mix = [&](float a, float b) {
        return static_cast<std::uint8_t>(a * (1 - t) + b * t + 25 * cloud * (1 - t));
      };
      img.Set(x, y, mix(70, 180), mix(110, 200), mix(200, 230), 255);
    }
  return img;
}

// ---- materials -------------------------------------------------------------

ObjectStageDesc Layer(DWORD kind, const char* texture) {
  ObjectStageDesc s;
  s.kind = kind;
  s.texture = texture;
  return s;
}

// The defaults give an opaque, dull surface. A specular value above 0 also sets the power to 20;
// with 0 both stay off. The order of the layers is kept as passed, so the base texture goes first.
ObjectPolygonDesc Material(std::vector<ObjectStageDesc> layers, float transparency = 0, DWORD src = kBlendOne,
                           DWORD dst = kBlendZero, float specular = 0) {
  ObjectPolygonDesc p;
  p.hasMaterial = true;
  p.material.specular[0] = p.material.specular[1] = p.material.specular[2] = specular;
  p.material.power = specular > 0 ? 20.0f : 0.0f;
  p.material.transparency = transparency;
  p.material.srcBlend = src;
  p.material.dstBlend = dst;
  p.stages = std::move(layers);
  return p;
}

// Builds one dummy record: the name with its closing zero byte, position, direction, a zero word,
// and a box reaching 0.1 to each side, as minimum and maximum per axis. The order of the writes is
// the layout. The zero byte is added by hand because a string made from name leaves it out.
// Without a direction the dummy points along +z.
std::string Dummy(const char* name, float x, float y, float z, float dx = 0, float dy = 0, float dz = 1) {
  std::string d = std::string(name) + std::string(1, '\0');
  for (float f : {x, y, z, dx, dy, dz}) MemPutFloat(d, f);
  MemPut32(d, 0);
  for (float f : {x - 0.1f, x + 0.1f, y - 0.1f, y + 0.1f, z - 0.1f, z + 0.1f}) MemPutFloat(d, f);
  return d;
}

// Ties one object to a place in the package tree. index counts in the object list given to
// WritePAKFile, children count in the node list. The box is copied from the object, so the object
// has to be built first.
PakNodeDesc Node(const ObjectDesc& o, DWORD index, std::vector<DWORD> children) {
  PakNodeDesc n;
  n.box = o.box;
  n.objects = {index};
  n.children = std::move(children);
  return n;
}

// ---- robots ------------------------------------------------------------------

struct RobotKind {
  const char* name;
  Rgb base, line;
  // The arms hang from 0.6 * height, so armLength has to stay below that to keep the hands above
  // the ground: the scout's end at 1.2 - 0.8 = 0.4.
  float width, height, armLength;  // body size and arm length
  int legs;                        // 2 legs, or 0 for tracks
};

// Writes three files for a robot: its skin texture, the package with nine parts and their tree,
// and the motion of its visor. The parts are modelled in the robot's own space with the feet at y
// = 0, scaled from width and height, so they fit together without further offsets.
void Robot(const RobotKind& k, std::vector<GeneratedFile>& out) {
  std::string tex = std::string(k.name) + ".tga";
  // Written without alpha because the skin is the first layer of the body materials, and a first
  // texture with alpha would send them to the transparent polygons. The environment map is a
  // second layer and may keep its alpha.
  out.push_back({"data/texture/char/" + tex, EncodeOpaqueTga(Panels(k.base, k.line))});
  ObjectPolygonDesc metal = Material({Layer(0, tex.c_str()), Layer(2, "envmap.tga")}, 0, kBlendOne, kBlendZero, 0.5f);
  ObjectPolygonDesc plain = Material({Layer(0, tex.c_str())});
  ObjectPolygonDesc visor =
      Material({Layer(0, "visor.tga"), Layer(8, "envmap.tga")}, 0.35f, kBlendSrcAlpha, kBlendInvSrcAlpha, 1.0f);
  ObjectPolygonDesc glow = Material({Layer(0, "glow.tga")}, 0.2f, kBlendSrcAlpha, kBlendOne);
  float w = k.width, h = k.height;
  std::vector<ObjectDesc> parts;
  // 0: body with the back nozzle and the chest glow anchor.
  {
    MeshBuilder m;
    m.Polygon(metal);
    // For the scout (width 1, height 2) the torso spans y from 0.6 to 1.6, and the waist below it
    // from 0.5 to 0.7, so the two overlap and leave no gap.
    m.Box(0, h * 0.55f, 0, w, h * 0.5f, w * 0.7f);
    m.Polygon(plain);
    m.Cylinder(0, h * 0.3f, 0, w * 0.25f, h * 0.1f, 10);
    ObjectDesc o = m.Build("body");
    o.dummies = {Dummy("nozzle1", 0, h * 0.6f, -w * 0.4f, 0, 0, -1), Dummy("glow1", 0, h * 0.65f, w * 0.36f),
                 Dummy("leftoptionpole", w * 0.55f, h * 0.8f, 0), Dummy("rightoptionpole", -w * 0.55f, h * 0.8f, 0)};
    // Missile tubes on the back, pointing up and forward.
    for (int i = 1; i <= 4; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "hole%d", i);
      o.dummies.push_back(Dummy(name, w * (0.375f - 0.25f * i) * 0.6f, h * 0.8f, w * 0.3f, 0, 0.5f, -1));
    }
    parts.push_back(o);
  }
  // 1: head with a transparent visor whose vertices breathe (group 1).
  {
    MeshBuilder m;
    m.Polygon(metal);
    m.Box(0, h * 0.9f, 0, w * 0.45f, h * 0.2f, w * 0.45f);
    m.Polygon(visor);
    // The vertex count before and after the visor's box brackets its vertices: the head's box
    // takes 0 to 23, the visor 24 to 47. Nothing else may be added between the two calls, or it
    // would move with the visor.
    WORD first = m.VertexCount();
    m.Box(0, h * 0.92f, w * 0.24f, w * 0.35f, h * 0.08f, w * 0.04f);
    WORD last = m.VertexCount();
    ObjectDesc o = m.Build("head");
    ObjectMotionGroupDesc g;
    // The same number stands in the motion file's group list below; the two have to agree for the
    // visor to move.
    g.id = 1;
    for (WORD i = first; i < last; ++i) g.vertices.push_back(i);
    o.motion = {g};
    parts.push_back(o);
  }
  // 2, 3: arms with three muzzles each.
  for (int side = -1; side <= 1; side += 2) {
    MeshBuilder m;
    m.Polygon(metal);
    // Half the body plus half the shoulder cube, so the cube touches the body's side: for the
    // scout x is 0.65 and the cube reaches from 0.5 to 0.8.
    float x = side * (w * 0.5f + 0.15f);
    m.Box(x, h * 0.6f, 0, 0.3f, 0.3f, 0.3f);
    m.Polygon(plain);
    m.Cylinder(x, h * 0.6f - k.armLength / 2, 0, 0.1f, k.armLength, 8);
    ObjectDesc o = m.Build(side < 0 ? "arm_l" : "arm_r");
    for (int i = 1; i <= 3; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "muzzle%d", i);
      // The three muzzles sit side by side at the lower end of the arm, at -0.06, 0 and 0.06 from
      // its middle, and point along +z by default.
      o.dummies.push_back(Dummy(name, x + 0.06f * (i - 2), h * 0.6f - k.armLength, 0.1f));
    }
    // The single muzzle that the grenade launcher and the hold laser fire from.
    o.dummies.push_back(Dummy("muzzle", x, h * 0.6f - k.armLength, -0.1f));
    parts.push_back(o);
  }
  // 4, 5: legs or tracks.
  for (int side = -1; side <= 1; side += 2) {
    MeshBuilder m;
    m.Polygon(plain);
    // Both forms stand on y = 0, as the centre is half the box's height. Legs reach up to 0.3 *
    // height; tracks are lower but longer than the body is wide.
    float x = side * w * 0.3f;
    if (k.legs)
      m.Box(x, h * 0.15f, 0, w * 0.2f, h * 0.3f, w * 0.25f);
    else
      m.Box(x, h * 0.1f, 0, w * 0.3f, h * 0.2f, w * 1.1f);
    parts.push_back(m.Build(side < 0 ? "leg_l" : "leg_r"));
  }
  // 6: a loose antenna that cloth motion swings, with a glow at its tip.
  {
    MeshBuilder m;
    m.Polygon(plain);
    // The rod starts at y = h, which is the top of the head's box (0.9 h plus half of 0.2 h), and
    // ends at h + 0.6, inside the glowing ball.
    m.Cylinder(w * 0.15f, h + 0.3f, -w * 0.1f, 0.02f, 0.6f, 6);
    m.Polygon(glow);
    m.Sphere(w * 0.15f, h + 0.62f, -w * 0.1f, 0.05f, 4, 6);
    ObjectDesc o = m.Build("cloth_antenna");
    o.dummies = {Dummy("glow2", w * 0.15f, h + 0.62f, -w * 0.1f)};
    parts.push_back(o);
  }
  // 7, 8: blades along the forearms, for the robots that swing them.
  for (int side = -1; side <= 1; side += 2) {
    MeshBuilder m;
    m.Polygon(metal);
    float x = side * (w * 0.5f + 0.15f);
    m.Box(x, h * 0.6f - k.armLength * 0.5f, -0.35f, 0.04f, 0.12f, 0.9f);
    parts.push_back(m.Build(side < 0 ? "blade_l" : "blade_r"));
  }
  // The package tree: body above head, arms, legs; the antenna on the head,
  // a blade on each arm.
  std::vector<PakNodeDesc> tree = {Node(parts[0], 0, {1, 2, 3, 4, 5}),
                                   Node(parts[1], 1, {6}),
                                   Node(parts[2], 2, {7}),
                                   Node(parts[3], 3, {8}),
                                   Node(parts[4], 4, {}),
                                   Node(parts[5], 5, {}),
                                   Node(parts[6], 6, {}),
                                   Node(parts[7], 7, {}),
                                   Node(parts[8], 8, {})};
  // The nodes name their objects by position in parts, so a part inserted in the middle shifts the
  // numbers in the tree, both the object indices and the children.
  out.push_back({"data/geom/character/" + std::string(k.name) + ".pak", WritePAKFile(parts, tree)});
  // The visor's breathing: two frames of its group's offset, looped.
  VertexMotionDesc breathe;
  breathe.groups = {1};
  breathe.frames = {{20, {0, 0, 0}}, {20, {0, 0.02f, 0.01f}}};
  out.push_back({"data/geom/character/" + std::string(k.name) + ".vm", WriteVertexMotionFile({breathe})});
}

// ---- weapons, effects, items, ground, sky ------------------------------------

void Weapon(const char* kind, float length, float radius, int barrels, std::vector<GeneratedFile>& out) {
  for (int side = 0; side < 2; ++side) {
    MeshBuilder m;
    m.Polygon(Material({Layer(0, "weapon.tga"), Layer(2, "envmap.tga")}, 0, kBlendOne, kBlendZero, 0.6f));
    m.Box(0, 0, length * 0.2f, radius * 3, radius * 3, length * 0.4f);
    for (int b = 0; b < barrels; ++b)
      m.Cylinder((b - (barrels - 1) / 2.0f) * radius * 2.2f, 0, length * 0.7f, radius, length * 0.6f, 8);
    ObjectDesc o = m.Build(kind);
    for (int b = 0; b < std::max(1, barrels); ++b) {
      char name[32];
      std::snprintf(name, sizeof name, "muzzle%d", b + 1);
      // The offsets are centred on x = 0 and 2.2 radii apart: the missile's three barrels of
      // radius 0.07 give -0.154, 0 and 0.154.
      o.dummies.push_back(Dummy(name, (b - (barrels - 1) / 2.0f) * radius * 2.2f, 0, length));
    }
    out.push_back({"data/geom/option/" + std::string(kind) + (side ? "_right.pak" : "_left.pak"), WritePAKFile({o})});
  }
}

// Object-handler kind that holds an object, then fades it out and hides it.
constexpr DWORD kHandlerFadeOut = 5;

// An effect object. With hold frames above 0 it carries a fade-out handler
// (hold, then fade frames), so a pooled copy hides itself and the script
// showing it ends.
void Effect(const char* file, int shape, const char* texture, int hold, int fade, std::vector<GeneratedFile>& out) {
  // Shapes have a radius of 1: 0 is a sphere, 1 a ring with a hole of 0.7, other values a full
  // disc. The material adds light to the scene. With hold 0 the object gets no handler, so nothing
  // in the package hides it.
  MeshBuilder m;
  m.Polygon(Material({Layer(0, texture)}, 0.1f, kBlendSrcAlpha, kBlendOne));
  if (shape == 0)
    m.Sphere(0, 0, 0, 1, 6, 10);
  else
    m.Ring(0, 0.05f, 0, shape == 1 ? 0.7f : 0.0f, 1, 16);
  ObjectDesc o = m.Build(file);
  if (hold > 0) {
    ObjectHandlerDesc h;
    h.kind = kHandlerFadeOut;
    // The handler's block is read by position: hold frames first, then fade frames.
    MemPut32(h.block, static_cast<std::uint32_t>(hold));
    MemPut32(h.block, static_cast<std::uint32_t>(fade));
    o.handlers.push_back(h);
  }
  out.push_back({std::string("data/geom/effect/") + file, WritePAKFile({o})});
}

// A pick-up item: its object carries the item handler of the kind with its
// block (32-bit words).
void Item(const char* file, Rgb c, DWORD kind, std::vector<std::uint32_t> block, std::vector<GeneratedFile>& out) {
  // The texture is named after the item and shares a folder with glow.tga and lightmap.tga, so an
  // item must not be called glow or lightmap.
  std::string tex = std::string(file) + ".tga";
  out.push_back({"data/texture/item/" + tex, EncodeOpaqueTga(Panels(c, {255, 255, 255}))});
  MeshBuilder m;
  m.Polygon(Material({Layer(0, tex.c_str()), Layer(4, "lightmap.tga")}));
  m.Box(0, 0.3f, 0, 0.4f, 0.4f, 0.4f);
  m.Polygon(Material({Layer(0, "glow.tga")}, 0.3f, kBlendSrcAlpha, kBlendOne));
  m.Ring(0, 0.02f, 0, 0.3f, 0.5f, 12);
  ObjectDesc o = m.Build(file);
  ObjectHandlerDesc h;
  h.kind = kind;
  // The words go in as passed; their number and meaning belong to the handler kind, so block and
  // kind have to be changed together.
  for (std::uint32_t w : block) MemPut32(h.block, w);
  o.handlers.push_back(h);
  out.push_back({"data/geom/item/" + std::string(file) + ".pak", WritePAKFile({o})});
}

// Shape 0 is a cube of side 1, 1 a pillar 4 high, 2 a barrel 0.9 high, each standing on y = 0.
// Another value would leave the mesh empty.
void GroundObject(const char* file, int shape, std::vector<GeneratedFile>& out) {
  MeshBuilder m;
  m.Polygon(Material({Layer(0, "crate.tga"), Layer(7, "bump.tga"), Layer(4, "lightmap.tga")}));
  if (shape == 0) m.Box(0, 0.5f, 0, 1, 1, 1);
  if (shape == 1) m.Cylinder(0, 2, 0, 0.4f, 4, 12);
  if (shape == 2) m.Cylinder(0, 0.45f, 0, 0.3f, 0.9f, 12);
  ObjectDesc o = m.Build(file);
  // Ground objects block movement and sight like the arena's walls.
  std::vector<BspTriangle> bsp;
  // The collision tree is built from the drawn triangles, nine floats each, so what blocks matches
  // what is seen, and a change of shape needs no second edit.
  for (const std::vector<float>& t : m.Triangles()) bsp.push_back(SolidBspTriangle(t.data()));
  o.bsp = BuildBspChunk(bsp);
  out.push_back({"data/geom/ground/" + std::string(file) + ".pak", WritePAKFile({o})});
}

}  // namespace

// Writes the shared textures first, then the packages that use them. A package refers to a texture
// only by name, so a texture renamed here must be renamed in the Material calls as well.
void GenerateModels(std::vector<GeneratedFile>& out) {
  out.push_back({"data/texture/char/envmap.tga", EncodeTga(EnvMap())});
  out.push_back({"data/texture/char/visor.tga", EncodeTga(Glow({120, 220, 255}))});
  out.push_back({"data/texture/char/glow.tga", EncodeTga(Glow({255, 200, 80}))});
  out.push_back({"data/texture/option/weapon.tga", EncodeOpaqueTga(Panels({90, 90, 100}, {40, 40, 45}))});
  // The weapons' textures are grouped under option, so the environment map is written there a
  // second time.
  out.push_back({"data/texture/option/envmap.tga", EncodeTga(EnvMap())});
  out.push_back({"data/texture/effect/fire.tga", EncodeTga(Glow({255, 140, 40}))});
  out.push_back({"data/texture/effect/shock.tga", EncodeTga(Glow({140, 200, 255}))});
  out.push_back({"data/texture/item/glow.tga", EncodeTga(Glow({200, 255, 160}))});
  out.push_back({"data/texture/item/lightmap.tga", EncodeOpaqueTga(LightMap())});
  out.push_back({"data/texture/ground/crate.tga", EncodeOpaqueTga(Panels({150, 120, 80}, {90, 70, 40}))});
  out.push_back({"data/texture/ground/bump.tga", EncodeOpaqueTga(BumpMap())});
  out.push_back({"data/texture/ground/lightmap.tga", EncodeOpaqueTga(LightMap())});
  out.push_back({"data/texture/ground/sky.tga", EncodeOpaqueTga(Sky())});

  const RobotKind robots[] = {
      {"scout", {70, 150, 210}, {20, 40, 60}, 1.0f, 2.0f, 0.8f, 2},
      {"tank", {120, 130, 60}, {40, 45, 20}, 1.6f, 1.6f, 0.6f, 0},
      {"walker", {200, 80, 60}, {60, 20, 20}, 1.2f, 2.6f, 1.0f, 2},
  };
  for (const RobotKind& k : robots) Robot(k, out);

  Weapon("machinegun", 0.8f, 0.05f, 1, out);
  Weapon("scattergun", 0.7f, 0.08f, 2, out);
  Weapon("cannon", 1.0f, 0.12f, 1, out);
  Weapon("missile", 0.6f, 0.07f, 3, out);
  Weapon("laser", 0.9f, 0.04f, 1, out);
  Weapon("emp", 0.5f, 0.1f, 1, out);

  Effect("BigBoom.pak", 0, "fire.tga", 20, 10, out);
  // With 0 hold frames this one and empboom.pak carry no fade-out handler.
  Effect("Hit.pak", 0, "fire.tga", 0, 0, out);
  Effect("BoomWave.pak", 1, "shock.tga", 12, 8, out);
  Effect("LandShock.pak", 1, "shock.tga", 8, 6, out);
  Effect("All-Blade-Hit.pak", 0, "shock.tga", 4, 6, out);
  Effect("Respawn.pak", 2, "shock.tga", 20, 10, out);
  Effect("ItemEffect.pak", 2, "fire.tga", 15, 10, out);
  Effect("empboom.pak", 0, "shock.tga", 0, 0, out);

  // Respawn after 300 frames (10 s).
  Item("armor", {60, 200, 90}, 23, {100, 300}, out);
  Item("ammo", {220, 200, 60}, 32, {300}, out);
  Item("energy", {80, 140, 255}, 24, {100, 300}, out);
  // The block holds unsigned words, so a negative amount is stored in two's complement: -500
  // becomes 4294966796.
  Item("cooling", {80, 220, 230}, 21, {static_cast<std::uint32_t>(-500), 300}, out);
  Item("fullshield", {90, 230, 110}, 27, {15000, 600}, out);
  Item("restoration", {255, 200, 100}, 28, {15000, 5, 1000, 600}, out);
  Item("coolingduration", {80, 215, 220}, 29, {15000, static_cast<std::uint32_t>(-50), 1000, 600}, out);
  Item("insulation", {0, 120, 255}, 30, {15000, 600}, out);
  Item("reinforced", {255, 30, 50}, 31, {15000, 600}, out);
  Item("invincible", {255, 150, 0}, 33, {10000, 0, 30, 900}, out);
  Item("plain", {200, 200, 200}, 34, {300}, out);

  GroundObject("crate", 0, out);
  GroundObject("pillar", 1, out);
  GroundObject("barrel", 2, out);

  MeshBuilder sky;
  sky.Polygon(Material({Layer(0, "sky.tga")}));
  // Seen from within, so the normals and the winding are turned inwards; otherwise the front faces
  // would look away from the viewer.
  sky.Sphere(0, 0, 0, 500, 8, 16, true);
  out.push_back({"data/geom/etc/sky.pak", WritePAKFile({sky.Build("sky")})});
}
