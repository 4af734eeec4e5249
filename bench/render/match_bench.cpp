// Frame time of a match at 800 x 600 on the headless device: the generated
// Foundry loaded by its ground loader, robots loaded by the character loader
// at the arena's start points and walking back and forth through their
// controllers, and pooled effects (explosions, shock waves, respawn and item
// effects) running from the world's script list. One iteration is one whole
// game frame: the robots' actions, the characters' processing, the scripts,
// the scene pass and the picture presented and finished by the device. The
// view looks over the south wall onto the whole hall, so every robot and
// effect is in sight. The goal is a median frame of 6.25 ms or less.
//
// Counters, per frame unless said otherwise:
//   frame_p50_ms   the median frame (wall time) of the repetition's frames;
//   cpu_ms         CPU time of the main thread (our layer and whatever the
//                  GL driver does on the calling thread; the driver's own
//                  rasterising threads are not counted);
//   process_cpu_ms CPU time of the whole process, the driver's rasterising
//                  threads included: the work a frame costs, which a busy
//                  machine changes much less than the wall time;
//   update_ms      wall time of the game update (actions, characters,
//                  scripts): our layer alone;
//   walk_ms        wall time of RenderScene (ground, characters, queued
//                  objects and alpha stack walked and recorded; recorded
//                  draws are sent to GL here only when the device must);
//   present_ms     wall time of EndScene and glFinish: sending the recorded
//                  draws and the driver drawing them;
//   effect_objects the effect objects the scripts queued for drawing;
//   gl_draws       the GL draw calls the device made;
//   gl_draws_in_walk those of them made inside RenderScene (0: walk_ms had
//                  no driver work in it);
//   robots_drawn_min the fewest robots the scene pass drew in one frame.
// Every robot must be drawn in every frame and still stand on the ground
// inside the outer walls after the timed frames, and with effects every
// frame must have queued effect objects; otherwise the run is marked failed
// and the program exits 1.
#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Engine/archive/dvamanager.h"
#include "Engine/camera/camera.h"
#include "Engine/container/list.h"
#include "Engine/file/fileservice.h"
#include "Engine/handler/eventhandler.h"
#include "Engine/math/angle.h"
#include "Engine/object/objectdraw.h"
#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "Engine/render/renderstate.h"
#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "bench/interleaved.h"
#include "bench/render/headlessdevice.h"
#include "game/effect/effectpools.h"
#include "game/effect/eventscript.h"
#include "game/effect/scriptlist.h"
#include "game/frame/frame.h"
#include "game/world/camera.h"
#include "game/world/character.h"
#include "game/world/loader.h"
#include "game/world/robot.h"
#include "game/world/scene.h"
#include "game/world/startpoints.h"
#include "platform/graphics/gldevice.h"

namespace {

bool g_failed = false;

constexpr int kRobots = 8;
// Effects kept running at once (one at each robot's feet, renewed as each
// one ends), the frames each is shown before it is told to disappear, and
// the frames after which the benchmark ends it in any case (the generated
// effect objects have no fading of their own, so they never hide); the
// first ones end a few frames apart, so they are renewed one at a time.
constexpr int kEffects = 8;
constexpr DWORD kEffectFrames = 30;
constexpr int kEffectLife = 40;
// Frames between two half turns of a walking robot.
constexpr int kTurnFrames = 45;
// Frames before the measurement: the robots drop onto the floor and start
// walking.
constexpr int kSettleFrames = 60;

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double MsSince(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// The heading half a turn from h. Engine angles are eighths of a degree
// about V3D_ANGLE_ZERO, so a whole turn is 2880 and the result is kept in
// the table's range.
int Opposite(int h) {
  int o = h + 1440;
  return o < V3D_ANGLE_TABLE_SIZE ? o : o - 2880;
}

// An effect of the benchmark's own, counting how many are alive.
class CountedEffect : public CES_Effect {
 public:
  CountedEffect(CObjectList* pool, const __3DCOORD* pos, int life, int* live)
      : CES_Effect(pool, pos, kEffectFrames), m_pLive(live), m_nLife(life) {
    ++*m_pLive;
  }
  ~CountedEffect() override { --*m_pLive; }
  DWORD Step() override { return ++m_nSteps > m_nLife ? 0 : CES_Effect::Step(); }
  CountedEffect(const CountedEffect&) = delete;
  CountedEffect& operator=(const CountedEffect&) = delete;

 private:
  int* m_pLive;
  int m_nLife;
  int m_nSteps = 0;
};

// What a scene holds; a flag per part so the parts can be measured apart.
struct SceneParts {
  bool robots;
  bool effects;
};

// The started engine, the generated game data and the loaded match, all
// released again at the end.
class Match {
 public:
  explicit Match(SceneParts parts) : m_Parts(parts) {
    dwBGColor = 0x102030;
    m_pWindow = renderbench::OpenHeadlessDevice();
    if (!m_pWindow) {
      m_Error = "no device";
      return;
    }
    // The archive opens after the engine started, so that it uses the
    // engine's angle tables.
    if (!m_Dva.Open(QUARN_GAME_DIR "/quarndata.dva", true)) {
      m_Error = "the generated game data did not open";
      return;
    }
    FileService::m_GlobalDVA = &m_Dva;
    std::snprintf(FileService::sFS_GlobalFilePath, sizeof FileService::sFS_GlobalFilePath, "data/");
    InitTexturePackage(&GNDTexture, "texture/ground/");
    InitTexturePackage(&CharTexture, "texture/char/");
    InitTexturePackage(&ItemTexture, "texture/item/");
    InitTexturePackage(&EffectTexture, "texture/effect/");
    m_bTextures = true;
    SetFrameRate(30);
    CLoadGround ground(const_cast<char*>("foundry.gnd"));
    if (ground.Load() != 1) {
      m_Error = "the Foundry did not load";
      return;
    }
    if (parts.robots)
      for (int i = 0; i < kRobots; ++i) {
        CLoadCharacter loader(1 + i, -1, -1, -1);
        if (loader.Load() != 1 || !SetCharacterStartPosition(loader.m_pCharacter, i)) {
          m_Error = "robot " + std::to_string(i + 1) + " did not load or has no start point";
          return;
        }
        m_Robots.push_back(loader.m_pCharacter);
      }
    LoadTexture(&CharTexture, 0);
    LoadTexture(&ItemTexture, 0);
    if (parts.effects) {
      InitEffectList();
      LoadTexture(&EffectTexture, 0);
    }
    if (!m_Robots.empty()) ChangeControlCharacter(m_Robots.front());
    bSceneActive = 1;
    for (CHARACTER* c : m_Robots) {
      if (c->controller) c->controller->Action(ROBOT_MOVE_FORWARD);
      m_Headings.push_back(c->heading);
    }
    __3DCOORD eye = {0, 50, -60}, at = {0, 0, -2}, up = {0, 1, 0};
    SetCameraLookAt(&eye, &at, &up);
    m_bOk = true;
  }

  ~Match() {
    if (m_bTextures) {
      DestroyAllEventScript();
      ReleaseSceneAtOnce();
      ClearCharacterTable();
      ReleaseEffectList();
      ProcessReleasedTexture();
      ReleaseTexturePackage(&GNDTexture);
      ReleaseTexturePackage(&CharTexture);
      ReleaseTexturePackage(&ItemTexture);
      ReleaseTexturePackage(&EffectTexture);
    }
    bSceneActive = 0;
    FileService::m_GlobalDVA = nullptr;
    m_Dva.Close();
    if (m_pWindow) renderbench::CloseHeadlessDevice(m_pWindow);
    dwBGColor = 0;
  }
  Match(const Match&) = delete;
  Match& operator=(const Match&) = delete;

  bool Ok() const { return m_bOk; }
  const std::string& Error() const { return m_Error; }

  // The game update of one frame, as the main loop runs it: the clock, the
  // robots' actions, the characters, then the world's scripts (which queue
  // the effects' objects for drawing). Returns the effect objects queued.
  DWORD Update() {
    ++m_nFrame;
    dwV3DPreviousFrameTick = dwV3DCurrentFrameTick;
    dwV3DCurrentFrameTick += dwFrameGap;
    for (std::size_t i = 0; i < m_Robots.size(); ++i) {
      CHARACTER* c = m_Robots[i];
      if (!c->controller || (m_nFrame + static_cast<int>(i) * 7) % kTurnFrames != 0) continue;
      // Half turns about the start heading, so each robot paces its own
      // stretch of floor.
      m_bBack[i] = !m_bBack[i];
      c->controller->Action(ROBOT_SET_HEADING, m_bBack[i] ? Opposite(m_Headings[i]) : m_Headings[i]);
    }
    ProcessAllCharacters();
    if (m_Parts.effects) TopUpEffects();
    DWORD before = dwPrimitiveQueueCount;
    GlobalScriptList.Begin();
    while (CList<CEventHandler*>::Node* node = GlobalScriptList.NextNode()) {
      CEventHandler* handler = node->value;
      if (handler && handler->Handler() == 0) {
        delete handler;
        GlobalScriptList.RemoveNode(node);
      }
    }
    return dwPrimitiveQueueCount - before;
  }

  // Robots standing on the ground inside the outer walls, at floor or
  // platform height.
  int Standing() const {
    int n = 0;
    for (const CHARACTER* c : m_Robots) {
      const __3DCOORD& p = c->position;
      n += (c->collisionFlags & CHR_ON_GROUND) && p.x > -38 && p.x < 38 && p.z > -38 && p.z < 38 && p.y > -0.1f &&
           p.y < 3.1f;
    }
    return n;
  }
  // Robots the scene pass drew in the current frame.
  int Drawn() const {
    int n = 0;
    for (const CHARACTER* c : m_Robots) n += c->lastDrawn == dwV3DCurrentFrameTick;
    return n;
  }
  int RobotCount() const { return static_cast<int>(m_Robots.size()); }
  int EffectsStarted() const { return m_nEffectsStarted; }

 private:
  // Starts effects at the robots' feet (or over the floor without robots)
  // until kEffects run, taking the pools in turn.
  void TopUpEffects() {
    CObjectList* pools[] = {pBigBoomList,    pBoomWaveList,      pLandShockList,
                            pBladeShockList, pRespawnEffectList, pItemEffectList};
    while (m_nLiveEffects < kEffects) {
      int k = m_nEffectsStarted++;
      __3DCOORD at = {-21.0f + 6.0f * static_cast<float>(k % kEffects), 0.5f, 0};
      if (!m_Robots.empty()) at = m_Robots[static_cast<std::size_t>(k) % m_Robots.size()]->position;
      GlobalScriptList.AddTail(new CountedEffect(pools[k % 6], &at, kEffectLife + 3 * (k % kEffects), &m_nLiveEffects));
    }
  }

  SceneParts m_Parts;
  HWND m_pWindow = nullptr;
  CDVA_Manager m_Dva;
  bool m_bTextures = false;
  bool m_bOk = false;
  std::string m_Error;
  std::vector<CHARACTER*> m_Robots;
  std::vector<int> m_Headings;
  bool m_bBack[kRobots] = {};
  int m_nFrame = 0;
  int m_nLiveEffects = 0;
  int m_nEffectsStarted = 0;
};

void Fail(benchmark::State& state, const std::string& why) {
  g_failed = true;
  state.SkipWithError(why.c_str());
}

void RunMatch(benchmark::State& state, SceneParts parts) {
  Match match(parts);
  if (!match.Ok()) {
    Fail(state, match.Error());
    return;
  }
  for (int i = 0; i < kSettleFrames; ++i) {
    match.Update();
    BeginScene();
    RenderScene(0, &matrix2);
    EndScene();
  }
  glFinish();
  if (match.Standing() != match.RobotCount()) {
    Fail(state, "a robot is not standing in the hall after settling");
    return;
  }
  std::vector<double> frames;
  frames.reserve(static_cast<std::size_t>(state.max_iterations));
  double cpu = 0, update = 0, walk = 0, present = 0;
  unsigned long long effectObjects = 0, drawsInWalk = 0;
  long long framesWithoutEffects = 0;
  int leastDrawn = match.RobotCount();
  const unsigned long long calls = lpD3Ddevice7->drawCallsSent;
  const double processCpu = ProcessCpuMs();
  for (auto _ : state) {
    const double c0 = ThreadCpuMs();
    const auto t0 = std::chrono::steady_clock::now();
    const DWORD queued = match.Update();
    const auto t1 = std::chrono::steady_clock::now();
    BeginScene();
    const unsigned long long sentBefore = lpD3Ddevice7->drawCallsSent;
    RenderScene(0, &matrix2);
    const auto t2 = std::chrono::steady_clock::now();
    drawsInWalk += lpD3Ddevice7->drawCallsSent - sentBefore;
    EndScene();
    glFinish();  // the frame counts once it is drawn
    const auto t3 = std::chrono::steady_clock::now();
    cpu += ThreadCpuMs() - c0;
    update += MsSince(t0, t1);
    walk += MsSince(t1, t2);
    present += MsSince(t2, t3);
    frames.push_back(MsSince(t0, t3));
    effectObjects += queued;
    framesWithoutEffects += queued == 0;
    leastDrawn = std::min(leastDrawn, match.Drawn());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["process_cpu_ms"] = (ProcessCpuMs() - processCpu) / n;
  std::nth_element(frames.begin(), frames.begin() + static_cast<long>(frames.size() / 2), frames.end());
  state.counters["frame_p50_ms"] = frames.empty() ? 0 : frames[frames.size() / 2];
  state.counters["cpu_ms"] = cpu / n;
  state.counters["update_ms"] = update / n;
  state.counters["walk_ms"] = walk / n;
  state.counters["present_ms"] = present / n;
  state.counters["effect_objects"] = static_cast<double>(effectObjects) / n;
  state.counters["gl_draws_in_walk"] = static_cast<double>(drawsInWalk) / n;
  state.counters["gl_draws"] = static_cast<double>(lpD3Ddevice7->drawCallsSent - calls) / n;
  state.counters["robots_standing"] = match.Standing();
  state.counters["robots_drawn_min"] = leastDrawn;
  state.counters["effects_started"] = match.EffectsStarted();
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  state.SetLabel(renderer ? renderer : "?");
  if (match.Standing() != match.RobotCount()) Fail(state, "a robot left the floor or the hall");
  if (leastDrawn != match.RobotCount()) Fail(state, "a robot was not drawn in some frame");
  if (parts.effects && framesWithoutEffects > 0) Fail(state, "a frame queued no effect object");
  if (!parts.effects && effectObjects > 0) Fail(state, "effect objects queued without effects");
}

// The whole match: arena, 8 robots and the effects (the goal's scene).
void BM_MatchFrame(benchmark::State& state) { RunMatch(state, {true, true}); }
// The parts on their own, to see what each adds.
void BM_MatchArenaOnly(benchmark::State& state) { RunMatch(state, {false, false}); }
void BM_MatchArenaAndRobots(benchmark::State& state) { RunMatch(state, {true, false}); }

BENCHMARK(BM_MatchFrame)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MatchArenaOnly)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MatchArenaAndRobots)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return quarnbench::RunInterleaved(argc, argv, g_failed); }
