// Frames per second of a fixed scene: 1,000 textured, alpha-blended screen
// quads at 800 x 600 on the headless device, presented every frame; and the
// present pass on its own: frames that only clear the back surface (to
// another colour each frame, so that every frame is presented whole), with
// the identity gamma ramp (the window gets a copy) and with a brightened
// ramp (the picture goes through the lookup and is drawn as a quad).
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <time.h>

#include <vector>

#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "Engine/render/renderstate.h"
#include "bench/render/headlessdevice.h"
#include "platform/graphics/d3dconst.h"
#include "platform/graphics/devicecaps.h"

namespace {

void BM_ThousandBlendedQuads(benchmark::State& state) {
  const float side = static_cast<float>(state.range(0));
  HWND window = renderbench::OpenHeadlessDevice();
  if (!window) {
    state.SkipWithError("no device");
    return;
  }
  // A 64 x 64 texture with soft alpha.
  DDSURFACEDESC2 d{};
  d.dwSize = sizeof d;
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  d.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
  d.dwWidth = d.dwHeight = 64;
  d.ddpfPixelFormat = TextureFormatRGBA.ddpfPixelFormat;
  IDirectDrawSurface7* tex = nullptr;
  lpDD7->CreateSurface(&d, &tex, nullptr);
  DDSURFACEDESC2 l{};
  l.dwSize = sizeof l;
  tex->Lock(nullptr, &l, 0, nullptr);
  for (DWORD y = 0; y < 64; ++y)
    for (DWORD x = 0; x < 64; ++x)
      reinterpret_cast<DWORD*>(static_cast<BYTE*>(l.lpSurface) + y * l.lPitch)[x] =
          ((x * 4) << 24) | ((x * 4) << 16) | ((y * 4) << 8) | 0x80;
  tex->Unlock(nullptr);

  std::vector<D3DTLVERTEX> quads(4000);
  for (int i = 0; i < 1000; ++i) {
    float x = static_cast<float>((i * 37) % 736), y = static_cast<float>((i * 53) % 536);
    D3DTLVERTEX* v = &quads[i * 4];
    v[0] = {x, y, 0.5f, 1, 0xC0FFFFFF, 0, 0, 0};
    v[1] = {x + side, y, 0.5f, 1, 0xC0FFFFFF, 0, 1, 0};
    v[2] = {x + side, y + side, 0.5f, 1, 0xC0FFFFFF, 0, 1, 1};
    v[3] = {x, y + side, 0.5f, 1, 0xC0FFFFFF, 0, 0, 1};
  }
  for (auto _ : state) {
    BeginScene();
    EnterBitmapRenderingMode();
    lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    lpD3Ddevice7->SetTexture(0, tex);
    for (int i = 0; i < 1000; ++i) lpD3Ddevice7->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX, &quads[i * 4], 4, 0);
    EndScene();
    glFinish();  // count the frame only when it is drawn
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  lpD3Ddevice7->SetTexture(0, nullptr);
  tex->Release();
  renderbench::CloseHeadlessDevice(window);
}
BENCHMARK(BM_ThousandBlendedQuads)->Arg(64)->Arg(8)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Argument: the brightness (500 leaves the ramp the identity).
void BM_PresentClearedFrame(benchmark::State& state) {
  HWND window = renderbench::OpenHeadlessDevice();
  if (!window) {
    state.SkipWithError("no device");
    return;
  }
  SetBrightness(static_cast<int>(state.range(0)));
  const double cpu = ProcessCpuMs();
  int frame = 0;
  for (auto _ : state) {
    dwBGColor = (++frame & 1) ? 0x204060 : 0x406020;
    BeginScene();
    EndScene();
    glFinish();
  }
  state.counters["process_cpu_ms"] = (ProcessCpuMs() - cpu) / static_cast<double>(state.iterations());
  SetBrightness(500);
  dwBGColor = 0;
  renderbench::CloseHeadlessDevice(window);
}
BENCHMARK(BM_PresentClearedFrame)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
