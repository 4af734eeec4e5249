// The hosting process of the network bench. The frame is the game's own
// frame (the steps of game/frame/frame.h) without the player's part and
// without drawing: the network's begin, the server frame, the host's client
// reading, the event library's logic scripts (the computer players' AI),
// the characters, the world's handlers, the host's client writing, and the
// network's end. Only this process's main thread runs the frame, so the
// CPU time of that thread over one frame is the server's work for it.
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Engine/timing/frameclock.h"
#include "bench/net/benchprocess.h"
#include "bench/net/benchroles.h"
#include "game/frame/frame.h"
#include "game/shell/eventlib.h"
#include "game/shell/shell.h"
#include "game/startup/resdll.h"
#include "game/world/character.h"
#include "game/world/scene.h"
#include "net/game/ccmanager.h"
#include "net/game/chrport.h"
#include "net/game/chrservices.h"
#include "net/game/csmanager.h"
#include "net/game/gameservices.h"
#include "net/game/netquarn.h"
#include "net/game/netsettings_access.h"
#include "net/game/portmap.h"
#include "net/game/rules/rulefactory.h"
#include "net/transport/netdata.h"
#include "platform/window/window.h"

namespace netbench {
namespace {

volatile sig_atomic_t g_bStop = 0;
void OnTerm(int) { g_bStop = 1; }

constexpr int kRemoteSlot = 7;
constexpr int kComputerSlots = 7;  // 0 (the host's seat) to 6

int ServerState(int slot);
CHARACTER* SlotRobot(int slot);

// Says why on the output and where every slot stood on the error output.
int Failed(const char* why) {
  std::fprintf(stderr, "stage %d\n", server_manager ? server_manager->m_Stage.GetCurrentID() : -1);
  for (int s = 0; s < 8; ++s) {
    CC_Client* local = client_manager ? client_manager->GetClient(s) : nullptr;
    std::fprintf(stderr, "slot %d: server state %d, local client state %d, robot %s\n", s, ServerState(s),
                 local ? local->m_State.GetCurrentID() : -1, SlotRobot(s) ? "bound" : "none");
  }
  std::printf("failed %s\n", why);
  std::fflush(stdout);
  return 1;
}

long long ThreadCpuNs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

void HostSeatFrame();

// One frame of the hosting process: 1 ran, 0 not due yet, -1 the network
// game ended. The game's own frame steps, without the player's part and
// without drawing: the frame's queued drawing is dropped as the game drops
// it for a frame it skips.
int ServerFrame() {
  V3DFRAMERATE rate;
  if (!BeginGameFrame(&rate)) return 0;
  HostSeatFrame();
  if (!NET_bInitialized || StepGameWorld(false) <= 0) return -1;
  ClearRenderStuff();
  EndGameFrame();
  return NET_bInitialized ? 1 : -1;
}

// Sleeps until the next frame is due, as the game's main loop does.
void WaitForFrame() {
  DWORD wait = MsUntilNextFrame(GetRealTime());
  usleep(static_cast<useconds_t>(std::max<DWORD>(wait, 1)) * 1000);
}

// Runs frames (sleeping until each is due) until the condition holds;
// false after `seconds` or when the game ends.
template <typename Done>
bool RunUntil(Done done, double seconds) {
  double end = NowSeconds() + seconds;
  while (!g_bStop && NowSeconds() < end) {
    if (done()) return true;
    int r = ServerFrame();
    if (r < 0) return false;
    if (r == 0) WaitForFrame();
  }
  return false;
}

CHARACTER* SlotRobot(int slot) {
  CC_Character* port = Client_GetClientChr(slot);
  return port && port->m_created ? port->m_pCharacter : nullptr;
}

int ServerState(int slot) {
  CS_Player* p = server_manager ? server_manager->GetPlayer(slot) : nullptr;
  return p ? p->m_State.GetCurrentID() : -1;
}

// Weapon uses the server recorded: a weapon port of a slot that is
// (re)created counts once.
class CShotCounter {
 public:
  void Frame() {
    for (int slot = 0; slot < 8; ++slot)
      for (int kind = 2; kind <= 3; ++kind)
        for (int i = 0; i < (kind == 2 ? NET_SHORT_WEAPON_PORTS : NET_LONG_WEAPON_PORTS); ++i) {
          int id = NET_GetPortID(slot, kind, i);
          CNetDataPort* port = id >= 0 ? server_manager->GetPort(id) : nullptr;
          CNetData* data = port ? port->m_object : nullptr;
          int mark = data && data->m_created ? 2 + (data->m_generation & 1) : 0;
          if (mark && mark != m_anMark[id]) ++m_nShots;
          m_anMark[id] = mark;
        }
  }
  long Shots() const { return m_nShots; }

 private:
  int m_anMark[NET_PORT_COUNT] = {};
  long m_nShots = 0;
};

// The host's own seat, played by a computer player's script: the hosting
// process's player is the one that loads the world, so its seat stays a
// player's, and this does for it what the game does for a computer player
// of the hosting process (its AI line once its robot is bound, the script
// on from each spawn, off from each death) and presses a key to spawn.
class CHostSeat {
 public:
  // Before each frame.
  void Frame() {
    CHARACTER* c = SlotRobot(0);
    int state = my_client ? my_client->m_State.GetCurrentID() : -1;
    if (c && !m_bScript) {
      NET_AttachComputerPlayerScript(c, client_manager->m_ServerInfo.byMode);
      m_bScript = true;
    }
    dwPreviousFrameKey = dwCurrentFrameKey;
    dwCurrentFrameKey = state == CC_WAITING ? (++m_nFrames & 1) : 0;
    if (c && m_bScript && state == CC_PLAYING && m_nState != CC_PLAYING) {
      char line[300];
      std::snprintf(line, sizeof line, "ai_reset %s", GetNetCharacterName(c));
      ExecuteCommand(line);
      SetNetCharacterAI(c, true);
    } else if (c && state != CC_PLAYING && m_nState == CC_PLAYING) {
      SetNetCharacterAI(c, false);
    }
    m_nState = state;
  }

 private:
  bool m_bScript = false;
  int m_nState = -1;
  unsigned m_nFrames = 0;
};

CHostSeat g_HostSeat;
void HostSeatFrame() { g_HostSeat.Frame(); }

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  std::size_t i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

}  // namespace

int RunHostedMatch(int seconds) {
  signal(SIGTERM, OnTerm);
  bProcessWindowMessages = true;
  if (!CreateMainWindow()) return Failed("window");
  InitResDLL();
  if (!InitGame()) return Failed("start-up");

  // The room as the create menu leaves it: deathmatch in the Foundry,
  // neither frag nor time limit, full armour and shield.
  SGUI_ServerInfo* room = GUI_GetServerInfo();
  if (!room) return Failed("room");
  std::snprintf(room->szRoomName, sizeof room->szRoomName, "BENCH");
  std::snprintf(room->szMap, sizeof room->szMap, "foundry.gnd");
  room->nMode = 0;
  room->nFragLimit = 0;
  room->nTimeLimit = 0;
  room->nSpawnArmour = 100;
  room->nSpawnShield = 100;
  if (NET_Init(true, nullptr, true, false) != 1) return Failed("hosting");
  for (int slot = 1; slot < kComputerSlots; ++slot) Server_AddBot(slot);
  std::printf("hosting %d\n", NetVarInt("s_port", 0));
  std::fflush(stdout);

  auto everyoneReady = [] {
    for (int s = 0; s < 8; ++s)
      if (ServerState(s) < CS_READY) return false;
    return server_manager->CanStart();
  };
  if (!RunUntil(everyoneReady, 120)) return Failed("the remote player never got ready");
  if (server_manager->Write_Start() != 1) return Failed("start");
  auto spawned = [] {
    if (server_manager->m_Stage.GetCurrentID() != STAGE_PLAYING) return false;
    for (int s = 0; s < kComputerSlots; ++s)
      if (ServerState(s) != CS_PLAYING || !SlotRobot(s)) return false;
    return true;
  };
  if (!RunUntil(spawned, 180)) return Failed("the computer players never spawned");
  // Two seconds for the robots to land and their scripts to start.
  double settle = NowSeconds() + 2;
  RunUntil([&] { return NowSeconds() >= settle; }, 10);

  CS_Player* remote = server_manager->GetPlayer(kRemoteSlot);
  if (!remote) return Failed("the remote player left");
  // Each robot's walked path: its steps from frame to frame, leaving out
  // the jumps of a respawn.
  constexpr float kMaxStep = 2.0f;
  std::vector<__3DCOORD> last(kComputerSlots);
  std::vector<double> travelled(kComputerSlots, 0);
  std::vector<int> lastHealth(kComputerSlots, 0);
  for (int s = 0; s < kComputerSlots; ++s) {
    CHARACTER* c = SlotRobot(s);
    last[s] = c->position;
    lastHealth[s] = c->armor + c->shield;
  }
  long hits = 0;
  CShotCounter shots;
  std::vector<double> frameMs;
  struct SSample {
    double t;
    long long bytes;
  };
  std::vector<SSample> sent;
  std::printf("measure_start\n");
  std::fflush(stdout);
  double t0 = NowSeconds(), end = t0 + seconds;
  long long bytes0 = remote->m_bytes_sent;
  sent.push_back({t0, bytes0});
  while (!g_bStop && NowSeconds() < end) {
    long long cpu = ThreadCpuNs();
    int r = ServerFrame();
    if (r < 0) return Failed("the game ended during the measurement");
    if (r == 0) {
      WaitForFrame();
      continue;
    }
    frameMs.push_back(static_cast<double>(ThreadCpuNs() - cpu) / 1e6);
    if (!(remote = server_manager->GetPlayer(kRemoteSlot))) return Failed("the remote player left");
    sent.push_back({NowSeconds(), remote->m_bytes_sent});
    shots.Frame();
    for (int s = 0; s < kComputerSlots; ++s) {
      CHARACTER* c = SlotRobot(s);
      if (!c) continue;
      int health = c->armor + c->shield;
      hits += health < lastHealth[s];
      lastHealth[s] = health;
      float dx = c->position.x - last[s].x, dz = c->position.z - last[s].z;
      float step = std::sqrt(dx * dx + dz * dz);
      if (step < kMaxStep) travelled[s] += step;
      last[s] = c->position;
    }
  }
  double wall = NowSeconds() - t0;
  std::printf("measure_end\n");

  // The most bytes in any one second: for each sample, the bytes since the
  // last sample at least a second older.
  long long maxWindow = 0;
  std::size_t j = 0;
  for (std::size_t i = 0; i < sent.size(); ++i) {
    while (j + 1 < i && sent[i].t - sent[j + 1].t >= 1.0) ++j;
    if (sent[i].t - sent[j].t >= 1.0) maxWindow = std::max(maxWindow, sent[i].bytes - sent[j].bytes);
  }
  int moved = 0;
  for (double d : travelled) moved += d > 2.0;
  std::printf("frames %zu\n", frameMs.size());
  std::printf("wall_s %.3f\n", wall);
  std::printf("cpu_ms_p50 %.4f\n", Percentile(frameMs, 0.5));
  std::printf("cpu_ms_p90 %.4f\n", Percentile(frameMs, 0.9));
  double total = 0;
  for (double ms : frameMs) total += ms;
  std::printf("cpu_ms_total %.1f\n", total);
  std::printf("bytes_total %lld\n", sent.back().bytes - bytes0);
  std::printf("bytes_per_s_avg %.1f\n", static_cast<double>(sent.back().bytes - bytes0) / wall);
  std::printf("bytes_per_s_max %lld\n", maxWindow);
  std::printf("bandwidth %d\n", NetVarInt("net_bandwidth", 0));
  std::printf("s_fps %d\n", NetVarInt("s_fps", 0));
  std::printf("moved %d\n", moved);
  std::printf("shots %ld\n", shots.Shots());
  std::printf("hits %ld\n", hits);
  std::printf("done\n");
  std::fflush(stdout);
  // The figures are out: the process ends here without the game's release;
  // the parent stops the remote player.
  _exit(0);
}

}  // namespace netbench
