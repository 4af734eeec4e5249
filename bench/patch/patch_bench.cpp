// A 50-file, 20 MB patch from the local FTP server (pyftpdlib on 127.0.0.1):
// the whole auto-patcher run (connect, list, index, download, expand,
// install into the two archives) against the same work done by standard
// tools: wget fetching the listing, the index and the files, gzip expanding
// them and the archive tool adding them to the two archives. (curl's own
// serial transfers stall about a second before many passive data
// connections, so it would measure that stall instead of the work.)
//
// Every command gets a server of its own, started before the clock runs (the
// test server slows down after its first session), the two sides take turns
// at going first, and each run's archives are checked against the data
// before it counts. Prints the median of the rounds of each side and their
// ratio (goal: at most 1.2). A run whose work fails ends the bench with
// status 1. An argument sets the number of rounds (the test command's short
// run takes one).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/archive/dvamanager.h"
#include "tests/patch/ftpserver.h"
#include "tests/patch/gzipdata.h"

namespace {

constexpr int kFiles = 50;
constexpr std::size_t kFileSize = 400 * 1024;
constexpr int kRounds = 9;  // unless the command line says otherwise

bool Write(const std::string& path, const std::string& data) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  return std::fclose(f) == 0 && ok;
}

bool Shell(const std::string& command) {
  int rc = std::system(command.c_str());
  if (rc != 0) std::fprintf(stderr, "failed (%d): %s\n", rc, command.c_str());
  return rc == 0;
}

// Seconds the command took, or -1 when it failed.
double Seconds(const std::string& command) {
  auto t0 = std::chrono::steady_clock::now();
  bool ok = Shell(command);
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return ok ? s : -1;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Patch {
  std::string dir, version;
  std::vector<std::string> content;  // file i's expanded bytes
  // Where file i goes: odd files into the sound archive.
  static bool InSound(int i) { return i % 2 != 0; }
  static std::string ArchivePath(int i) {
    return (InSound(i) ? "data/sound/b/f" : "data/a/f") + std::to_string(i) + ".bin";
  }
};

bool MakePatch(Patch& p) {
  p.version = p.dir + "/srv/QUARNAUTO/KR/11020";
  if (!Shell("rm -rf '" + p.dir + "' && mkdir -p '" + p.version + "'")) return false;
  std::string index;
  std::uint32_t x = 12345;
  for (int i = 0; i < kFiles; ++i) {
    // Half noise, half text: compresses to about half, like game data.
    std::string data(kFileSize, '\0');
    for (std::size_t k = 0; k < data.size(); ++k) {
      x = x * 1664525u + 1013904223u;
      data[k] = k % 2 ? static_cast<char>(x >> 24) : static_cast<char>('a' + k % 23);
    }
    std::string gz = patchtest::Gzip(data);
    // Stored as the installed name with ".gz", which gzip takes off again.
    std::string name = "f" + std::to_string(i) + ".bin.gz";
    if (!Write(p.version + "/" + name, gz)) return false;
    index += "\"" + name + "\" \"f" + std::to_string(i) + ".bin\" \"" +
             (Patch::InSound(i) ? "\\data\\sound\\b\\" : "\\data\\a\\") + "\" \"" + std::to_string(gz.size()) + "\"\r\n";
    p.content.push_back(std::move(data));
  }
  return Write(p.version + "/index.dat", index);
}

// A game folder with two empty archives.
bool MakeGame(const std::string& game, const std::string& address) {
  return Shell("rm -rf '" + game + "' && mkdir -p '" + game + "' && '" + QUARN_DVA + "' create '" + game +
               "/quarndata.dva' && '" + QUARN_DVA + "' create '" + game + "/quarnsound.dva'") &&
         Write(game + "/velko3d.ini", "[NETWORK]\nnet_patch_server_addr=" + address + "\n[QUARN]\nVERSION=1.1010\n");
}

// True when both archives hold every file of the patch with its content.
bool Installed(const Patch& p, const std::string& game) {
  CDVA_Manager data, sound;
  if (!data.Open((game + "/quarndata.dva").c_str(), true) || !sound.Open((game + "/quarnsound.dva").c_str(), true))
    return false;
  for (int i = 0; i < kFiles; ++i) {
    std::unique_ptr<CDVA_Stream> s((Patch::InSound(i) ? sound : data).OpenFileStream(Patch::ArchivePath(i).c_str()));
    if (!s || s->GetSize() != p.content[i].size()) return false;
    std::string bytes(p.content[i].size(), '\0');
    if (s->ReadSome(bytes.data(), static_cast<DWORD>(bytes.size())) != static_cast<int>(bytes.size()) ||
        bytes != p.content[i])
      return false;
  }
  return true;
}

// One timed run of the auto-patcher against a server of its own.
double RunOurs(const Patch& p) {
  patchtest::FtpServer server(p.dir + "/srv");
  std::string game = p.dir + "/ours";
  if (server.Port() == 0 || !MakeGame(game, server.Address())) return -1;
  double s = Seconds("cd '" + game + "' && QUARN_HEADLESS=1 '" + QUARN_REFOLIO + "' > /dev/null");
  if (s < 0 || !Installed(p, game)) {
    std::fprintf(stderr, "refolio did not install the patch\n");
    return -1;
  }
  return s;
}

// One timed run of wget, gzip and the archive tool against a server of
// their own.
double RunTools(const Patch& p) {
  patchtest::FtpServer server(p.dir + "/srv");
  std::string game = p.dir + "/tools", plain = p.dir + "/plain";
  if (server.Port() == 0 || !MakeGame(game, server.Address()) || !Shell("rm -rf '" + plain + "'")) return -1;
  std::string url = "ftp://" + server.Address() + "/QUARNAUTO/KR/";
  // The listing and the index, then each archive's files into a folder laid
  // out as the archive.
  std::string fetch = "wget -q -P '" + plain + "/meta' " + url + " " + url + "11020/index.dat";
  for (bool sound : {false, true}) {
    fetch += std::string(" && wget -q -P '") + plain + (sound ? "/sound/data/sound/b'" : "/data/data/a'");
    for (int i = 0; i < kFiles; ++i)
      if (Patch::InSound(i) == sound) fetch += " " + url + "11020/f" + std::to_string(i) + ".bin.gz";
  }
  double s = Seconds(fetch + " && gzip -d -r '" + plain + "/data' '" + plain + "/sound' && '" + QUARN_DVA + "' add '" +
                     game + "/quarndata.dva' '" + plain + "/data' && '" + QUARN_DVA + "' add '" + game +
                     "/quarnsound.dva' '" + plain + "/sound'");
  if (s < 0 || !Installed(p, game)) {
    std::fprintf(stderr, "wget + gzip + dva did not install the patch\n");
    return -1;
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : kRounds;
  Patch p;
  p.dir = "/tmp/patch_bench_" + std::to_string(::getpid());
  // The test server finds its script under QUARN_SOURCE_DIR.
  setenv("QUARN_SOURCE_DIR", QUARN_SOURCE_DIR, 0);
  int status = 0;
  std::vector<double> ours, tools;
  if (!MakePatch(p)) status = 1;
  for (int round = 0; round < rounds && status == 0; ++round) {
    // The two sides take turns at going first.
    double a, b;
    if (round % 2 == 0) {
      a = RunOurs(p);
      b = RunTools(p);
    } else {
      b = RunTools(p);
      a = RunOurs(p);
    }
    if (a < 0 || b < 0) status = 1;
    ours.push_back(a);
    tools.push_back(b);
  }
  Shell("rm -rf '" + p.dir + "'");
  if (status != 0) return status;
  double a = Median(ours), b = Median(tools);
  std::printf("patch of %d files, %zu MB, median of %d interleaved rounds, a fresh server per run\n", kFiles,
              kFiles * kFileSize >> 20, rounds);
  std::printf("  refolio (list, index, download, expand, install): %7.1f ms\n", a * 1000);
  std::printf("  wget + gzip + dva (the same):                     %7.1f ms\n", b * 1000);
  std::printf("  rounds (ms):");
  for (int i = 0; i < rounds; ++i) std::printf(" %.0f/%.0f", ours[i] * 1000, tools[i] * 1000);
  std::printf("\n  ratio: %.2f (goal <= 1.2)\n", a / b);
  return 0;
}
