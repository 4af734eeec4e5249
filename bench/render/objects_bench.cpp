// Frames per second of a lit model scene at 800 x 600 on the headless
// device: 8 generated robots (every package, transparent visors and glows
// on the alpha stack) and a number of small objects (crates, barrels and
// items as reference copies; 1,000, or 0 for the robots alone), one
// directional and one point light. Per frame: "submit_ms" from the start of
// the scene to its end (object walk, recording, the recorded draws sent and
// the picture presented) before the device finishes drawing; "walk_ms" the
// object walk and the recording alone (no driver work); "gl_draws" the GL
// draw calls the device made.
#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "Engine/archive/dvamanager.h"
#include "Engine/cache/objectresource.h"
#include "Engine/camera/camera.h"
#include "Engine/light/light.h"
#include "Engine/math/matrixops.h"
#include "Engine/object/objectdraw.h"
#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "Engine/render/renderstate.h"
#include "Engine/sprite/alphastack.h"
#include "Engine/texture/texture.h"
#include "bench/render/headlessdevice.h"
#include "platform/graphics/d3dconst.h"
#include "platform/window/video.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/pack.h"

namespace {

struct Placed {
  OBJECT_PACKAGE* copies;
  WORD count;
};

// Reference copies of a cached package file placed at (x, y, z).
Placed Place(const char* file, TEXTURE_PACKAGE* textures, float x, float y, float z,
             std::vector<CObjectResource::Entry*>& held) {
  CObjectResource::Entry* e = nullptr;
  PAK_OBJECTS pak = PAKObjectResource.GetResource(&e, nullptr, file, textures);
  held.push_back(e);
  Placed p{new OBJECT_PACKAGE[pak.count ? pak.count : 1](), pak.count};
  for (WORD i = 0; i < pak.count; ++i) {
    MakeReferenceObjectPackage(&pak.packages[i], &p.copies[i]);
    InitializeMatrix(&p.copies[i].world);
    p.copies[i].world._41 = x, p.copies[i].world._42 = y, p.copies[i].world._43 = z;
  }
  return p;
}

void BM_RobotsAndSmallObjects(benchmark::State& state) {
  std::string archive = "/tmp/quarn_objects_bench_" + std::to_string(::getpid()) + ".dva";
  std::vector<GeneratedFile> files;
  GenerateModels(files);
  std::string error;
  if (!PackArchive(archive, files, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  CDVA_Manager dva;
  dva.Open(archive.c_str(), true);
  InitV3DFileService(const_cast<char*>("data/"), &dva);
  HWND window = renderbench::OpenHeadlessDevice();
  if (!window) {
    state.SkipWithError("no device");
    return;
  }
  TEXTURE_PACKAGE chars, items, ground;
  InitTexturePackage(&chars, "texture/char/");
  InitTexturePackage(&items, "texture/item/");
  InitTexturePackage(&ground, "texture/ground/");
  std::vector<CObjectResource::Entry*> held;
  std::vector<Placed> scene;
  const char* robots[] = {"geom/character/scout.pak", "geom/character/tank.pak", "geom/character/walker.pak"};
  for (int i = 0; i < 8; ++i)
    scene.push_back(Place(robots[i % 3], &chars, -14.0f + 4.0f * i, 0, 30.0f + 3.0f * (i % 2), held));
  const char* small[] = {"geom/ground/crate.pak", "geom/ground/barrel.pak", "geom/item/armor.pak",
                         "geom/item/energy.pak"};
  const int smallCount = static_cast<int>(state.range(0));
  for (int i = 0; i < smallCount; ++i) {
    float x = -60.0f + 3.0f * (i % 40), z = 40.0f + 4.0f * (i / 40);
    scene.push_back(Place(small[i % 4], i % 4 < 2 ? &ground : &items, x, -0.5f * (i % 3), z, held));
  }
  __3DCOORD eye = {0, 6, 0}, at = {0, 0, 40}, up = {0, 1, 0};
  SetCameraLookAt(&eye, &at, &up);
  D3DLIGHT7 sun{};
  sun.dltType = D3DLIGHT_DIRECTIONAL;
  sun.dcvDiffuse = {0.9f, 0.9f, 0.8f, 1};
  sun.dvDirection = {0.3f, -1, 0.5f};
  sun.dvRange = 1000;
  CreateLight(&sun);
  D3DLIGHT7 lamp{};
  lamp.dltType = D3DLIGHT_POINT;
  lamp.dcvDiffuse = {1, 0.5f, 0.2f, 1};
  lamp.dvPosition = {0, 4, 32};
  lamp.dvRange = 60;
  CreateLight(&lamp);
  CreateAmbientLight(0x30, 0x30, 0x38);
  double submit = 0, walk = 0;
  unsigned long long calls = lpD3Ddevice7->drawCallsSent;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    BeginScene();
    for (const Placed& p : scene)
      for (WORD i = 0; i < p.count; ++i) {
        lpD3Ddevice7->SetTransform(D3DTRANSFORMSTATE_WORLD, &p.copies[i].world);
        DrawObjectPackage(&p.copies[i], 0);
      }
    DrawPrimitiveQueue(1);
    DrawAlphaStack(1);
    auto tw = std::chrono::steady_clock::now();
    walk += std::chrono::duration<double, std::milli>(tw - t0).count();
    EndScene();
    submit += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    glFinish();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["walk_ms"] = walk / static_cast<double>(state.iterations());
  state.counters["submit_ms"] = submit / static_cast<double>(state.iterations());
  state.counters["gl_draws"] =
      static_cast<double>(lpD3Ddevice7->drawCallsSent - calls) / static_cast<double>(state.iterations());
  for (Placed& p : scene) {
    for (WORD i = 0; i < p.count; ++i) ReleaseObjectPackage(&p.copies[i], 0);
    delete[] p.copies;
  }
  for (auto* e : held) PAKObjectResource.ReleaseResource(e);
  ReleaseLightAll();
  ReleaseTexturePackage(&chars);
  ReleaseTexturePackage(&items);
  ReleaseTexturePackage(&ground);
  renderbench::CloseHeadlessDevice(window);
  InitV3DFileService(const_cast<char*>(""), nullptr);
  dva.Close();
  std::remove(archive.c_str());
}
BENCHMARK(BM_RobotsAndSmallObjects)->Arg(1000)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace
