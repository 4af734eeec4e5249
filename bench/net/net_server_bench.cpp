// The game's server with players over the network, beside the reference
// dedicated server, in the same run:
//
//   net_server_bench [seconds] [runs]    default 60 s, 3 runs
//
// Ours: a hosting game process (this program with --host, run from a copy
// of the game folder with the tests' generated data, without a window on
// the screen) hosts a deathmatch in the generated Foundry with seven
// computer players running their AI scripts, and a second process (this
// program with --remote: the game's network client alone) joins it over UDP
// on 127.0.0.1 as a remote player. Once every robot has spawned, the host
// measures `seconds` of play in real time (the network's clocks are real
// time): the CPU time of its main thread for each frame (median, 90th
// percentile and mean; the frame runs on that thread alone), the whole
// process's CPU time per second (the process runs without a sound device,
// as a server needs none), and the bytes it sent to the remote player
// (datagram payloads: average per second, and the most in any window of
// one second to one frame more) against its configured bandwidth. The
// figures are the medians of the runs.
// The whole CPU per second of play of both our processes (the host and the
// remote client, all their threads) is reported as well, beside the
// reference's.
// The reference: the openarena-server package's dedicated server with
// seven bots on oa_dm4, on 127.0.0.1, running over the same seconds; its
// CPU per server frame is its process's CPU time over those seconds divided
// by the frames of its frame rate. It speaks its own protocol, and the
// package has no client without graphics (its only client is the game
// itself, which needs an OpenGL window and its full data), so no client
// joins it and no bytes are measured on its side: its figure is the server
// process alone, to set beside our host process alone.
//
// Both servers are this program's children, so pinning the program pins
// them to the same processors (e.g. `taskset -c 2,3 net_server_bench`):
// the comparison is fairest so, on a machine that runs other work.
//
// A run fails (exit 1) when the bytes sent in any second exceed the
// configured bandwidth, or when the match shows no fight: fewer than four
// of the seven computer players walked (2 units or more, respawns left
// out), or no weapon was used.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/net/benchprocess.h"
#include "bench/net/benchroles.h"
#include "bench/net/referenceserver.h"

namespace fs = std::filesystem;
using netbench::CChild;
using netbench::CReferenceServer;
using netbench::NowSeconds;

namespace {

struct SRun {
  bool ok = false;
  std::map<std::string, double> host;
  double hostProcessShare = -1;  // the host process's CPU (all threads) per second
  double remoteProcessShare = -1;  // the same for the remote client's process
  double refCpuMsPerFrame = -1;
  double refCpuShare = -1;
  int refBots = 0;
  int refKills = 0;
  std::string why;
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A game folder of its own: the programs and libraries of the built game
// folder, the archives of the tests' copy of the generated data, and this
// program; the program's path.
SRun RunOnce(const fs::path& program, const fs::path& folder, int seconds, const std::string& reference) {
  SRun run;
  int port = netbench::FreeLoopbackPort();
  if (port <= 0) {
    run.why = "no free UDP port on 127.0.0.1";
    return run;
  }
  // The settings of both game processes: no intro, the server's port.
  std::ofstream(folder / "velko3d.ini") << "[QUARN]\r\nplay_intro=0\r\n[SERVER]\r\ns_port=" << port << "\r\n";
  // Headless, and without a sound device (the game then runs silent): a
  // server plays no sound, and a null device would mix on threads of its own.
  const std::vector<std::string> env = {"QUARN_HEADLESS=1", "SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=none",
                                        "SDL_AUDIODRIVER=dummy"};

  CReferenceServer ref;
  bool refRunning = false;
  if (!reference.empty()) {
    fs::path home = folder / "reference";
    fs::create_directories(home);
    int refPort = netbench::FreeLoopbackPort();
    refRunning = refPort > 0 && ref.Start(reference, refPort, home.string());
    if (!refRunning) std::printf("  the reference server did not start\n");
  }

  CChild host, remote;
  if (!host.Start(program.string(), {"--host", std::to_string(seconds)}, folder.string(), env,
                  (folder / "host_stderr.txt").string())) {
    run.why = "the host did not start";
    return run;
  }
  std::string line;
  bool hosting = false;
  double end = NowSeconds() + 180;
  while (!hosting && NowSeconds() < end) {
    if (refRunning) ref.Poll();
    if (!host.ReadLine(&line, 0.2)) {
      host.Wait(0);
      if (!host.Running()) break;
      continue;
    }
    hosting = line.rfind("hosting ", 0) == 0;
    if (line.rfind("failed", 0) == 0) break;
  }
  if (!hosting) {
    run.why = "the host did not start hosting (" + line + ")";
    return run;
  }
  // The remote player runs in a folder of its own (its log and settings).
  fs::path remoteFolder = folder / "remote";
  fs::create_directories(remoteFolder);
  fs::copy_file(folder / "velko3d.ini", remoteFolder / "velko3d.ini", fs::copy_options::overwrite_existing);
  if (!remote.Start(program.string(), {"--remote"}, remoteFolder.string(), env,
                    (folder / "remote_stderr.txt").string())) {
    run.why = "the remote player did not start";
    return run;
  }

  double refCpu0 = -1, hostCpu0 = 0, remoteCpu0 = 0, t0 = 0;
  end = NowSeconds() + seconds + 600;
  bool done = false;
  while (!done && NowSeconds() < end) {
    if (refRunning) ref.Poll();  // keeps its output flowing
    if (!host.ReadLine(&line, 0.1)) {
      host.Wait(0);
      if (!host.Running()) break;
      continue;
    }
    if (line == "measure_start") {
      hostCpu0 = host.CpuSeconds();
      remoteCpu0 = remote.CpuSeconds();
      if (refRunning) refCpu0 = ref.CpuSeconds();
      t0 = NowSeconds();
    } else if (line == "measure_end") {
      double wall = NowSeconds() - t0;
      run.hostProcessShare = (host.CpuSeconds() - hostCpu0) / wall;
      run.remoteProcessShare = (remote.CpuSeconds() - remoteCpu0) / wall;
      if (refRunning && refCpu0 >= 0) {
        double cpu = ref.CpuSeconds() - refCpu0;
        run.refCpuMsPerFrame = cpu * 1000.0 / (wall * CReferenceServer::kFps);
        run.refCpuShare = cpu / wall;
      }
    } else if (line == "done") {
      done = true;
    } else if (line.rfind("failed", 0) == 0) {
      run.why = "host: " + line;
      break;
    } else {
      char key[64];
      double value = 0;
      if (std::sscanf(line.c_str(), "%63s %lf", key, &value) == 2) run.host[key] = value;
    }
  }
  remote.Stop(5);
  while (remote.ReadLine(&line, 1)) {
    char key[64];
    double value = 0;
    if (std::sscanf(line.c_str(), "%63s %lf", key, &value) == 2) run.host[key] = value;
  }
  host.Stop(10);
  if (refRunning) {
    ref.Poll();
    run.refBots = ref.Bots();
    run.refKills = ref.Kills();
    ref.Stop();
  }
  if (!done) {
    if (run.why.empty()) run.why = "the host ended without its figures";
    return run;
  }
  run.ok = true;
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::strcmp(argv[1], "--host") == 0) return netbench::RunHostedMatch(std::max(1, std::atoi(argv[2])));
  if (argc > 1 && std::strcmp(argv[1], "--remote") == 0) return netbench::RunRemoteClient();
  int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  signal(SIGPIPE, SIG_IGN);
  netbench::StopChildrenOnSignal();
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each run's lines as they come

  fs::path folder = fs::temp_directory_path() / ("quarn_net_server_bench_" + std::to_string(::getpid()));
  fs::path program = netbench::MakeGameCopy(folder, QUARN_GAME_FOLDER, QUARN_TEST_DATA, "net_server_bench");
  if (program.empty()) {
    std::printf("net_server_bench: FAILED: the game folder could not be copied into %s\n", folder.c_str());
    return 1;
  }
  std::string reference = CReferenceServer::Find();
  std::printf("net_server_bench: %d s of play per run, %d runs; reference: %s\n", seconds, runs,
              reference.empty() ? "reference not installed" : reference.c_str());

  bool failed = false;
  std::vector<double> p50, p90, mean, share, remoteShare, avg, peak, refMs, refShare;
  for (int i = 0; i < runs; ++i) {
    SRun run = RunOnce(program, folder, seconds, reference);
    if (!run.ok) {
      std::printf("run %d: FAILED: %s (logs in %s)\n", i + 1, run.why.c_str(), folder.c_str());
      failed = true;
      continue;
    }
    auto& h = run.host;
    double frames = std::max(1.0, h["frames"]);
    double bandwidth = h["bandwidth"];
    bool overBudget = h["bytes_per_s_max"] > bandwidth;
    bool noFight = h["moved"] < 4 || h["shots"] < 1;
    double frameMean = h["cpu_ms_total"] / frames;
    std::printf("run %d: ours: %.0f frames in %.1f s; server CPU per frame (main thread) median %.3f ms, p90 %.3f ms, "
                "mean %.3f ms; whole process %.1f%% of one processor; the remote client's process %.1f%%, both "
                "%.1f%%\n",
                i + 1, h["frames"], h["wall_s"], h["cpu_ms_p50"], h["cpu_ms_p90"], frameMean,
                run.hostProcessShare * 100, run.remoteProcessShare * 100,
                (run.hostProcessShare + run.remoteProcessShare) * 100);
    std::printf("       to the client: %.0f B/s average, %.0f B/s most in one second; configured bandwidth %.0f B/s "
                "at %.0f packets/s%s; the client took %.0f bytes in %.0f packets (%.0f lost)\n",
                h["bytes_per_s_avg"], h["bytes_per_s_max"], bandwidth, h["s_fps"],
                overBudget ? ": OVER THE BANDWIDTH, FAILED" : "", h["remote_bytes_received"], h["remote_packets_read"],
                h["remote_packets_lost"]);
    std::printf("       the fight: computer players moved %.0f/7, weapon uses %.0f, hits %.0f\n", h["moved"], h["shots"],
                h["hits"]);
    if (run.refCpuMsPerFrame >= 0)
      std::printf("       reference: %d bots, %d kills; CPU per server frame %.3f ms at %d frames/s, %.1f%% of one "
                  "processor\n",
                  run.refBots, run.refKills, run.refCpuMsPerFrame, CReferenceServer::kFps, run.refCpuShare * 100);
    if (overBudget) failed = true;
    if (noFight) {
      std::printf("       FAILED: the computer players did not move and fight; the figures mean nothing\n");
      failed = true;
      continue;
    }
    p50.push_back(h["cpu_ms_p50"]);
    p90.push_back(h["cpu_ms_p90"]);
    mean.push_back(frameMean);
    share.push_back(run.hostProcessShare);
    remoteShare.push_back(run.remoteProcessShare);
    avg.push_back(h["bytes_per_s_avg"]);
    peak.push_back(h["bytes_per_s_max"]);
    if (run.refCpuMsPerFrame >= 0) {
      refMs.push_back(run.refCpuMsPerFrame);
      refShare.push_back(run.refCpuShare);
    }
  }
  if (!p50.empty()) {
    std::printf("medians of %zu runs (load %s):\n", p50.size(), netbench::LoadAverage().c_str());
    std::printf("  ours: server CPU per frame median %.3f ms, p90 %.3f ms, mean %.3f ms; whole process %.1f%% of one "
                "processor; to the client %.0f B/s average, %.0f B/s most in one second\n",
                Median(p50), Median(p90), Median(mean), Median(share) * 100, Median(avg), Median(peak));
    std::printf("  ours, whole CPU per second of play: host process %.1f%%, remote client process %.1f%% of one "
                "processor\n",
                Median(share) * 100, Median(remoteShare) * 100);
    if (!refMs.empty())
      std::printf("  reference: CPU per server frame %.3f ms, %.1f%% of one processor; ours / reference: per frame "
                  "%.2f (goal 0.5 or less), per second %.2f (server processes alone: no client joins the "
                  "reference, whose package has no client without graphics)\n",
                  Median(refMs), Median(refShare) * 100, Median(mean) / Median(refMs),
                  Median(share) / Median(refShare));
    else
      std::printf("  reference not installed\n");
  }
  if (!failed) fs::remove_all(folder);
  return failed ? 1 : 0;
}
