// Helpers of the patch tests: a fresh folder, files, gzip data, a test game
// folder with its two archives, the real programs run as child processes,
// and the FTP patch server (pyftpdlib) on 127.0.0.1.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Engine/archive/dvamanager.h"
#include "tests/Engine/archive/dvatestutil.h"
#include "tests/patch/ftpserver.h"
#include "tests/patch/gzipdata.h"

namespace patchtest {

using dvatest::ReadFileBytes;
using dvatest::WriteFileBytes;

inline std::string FreshDir(const std::string& name) { return dvatest::FreshDir(name, "patch_"); }

inline bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// Bytes that are the same for the same seed, and do not compress away.
inline std::string Noise(std::size_t size, unsigned seed) {
  std::string s(size, '\0');
  std::uint32_t x = seed * 2654435761u + 1;
  for (char& c : s) x = x * 1664525u + 1013904223u, c = static_cast<char>(x >> 24);
  return s;
}

// A game folder with both archives (a file in each) and the settings file.
inline void MakeGameFolder(const std::string& game, const std::string& version, const std::string& server = "") {
  ::mkdir(game.c_str(), 0755);
  CDVA_Manager data, sound;
  ASSERT_TRUE(data.Open((game + "/quarndata.dva").c_str(), false));
  ASSERT_TRUE(data.Add("data/", nullptr, 0, false, nullptr));
  ASSERT_TRUE(data.Add("data/old.txt", "old data", 8, false, nullptr));
  ASSERT_TRUE(sound.Open((game + "/quarnsound.dva").c_str(), false));
  ASSERT_TRUE(sound.Add("data/", nullptr, 0, false, nullptr));
  ASSERT_TRUE(sound.Add("data/sound/", nullptr, 0, false, nullptr));
  ASSERT_TRUE(sound.Add("data/sound/old.wav", "old sound", 9, false, nullptr));
  std::string ini = "[QUARN]\nVERSION=" + version + "\n";
  if (!server.empty()) ini += "[NETWORK]\nnet_patch_server_addr=" + server + "\n";
  WriteFileBytes(game + "/velko3d.ini", ini);
}

// Every file of an archive: path -> content.
inline std::map<std::string, std::string> ArchiveFiles(const std::string& file) {
  CDVA_Manager d;
  if (!d.Open(file.c_str(), true)) return {{"<unreadable>", file}};
  std::map<std::string, std::string> out = dvatest::Content(d);
  std::erase_if(out, [](const auto& entry) { return entry.first.ends_with('/'); });
  return out;
}

inline std::string Program(const std::string& name) {
  const char* bin = std::getenv("QUARN_BIN_DIR");
  return std::string(bin ? bin : ".") + "/../game/" + name;
}

struct RunResult {
  int status = -1;  // exit status, or -1 when killed by a signal
  int signal = 0;
  std::string output;
};

// Runs a program in `folder` with extra environment; its output (both
// streams) is collected. When `interruptOn` appears in the output the
// program gets SIGINT once. Killed after `timeoutSeconds`. A non-zero
// `fileSizeLimit` caps every file the program writes at that many bytes, as
// a full disk would: a write past it fails.
inline RunResult Run(const std::vector<std::string>& argv, const std::string& folder,
                     const std::vector<std::string>& env = {}, const std::string& interruptOn = "",
                     int timeoutSeconds = 120, rlim_t fileSizeLimit = 0) {
  RunResult r;
  int fds[2];
  if (::pipe(fds) != 0) return r;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], 1);
    ::dup2(fds[1], 2);
    ::close(fds[0]);
    ::close(fds[1]);
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    if (fileSizeLimit) {
      // Ignored, the signal leaves the failing write to report EFBIG.
      ::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{fileSizeLimit, fileSizeLimit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
    }
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  bool interrupted = false, exited = false;
  int wstatus = 0;
  for (;;) {
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) r.output.append(buf, static_cast<std::size_t>(n));
    if (!interrupted && !interruptOn.empty() && r.output.find(interruptOn) != std::string::npos) {
      ::kill(pid, SIGINT);
      interrupted = true;
    }
    if (!exited && ::waitpid(pid, &wstatus, WNOHANG) == pid) exited = true;
    if (exited && n == 0) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &wstatus, 0);
      r.output += "\n<killed after the time-out>";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::close(fds[0]);
  if (WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) r.signal = WTERMSIG(wstatus);
  return r;
}

// One file of a version folder on the patch server.
// How a stored file differs from a good gzip of its content.
enum EDamage { kIntact, kFlipped, kNotGzip, kCutShort };

struct ServedFile {
  std::string stored, installed, folder, content;
  bool sizeKnown = true;
  int damage = kIntact;  // the stored file is not what the index promises
  bool missing = false;  // listed, but not on the server
};

inline void MakeVersion(const std::string& root, const std::string& version, const std::vector<ServedFile>& files) {
  std::string dir = root + "/QUARNAUTO/KR/" + version;
  ASSERT_EQ(std::system(("mkdir -p '" + dir + "'").c_str()), 0);
  std::string index;
  for (const ServedFile& f : files) {
    std::string gz = Gzip(f.content);
    if (f.damage == kFlipped) gz[gz.size() - 5] ^= 0x5A;
    if (f.damage == kNotGzip) gz = f.content;
    if (f.damage == kCutShort) gz.resize(gz.size() / 2);
    if (!f.missing) WriteFileBytes(dir + "/" + f.stored, gz);
    index += "\"" + f.stored + "\", \"" + f.installed + "\", \"" + f.folder + "\", \"" +
             (f.sizeKnown ? std::to_string(gz.size()) : "0") + "\"\r\n";
  }
  WriteFileBytes(dir + "/index.dat", index);
}

}  // namespace patchtest
