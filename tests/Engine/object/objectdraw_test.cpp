// Meshes drawn by the started engine on the headless device: lighting, the
// material layer kinds, the alpha stack's and the primitive queue's order,
// and handler-driven hiding.
#include "Engine/object/objectdraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Engine/light/light.h"
#include "Engine/sprite/alphastack.h"
#include "Engine/texture/texture.h"
#include "Engine/view/view.h"
#include "Engine/handler/eventhandler.h"
#include "tests/Engine/render/drawutil.h"
#include "tests/Engine/render/enginefixture.h"

namespace {

using namespace rendertest;

// The top byte is masked off first, so whatever alpha the target holds cannot fail a colour check.
bool PixelIs(const plat::Image& img, int x, int y, std::uint32_t rgb, int tol = 3) {
  return Near(img.At(x, y) & 0xFFFFFF, rgb, tol);
}

// Fixture with one quad and a list of textures, both freed after each test. A test calls MakeQuad
// first, then SetLayers, then draws; SetLayers writes into the polygon that MakeQuad allocates.
class ObjectDraw : public EngineTest {
 protected:
  // The base class goes last, so surfaces, vertex buffers, lights and queued entries are given
  // back before the engine is shut down.
  void TearDown() override {
    for (TEXTURE* t : made) {
      for (auto* s : t->stageSurface)
        if (s) s->Release();
      delete t;
    }
    // A test that never made the quad leaves the count at 0 and has nothing to release.
    if (quad.polygonCount) {
      // The layers came from SetLayers and still point at textures deleted just above. Clearing
      // pointer and count keeps ReleaseObject from following them or freeing the array twice.
      delete[] quad.polygons[0].material.layers;
      quad.polygons[0].material.layers = nullptr;
      quad.polygons[0].material.layerCount = 0;
      ReleaseObject(&quad);
    }
    ReleaseLightAll();
    DeleteAlphaStack();
    ClearPrimitiveQueue();
    EngineTest::TearDown();
  }

  // A 4 x 4 texture of one colour on a stage.
  TEXTURE* Solid(std::uint32_t argb, int stage, bool alpha = false) {
    std::vector<BYTE> px;
    for (int i = 0; i < 16; ++i) {
      // Bytes go in as blue, green, red and, if asked for, alpha: 0xFF0000 becomes 00 00 FF.
      px.push_back(BYTE(argb)), px.push_back(BYTE(argb >> 8)), px.push_back(BYTE(argb >> 16));
      if (alpha) px.push_back(BYTE(argb >> 24));
    }
    V3DBITMAP b{alpha ? 1 : 0, 4, 4, px.data()};
    TEXTURE* t = new TEXTURE;
    InitTexture(t);
    // The texture is made for one particular stage, so a layer that uses it should name the same
    // stage.
    AllocateTexture(0, t, 1, &b, stage, 0);
    made.push_back(t);
    return t;
  }

  // A square facing the camera at z = 10 covering the middle of the screen.
  void MakeQuad() {
    ClearObject(&quad);
    quad.polygonCount = 1;
    quad.polygons = new POLYGON[1]();
    POLYGON& p = quad.polygons[0];
    // A failed ASSERT leaves only this method, not the test that called it, which then carries on
    // with a half-made quad.
    ASSERT_TRUE(MakeVertexArray(V3DFMT_VERTEX, &p.vertices, 4, 1, 1, 0));
    ASSERT_TRUE(LockVertexArray(&p.vertices));
    const float xy[4][2] = {{-4, 4}, {4, 4}, {4, -4}, {-4, -4}};
    // Corners run clockwise from the top left. Corners 1 and 2 get u = 1, corners 2 and 3 get v =
    // 1, and the normal (0, 0, -1) points back at the camera.
    for (int i = 0; i < 4; ++i) {
      auto* v = static_cast<V3DVERTEX*>(VERTEX_ACCESS(&p.vertices, i));
      *v = V3DVERTEX{xy[i][0], xy[i][1], 10, 0, 0, -1, float(i == 1 || i == 2), float(i >= 2)};
    }
    UnlockVertexArray(&p.vertices);
    p.indexCount = 6;
    p.indices = new WORD[6]{0, 1, 2, 0, 2, 3};
    p.material.material = DefaultMaterial;
    // ONE and ZERO let the new colour replace the old one, so a pixel read back is the material's
    // result alone.
    p.material.srcBlend = D3DBLEND_ONE;
    p.material.dstBlend = D3DBLEND_ZERO;
  }

  void SetLayers(std::vector<V3DTEXTURESTAGE> layers) {
    _V3DMATERIAL& m = quad.polygons[0].material;
    // On the first call the pointer is null, which delete[] accepts. An empty list still allocates
    // a zero-length array, which has to be deleted like any other.
    delete[] m.layers;
    m.layerCount = static_cast<int>(layers.size());
    m.layers = new V3DTEXTURESTAGE[layers.size()];
    for (std::size_t i = 0; i < layers.size(); ++i) m.layers[i] = layers[i];
  }

  // Draws the quad once, untransformed, and returns the colour at (32, 24), a point well inside
  // it.
  std::uint32_t DrawQuad(bool lighting) {
    BeginScene();
    lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_LIGHTING, lighting ? TRUE : FALSE);
    D3DMATRIX id = EMatrix;
    lpD3Ddevice7->SetTransform(D3DTRANSFORMSTATE_WORLD, &id);
    DrawObject(&quad, 0, 0);
    EndScene();
    return Back().At(32, 24) & 0xFFFFFF;
  }

  OBJECT quad{};
  std::vector<TEXTURE*> made;
};

TEST_F(ObjectDraw, LitByADirectionalAndAPointLight) {
  MakeQuad();
  SetLayers({});
  // Lit only: the default material glows by itself.
  D3DMATERIAL7& m = quad.polygons[0].material.material;
  // With the glow left on, the quad would be white in every draw and no light could be seen to
  // act.
  m.dcvEmissive = {0, 0, 0, 1};
  CreateAmbientLight(0, 0, 0);
  EXPECT_EQ(DrawQuad(true), 0x000000u);  // no light, no ambient
  D3DLIGHT7 sun{};
  sun.dltType = D3DLIGHT_DIRECTIONAL;
  sun.dcvDiffuse = {1, 1, 1, 1};
  sun.dvDirection = {0, 0, 1};  // along the view, onto the square's face
  sun.dvRange = 1000;
  LIGHT_NODE* s = CreateLight(&sun);
  EXPECT_EQ(s->value->index, 0);
  EXPECT_TRUE(Near(DrawQuad(true), 0xFFFFFF, 3));
  // Removed before the lamp is made, so that the next draw shows the lamp alone and its index can
  // be used again.
  DeleteLight(s);
  D3DLIGHT7 lamp{};
  lamp.dltType = D3DLIGHT_POINT;
  lamp.dcvDiffuse = {1, 0, 0, 1};
  lamp.dvPosition = {0, 0, 5};  // 5 in front of the square
  lamp.dvRange = 100;           // attenuation 1 / (0.3 d)
  LIGHT_NODE* l = CreateLight(&lamp);
  EXPECT_EQ(l->value->index, 0);  // the deleted last light's index again
  // Lit per vertex: each corner lies sqrt(57) from the lamp and sees it at
  // cos = 5 / sqrt(57), so 255 x 0.662 x 0.441 = 75 across the square.
  EXPECT_TRUE(Near(DrawQuad(true), 0x4B0000, 4)) << std::hex << DrawQuad(true);
  // Ambient light is added to the lamp's share: the red 0x4B stays and the blue 0x40 comes on top.
  CreateAmbientLight(0, 0, 0x40);
  EXPECT_EQ(AmbientLight, 0x40u);
  EXPECT_TRUE(Near(DrawQuad(true), 0x4B0040, 4)) << std::hex << DrawQuad(true);
}

TEST_F(ObjectDraw, EachLayerKindCombinesAsItsStageSays) {
  MakeQuad();
  // Most cases below put a second layer on stage 1, so a device with fewer than two stages could
  // not draw them in one pass.
  ASSERT_GE(dwV3DMaxTextureStage, 2u);
  TEXTURE* red = Solid(0xFF0000, 0);
  TEXTURE* gray = Solid(0x808080, 1);
  TEXTURE* blue = Solid(0x0000FF, 1);
  TEXTURE* green = Solid(0x00FF00, 0);
  TEXTURE* halfBlue = Solid(0x800000FF, 1, true);
  TEXTURE* up = Solid(0x8080FF, 1);
  auto L = [](int stage, int kind, TEXTURE* t) { return V3DTEXTURESTAGE{stage, kind, 0, 0, nullptr, t, 0, 2}; };
  // Expected colours follow from the channels. Red times gray 0x80 is 255 x 128 / 255 = 128, or
  // 0x800000. An alpha of 0x80 is 0.502, so the blend keeps 127 of the red and takes 128 of the
  // blue: 0x7F0080.
  struct Case {
    const char* what;
    std::vector<V3DTEXTURESTAGE> layers;
    std::uint32_t want;
  } cases[] = {
      {"modulate", {L(0, V3DTS_MODULATE, red)}, 0xFF0000},
      {"light map after a base", {L(0, V3DTS_MODULATE, red), L(1, V3DTS_LIGHTMAP, gray)}, 0x800000},
      {"additive environment map", {L(0, V3DTS_MODULATE, red), L(1, V3DTS_ENVIRONMENT_ADD, blue)}, 0xFF00FF},
      {"reflection blended by texture alpha",
       {L(0, V3DTS_MODULATE, red), L(1, V3DTS_REFLECTION_BLEND, halfBlue)},
       0x7F0080},
      {"dot-product bump of an upright normal",
       {L(0, V3DTS_MODULATE, Solid(0xFFFFFF, 0)), L(1, V3DTS_BUMP_DOT3, up)},
       0xFFFFFF},
      {"projected texture", {L(0, V3DTS_PROJECTED, green)}, 0x00FF00},
  };
  for (const Case& c : cases) {
    SetLayers(c.layers);
    std::uint32_t got = DrawQuad(false);
    EXPECT_TRUE(Near(got, c.want, 4)) << c.what << ": " << std::hex << got;
  }
  // A light map on stage 0 multiplies what is already there.
  SetLayers({L(0, V3DTS_MODULATE, Solid(0xFFFF00, 0))});
  quad.polygons[0].material.layers[0].stage = 0;
  BeginScene();
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
  lpD3Ddevice7->SetTransform(D3DTRANSFORMSTATE_WORLD, &EMatrix);
  DrawObject(&quad, 0, 0);
  SetLayers({L(0, V3DTS_LIGHTMAP, gray)});
  // The gray made earlier belongs to stage 1, so this layer gets one made for stage 0.
  quad.polygons[0].material.layers[0].texture = Solid(0x808080, 0);
  // The light map reaches the picture through frame-buffer blending here, so blending has to be
  // on. Yellow 0xFFFF00, already drawn in this scene, is halved to 0x808000.
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
  SetMaterial(&quad.polygons[0].material, 0);
  // SetMaterial and DrawV3DFace are called directly, so the second pass lands on the first without
  // going through DrawObject again.
  DrawV3DFace(&quad.polygons[0].material, 0, &quad.polygons[0].vertices, quad.polygons[0].indices, 6);
  EndScene();
  EXPECT_TRUE(Near(Back().At(32, 24) & 0xFFFFFF, 0x808000, 4)) << std::hex << Back().At(32, 24);
}

TEST_F(ObjectDraw, LayersBeyondTheStagesGoToAnotherPass) {
  MakeQuad();
  auto L = [](int stage) { return V3DTEXTURESTAGE{stage, V3DTS_MODULATE, 0, 0, nullptr, nullptr, 0, 2}; };
  // The third layer asks for stage 0 again, which the first already holds, so it cannot share
  // their pass.
  SetLayers({L(0), L(1), L(0)});
  _V3DMATERIAL* m = &quad.polygons[0].material;
  DWORD saved = dwV3DMaxTextureStage;
  // Raised above what the layers need, so that the repeated stage ends the pass and not the stage
  // limit.
  dwV3DMaxTextureStage = 4;
  // SetMaterial takes the layer to start from and returns the layer the next pass starts from,
  // here 2, or -1 when no pass is left. A caller loops until it gets -1.
  EXPECT_EQ(SetMaterial(m, 0), 2u);
  EXPECT_EQ(SetMaterial(m, 2), DWORD(-1));
  // The layer on stage 1 does not fit and is dropped, and no further pass is asked for, although a
  // third layer on stage 0 follows.
  dwV3DMaxTextureStage = 1;  // only the first layer
  EXPECT_EQ(SetMaterial(m, 0), DWORD(-1));
  // The limit is global, so leaving it at 1 would change how later tests draw.
  dwV3DMaxTextureStage = saved;
}

// Two screen quads over the same pixels: the one drawn last shows.
std::uintptr_t ScreenQuad(DWORD colour) {
  // The array is handed over as an integer, the form in which queue entries carry their data, and
  // the tests do not delete it after queueing.
  auto* v = new V3DTLVERTEX[4]{TL(8, 8, 0.5f, colour, 0, 0), TL(56, 8, 0.5f, colour, 1, 0),
                               TL(56, 40, 0.5f, colour, 1, 1), TL(8, 40, 0.5f, colour, 0, 1)};
  return reinterpret_cast<std::uintptr_t>(v);
}

TEST_F(ObjectDraw, AlphaStackDrawsFarthestFirst) {
  NewAlphaStack(5, STACK_SCREEN_QUAD, 0, 0, ScreenQuad(0xFFFF0000), D3DBLEND_ONE, D3DBLEND_ZERO);
  NewAlphaStack(9, STACK_SCREEN_QUAD, 0, 0, ScreenQuad(0xFF00FF00), D3DBLEND_ONE, D3DBLEND_ZERO);
  // Same depth as the red quad but queued later. The order becomes green at 9, red at 5, blue at
  // 5: equal depths keep the order in which they were queued.
  NewAlphaStack(5, STACK_SCREEN_QUAD, 0, 0, ScreenQuad(0xFF0000FF), D3DBLEND_ONE, D3DBLEND_ZERO);
  ASSERT_EQ(pAlphaStack->depth, 9.0f);
  BeginScene();
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
  lpD3Ddevice7->SetTexture(0, nullptr);
  // With 0 the entries survive the draw, so the second flush can draw the same list again; with 1
  // the list is emptied.
  DrawAlphaStack(0);  // drawn, kept
  EndScene();
  EXPECT_TRUE(PixelIs(Back(), 32, 24, 0x0000FF));  // the second 5 came last
  EXPECT_NE(pAlphaStack, nullptr);
  BeginScene();
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
  DrawAlphaStack(1);
  EndScene();
  EXPECT_TRUE(PixelIs(Back(), 32, 24, 0x0000FF));
  EXPECT_EQ(pAlphaStack, nullptr);
  // The flush may use its own depth settings but must leave the usual comparison behind, which
  // depends on the depth of the z-buffer.
  DWORD zfunc = 0;
  lpD3Ddevice7->GetRenderState(D3DRENDERSTATE_ZFUNC, &zfunc);
  EXPECT_EQ(zfunc, DWORD(ZBufferBitDepth <= 16 ? D3DCMP_LESS : D3DCMP_LESSEQUAL));
}

TEST_F(ObjectDraw, PrimitiveQueueDrawsInQueueOrder) {
  NewPrimitiveQueue(STACK_SCREEN_QUAD, 0, 0, ScreenQuad(0xFF00FF00), D3DBLEND_ONE, D3DBLEND_ZERO);
  NewPrimitiveQueue(STACK_SCREEN_QUAD, 0, 0, ScreenQuad(0xFFFF0000), D3DBLEND_ONE, D3DBLEND_ZERO);
  EXPECT_EQ(dwPrimitiveQueueCount, 2u);
  BeginScene();
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
  lpD3Ddevice7->SetTexture(0, nullptr);
  DrawPrimitiveQueue(1);
  EndScene();
  // Red was queued last and shows, so the entries are drawn first to last, with no sorting by
  // depth.
  EXPECT_TRUE(PixelIs(Back(), 32, 24, 0xFF0000));
  EXPECT_EQ(dwPrimitiveQueueCount, 0u);
  // Filling begins at an empty queue, since the draw above reset the count. These blank entries
  // are never drawn; TearDown clears them.
  for (int i = 0; i < V3D_PRIMITIVE_QUEUE_SIZE; ++i) ASSERT_NE(NewPrimitiveQueue(0, 0, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(NewPrimitiveQueue(0, 0, 0, 0, 0, 0), nullptr);  // full: refused, not written past the array
}

TEST_F(ObjectDraw, BlendedPolygonsWaitOnTheAlphaStack) {
  MakeQuad();
  SetLayers({});
  SetBlendFactor(&quad, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
  quad.polygons[0].blended = 1;
  BeginScene();
  lpD3Ddevice7->SetTransform(D3DTRANSFORMSTATE_WORLD, &EMatrix);
  DrawObject(&quad, 0, 0);
  EndScene();
  ASSERT_NE(pAlphaStack, nullptr);
  EXPECT_EQ(pAlphaStack->type, STACK_POLYGON);
  // Polygon and entry point at each other. The link is cleared once the entry is drawn, as it
  // would otherwise refer to a freed entry.
  EXPECT_EQ(quad.polygons[0].backRef, pAlphaStack);
  EXPECT_NEAR(pAlphaStack->depth, 10.0f, 0.01f);  // 1 / rhw of the centre
  DrawAlphaStack(1);
  EXPECT_EQ(quad.polygons[0].backRef, nullptr);
}

TEST_F(ObjectDraw, AnObjectFlushedFromTheAlphaStackQueuesAndDrawsItsBlendedPolygons) {
  // An effect queues a whole object; drawing it queues the object's blended
  // polygon while the flush runs, and the same flush draws and frees it.
  MakeQuad();
  SetLayers({});
  SetBlendFactor(&quad, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
  quad.polygons[0].blended = 1;
  D3DMATRIX world = EMatrix;
  // The entry carries the addresses of the quad and of its world matrix, so both must stay alive
  // until the flush.
  NewAlphaStack(5, STACK_OBJECT, reinterpret_cast<std::uintptr_t>(&quad), reinterpret_cast<std::uintptr_t>(&world), 0,
                0, 0);
  BeginScene();
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
  DrawAlphaStack(1);
  EndScene();
  EXPECT_TRUE(PixelIs(Back(), 32, 24, 0xFFFFFF)) << std::hex << Back().At(32, 24);
  // The polygon joined the list while it was being walked. An empty list and a cleared link show
  // that the walk also reached the late entry and freed it.
  EXPECT_EQ(pAlphaStack, nullptr);
  EXPECT_EQ(quad.polygons[0].backRef, nullptr);
}

TEST_F(ObjectDraw, OnePolygonObjectsDrawInPlaceWhateverTheirBlend) {
  // Spots and single-texture effect objects are drawn where their owner
  // draws them (effects queue the whole object themselves); only loaded
  // meshes send blended polygons to the alpha stack.
  OBJECT spot{};
  InitShadowObject(&spot, nullptr, nullptr);
  // Reuses the fixture's quad, so TearDown releases this object, while the local spot has to be
  // released by hand.
  InitSingleTextureObject(&quad, V3DFMT_VERTEX, 4, D3DBLEND_ONE, D3DBLEND_ONE, nullptr, nullptr);
  BeginScene();
  lpD3Ddevice7->SetTransform(D3DTRANSFORMSTATE_WORLD, &EMatrix);
  DrawObject(&spot, 0, 0);
  DrawObject(&quad, 0, 0);
  EndScene();
  EXPECT_EQ(pAlphaStack, nullptr);
  ReleaseObject(&spot);
}

// A handler that is finished from the start: its state is set to 3 before the object is ever
// drawn.
class Gone : public CObjectHandler {
 public:
  explicit Gone(OBJECT* o) : CObjectHandler(o, 1, 0) { m_nState = 3; }
  DWORD Handler() override { return 1; }
};

TEST_F(ObjectDraw, AnObjectWhoseHandlersAreAllGoneIsHidden) {
  MakeQuad();
  SetLayers({});
  quad.handlers.AddTail(new Gone(&quad));
  BeginScene();
  DrawObject(&quad, 0, 0);
  EndScene();
  // Hiding happens as a side effect of DrawObject, which checks the handlers on the way; nothing
  // else in the test changes the state up to here.
  EXPECT_EQ(quad.state, OBJ_STATE_HIDDEN);
  ObjectDisappear(&quad);
  EXPECT_EQ(quad.state, OBJ_STATE_HIDDEN);
  // Showing the object also puts its handlers back to state 1. If they stayed finished, the next
  // draw would hide it again.
  ObjectAppear(&quad);
  EXPECT_EQ(quad.state, 0u);
  EXPECT_EQ(quad.handlers.GetHead()->value->m_nState, 1);
}

}  // namespace

namespace {

// A screen big enough for the 128 x 128 mirror rectangle.
class MirrorPass : public ::testing::Test {
 protected:
  // Start makes its own assertions, and this wrapper stops the set-up if one of them fails.
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(enginetest::Start(window, 160, 128)); }
  // Mirrors own textures, so they are deleted before the engine stops. Deleting the head moves
  // pPlaneList on, which is what ends the loop.
  void TearDown() override {
    while (pPlaneList) DeletePlaneList(pPlaneList);
    enginetest::Stop(window);
  }
  HWND window = nullptr;
};

// The callback is a plain function and cannot capture anything, so its calls are counted in a
// global that the test resets first.
int g_mirrorCalls = 0;

// Stands in for the scene that a mirror reflects: it fills the whole 128 x 128 picture with red,
// so any pixel shows whether the pass ran.
void DrawRedScene(int mode, D3DMATRIX* view) {
  ++g_mirrorCalls;
  EXPECT_EQ(mode, 1);
  EXPECT_NE(view, nullptr);
  lpD3Ddevice7->SetTexture(0, nullptr);
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
  EnterBitmapRenderingMode();
  // The pass culls clockwise faces (a mirrored scene turns its winding):
  // this flat screen rectangle is drawn from both sides.
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  rendertest::DrawRect(0, 0, 128, 128, 0xFFFF0000);
}

TEST_F(MirrorPass, VisibleMirrorsGetTheirReflection) {
  PLANE front{0, 0, -1, 0, 0, 20, {}};  // faces the camera at the origin
  PLANE back{0, 0, 1, 0, 0, -20, {}};   // behind the camera, seen from behind
  _PLANE_LIST* seen = AddPlaneList(&front);
  _PLANE_LIST* hidden = AddPlaneList(&back);
  g_mirrorCalls = 0;
  D3DMATRIX view = matrix2;
  RenderMirrors(&view, DrawRedScene);
  // Two mirrors are registered but one call is expected: the scene must not be rendered for a
  // mirror that cannot be seen, and its texture stays black.
  EXPECT_EQ(g_mirrorCalls, 1);
  plat::Image img;
  ASSERT_TRUE(plat::ReadBackSurface(seen->texture.stageSurface[0], img));
  EXPECT_TRUE(PixelIs(img, 64, 64, 0xFF0000)) << std::hex << img.At(64, 64);
  ASSERT_TRUE(plat::ReadBackSurface(hidden->texture.stageSurface[0], img));
  EXPECT_TRUE(PixelIs(img, 64, 64, 0x000000));
  // The pass changes culling and viewport for its own drawing. If it did not put them back, the
  // normal scene would be drawn inside out or into the wrong area.
  DWORD cull = 0;
  lpD3Ddevice7->GetRenderState(D3DRENDERSTATE_CULLMODE, &cull);
  EXPECT_EQ(cull, DWORD(D3DCULL_CCW));
  EXPECT_EQ(pCurrentViewport, &viewport);
}

}  // namespace

#include "Engine/file/chunk.h"
#include "Engine/object/objectfile.h"
#include "Engine/text/memwriter.h"
#include "tests/Engine/render/dataarchive.h"

namespace {

// A mesh skinned over a vertex holder: the holder's share follows the
// holder's world matrix when it is transformed into the merged buffer.
class ChainDraw : public ObjectDraw {
 protected:
  void SetUp() override {
    // The archive must be open before a test can put its file there, and it is opened ahead of the
    // engine.
    ASSERT_TRUE(archive.Open());
    ObjectDraw::SetUp();
  }
  void TearDown() override {
    // The mesh goes first because its chainParent points at the holder.
    ReleaseObject(&mesh);
    ReleaseObject(&holder);
    ObjectDraw::TearDown();
  }
  static ObjectArrayDesc Corners(std::initializer_list<std::pair<float, float>> xy) {
    ObjectArrayDesc a;
    a.format = V3DFMT_VERTEX;
    for (auto [x, y] : xy) {
      // Eight floats for each vertex: position with z = 10, normal (0, 0, -1) toward the camera,
      // and texture coordinates 0, 0.
      for (float f : {x, y, 10.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f}) MemPutFloat(a.data, f);
      ++a.count;
    }
    return a;
  }
  void Load() {
    ObjectDesc h, m;
    h.type = m.type = OBJ_TYPE_CHAIN;
    h.arrays = {Corners({{-4, 4}, {0, 4}, {0, -4}, {-4, -4}})};
    m.parentOffset = 0;  // the holder's record is at 16
    m.arrays = {Corners({{4, 4}, {4, -4}})};
    ObjectPolygonDesc p;
    // Indices count through the merged buffer: 0 to 3 are the holder's corners and 4 and 5 the
    // mesh's own. The first two triangles form the left square, the last two join holder corners 1
    // and 2 to the mesh's edge.
    p.indices = {0, 1, 2, 0, 2, 3, 1, 4, 5, 1, 5, 2};
    m.polygons = {p};
    std::string bytes = std::string(16, '\0') + WriteObjectRecord(h) + WriteObjectRecord(m);
    ASSERT_TRUE(archive.Put("chain.bin", bytes));
    CChunk file("chain.bin", 0);
    file.SetFilePointer(16, 0);
    ClearObject(&holder);
    ClearObject(&mesh);
    // The holder is loaded before the mesh, which has to find it in order to link to it.
    ASSERT_EQ(LoadObject(&file, 0, &holder, nullptr, nullptr), 1);
    ASSERT_EQ(LoadObject(&file, 0, &mesh, nullptr, nullptr), 1);
    ASSERT_EQ(mesh.chainParent, &holder);
  }
  plat::Image Draw(const D3DMATRIX& holderWorld) {
    BeginScene();
    lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    lpD3Ddevice7->SetTexture(0, nullptr);
    D3DMATRIX w = holderWorld;
    lpD3Ddevice7->SetTransform(D3DTRANSFORMSTATE_WORLD, &w);
    // The holder is drawn first, under its own matrix, because the mesh later uses that matrix for
    // the holder's share of the vertices. The mesh itself is drawn untransformed.
    DrawObject(&holder, 0, 0);
    lpD3Ddevice7->SetTransform(D3DTRANSFORMSTATE_WORLD, &EMatrix);
    DrawObject(&mesh, 0, 0);
    EndScene();
    return Back();
  }
  enginetest::DataArchive archive;
  OBJECT holder{}, mesh{};
};

TEST_F(ChainDraw, TheHoldersShareFollowsItsOwnMatrix) {
  Load();
  D3DMATRIX w = EMatrix;
  plat::Image still = Draw(w);
  // The default material glows white: the whole square is drawn.
  EXPECT_TRUE(PixelIs(still, 24, 24, 0xFFFFFF));
  EXPECT_TRUE(PixelIs(still, 40, 24, 0xFFFFFF));
  // Corners 1 and 2 rise as well, so the right square turns into a slanted strip that hangs from
  // the mesh's edge at x = 4. That is why the second probe moves from column 40 to 47, close to
  // that edge.
  w._42 = 40;  // the holder's share lifted far above the screen
  plat::Image moved = Draw(w);
  EXPECT_TRUE(PixelIs(moved, 24, 30, 0x000000));  // the left square went with it
  EXPECT_TRUE(PixelIs(moved, 47, 24, 0xFFFFFF));  // the mesh's own edge stayed
}

}  // namespace

#include "Engine/light/light.h"
#include "Engine/material/material.h"

namespace {

using LightShadow = MirrorPass;

TEST_F(LightShadow, CastersSeenFromTheLightDarkenTheShadowTexture) {
  // Starts all white, so any dark pixel in the result must come from the caster.
  std::vector<BYTE> white(128 * 128 * 3, 0xFF);
  V3DBITMAP level{0, 128, 128, white.data()};
  TEXTURE target;
  InitTexture(&target);
  AllocateTexture(0, &target, 1, &level, 0, 0);
  D3DLIGHT7 overhead{};
  overhead.dltType = D3DLIGHT_POINT;
  overhead.dvPosition = {0, 10, 0};
  overhead.dvRange = 100;
  LIGHT_NODE* l = CreateLight(&overhead);
  // The centre is (0, 1, 0) and each half side is 1, so the half diagonal is sqrt(1 + 1 + 1) =
  // sqrt(3).
  _BOUNDBOX box = {-1, 1, 0, 2, -1, 1};
  D3DMATRIX view, unscaled;
  // Opens the shadow pass: what is drawn from here until FinishShadowFromLight goes into the
  // shadow picture, as seen from the light.
  InitShadowFromLight(l->value, &box, &view, &unscaled, 0);
  EXPECT_NE(lpDDSShadow, nullptr);
  EXPECT_EQ(pCurrentViewport, &Sviewport);  // screen fractions refer to the shadow picture
  // Scaled by the half diagonal, sqrt(3), across the picture.
  EXPECT_NEAR(view._11 * std::sqrt(3.0f), unscaled._11, 1e-4f);
  // A dark square around the box centre, facing the light.
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  lpD3Ddevice7->SetTexture(0, nullptr);
  lpD3Ddevice7->SetTransform(D3DTRANSFORMSTATE_WORLD, &EMatrix);
  // Half a unit out of sqrt(3) is roughly 18 of the 64 pixels from the centre to the edge, so the
  // square covers pixel 64 and stays well clear of pixel 12.
  D3DLVERTEX q[4] = {{-0.5f, 1, -0.5f, 0, 0xFF000000, 0, 0, 0},
                     {0.5f, 1, -0.5f, 0, 0xFF000000, 0, 0, 0},
                     {0.5f, 1, 0.5f, 0, 0xFF000000, 0, 0, 0},
                     {-0.5f, 1, 0.5f, 0, 0xFF000000, 0, 0, 0}};
  lpD3Ddevice7->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_LVERTEX, q, 4, 0);
  // Closes the pass: the picture ends up in the target texture and the camera's viewport is set
  // again, so the target is read only after this.
  FinishShadowFromLight(&target);
  plat::Image img;
  ASSERT_TRUE(plat::ReadBackSurface(target.surface, img));
  EXPECT_TRUE(PixelIs(img, 64, 64, 0x000000)) << std::hex << img.At(64, 64);  // under the caster
  EXPECT_TRUE(PixelIs(img, 12, 12, 0xFFFFFF)) << std::hex << img.At(12, 12);  // lit
  D3DVIEWPORT7 vp;
  lpD3Ddevice7->GetViewport(&vp);
  EXPECT_EQ(vp.dwWidth, viewport.dwWidth);  // the camera's viewport again
  EXPECT_EQ(pCurrentViewport, &viewport);
  // Shadow surface, light and texture surfaces go while the engine is running; the fixture's
  // TearDown knows only about mirrors.
  ReleaseLightShadow();
  ReleaseLightAll();
  for (auto* s : target.stageSurface)
    if (s) s->Release();
}

}  // namespace

namespace {

TEST_F(ObjectDraw, BlendFactorsAndVertexBufferOptimisation) {
  MakeQuad();
  SetBlendFactor(&quad, D3DBLEND_SRCALPHA, D3DBLEND_ONE);
  EXPECT_EQ(quad.polygons[0].material.srcBlend, DWORD(D3DBLEND_SRCALPHA));
  EXPECT_EQ(quad.polygons[0].material.dstBlend, DWORD(D3DBLEND_ONE));
  // A bare nullptr would fit both the object and the polygon overload, so the cast picks the one
  // for polygons.
  SetBlendFactor(static_cast<POLYGON*>(nullptr), 1, 1);  // ignored
  SetBlendFactor(&quad.polygons[0], D3DBLEND_ONE, D3DBLEND_ZERO);
  EXPECT_EQ(quad.polygons[0].material.dstBlend, DWORD(D3DBLEND_ZERO));
  V3DVERTEX_ARRAY& a = quad.polygons[0].vertices;
  ASSERT_NE(a.buffer, nullptr);
  D3DVERTEXBUFFERDESC desc{};
  ASSERT_TRUE(LockVertexArray(&a));
  // Tried under a lock first, to show that the request is dropped and the buffer's capability bits
  // stay as they were.
  OptimizeVB(&a);  // locked: left alone
  a.buffer->GetVertexBufferDesc(&desc);
  EXPECT_EQ(desc.dwCaps & D3DVBCAPS_OPTIMIZED, 0u);
  UnlockVertexArray(&a);
  // Comes last because Direct3D 7 refuses to lock a vertex buffer once it is optimised, so its
  // vertices could not be written after this.
  OptimizeVB(&a);
  a.buffer->GetVertexBufferDesc(&desc);
  EXPECT_NE(desc.dwCaps & D3DVBCAPS_OPTIMIZED, 0u);
}

}  // namespace
