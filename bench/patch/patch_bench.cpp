// A 50-file, 20 MB patch from the local FTP server (pyftpdlib on 127.0.0.1):
// the whole auto-patcher run (connect, index, download, expand, install into
// the archives) against fetching the same files with one curl process and
// expanding them with gzip, in the same run. Prints the best of five of each
// and their ratio (goal: at most 1.2).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/patch/ftpserver.h"
#include "tests/patch/gzipdata.h"

namespace {

constexpr int kFiles = 50;
constexpr std::size_t kFileSize = 400 * 1024;

void Write(const std::string& path, const std::string& data) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(data.data(), 1, data.size(), f);
  std::fclose(f);
}

double Seconds(const std::string& command) {
  auto t0 = std::chrono::steady_clock::now();
  int rc = std::system(command.c_str());
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (rc != 0) std::fprintf(stderr, "failed (%d): %s\n", rc, command.c_str());
  return s;
}

}  // namespace

int main() {
  std::string dir = "/tmp/patch_bench_" + std::to_string(::getpid());
  std::string version = dir + "/srv/QUARNAUTO/KR/11020";
  std::system(("rm -rf '" + dir + "' && mkdir -p '" + version + "'").c_str());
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
    std::string name = "f" + std::to_string(i) + ".gz";
    Write(version + "/" + name, gz);
    index += "\"" + name + "\" \"f" + std::to_string(i) + ".bin\" \"" + (i % 2 ? "\\data\\sound\\b\\" : "\\data\\a\\") +
             "\" \"" + std::to_string(gz.size()) + "\"\r\n";
  }
  Write(version + "/index.dat", index);

  // The test server finds its script under QUARN_SOURCE_DIR.
  setenv("QUARN_SOURCE_DIR", QUARN_SOURCE_DIR, 0);
  auto server = std::make_unique<patchtest::FtpServer>(dir + "/srv");
  if (server->Port() == 0) return 1;
  std::string address = server->Address();

  std::string curlArgs;
  for (int i = 0; i < kFiles; ++i)
    curlArgs += " -o '" + dir + "/plain/f" + std::to_string(i) + ".gz' ftp://" + address + "/QUARNAUTO/KR/11020/f" +
                std::to_string(i) + ".gz";
  std::vector<double> ours, theirs;
  for (int round = 0; round < 5; ++round) {
    std::string game = dir + "/game";
    std::system(("rm -rf '" + game + "' '" + dir + "/plain' && mkdir -p '" + game + "' '" + dir + "/plain'").c_str());
    std::system(("'" + std::string(QUARN_DVA) + "' create '" + game + "/quarndata.dva' && '" + QUARN_DVA + "' create '" +
                 game + "/quarnsound.dva'").c_str());
    Write(game + "/velko3d.ini", "[NETWORK]\nnet_patch_server_addr=" + address + "\n[QUARN]\nVERSION=1.1010\n");
    ours.push_back(Seconds("cd '" + game + "' && QUARN_HEADLESS=1 '" + QUARN_REFOLIO + "' > /dev/null"));
    theirs.push_back(Seconds("curl -s" + curlArgs + " && gzip -d '" + dir + "/plain/'*.gz"));
  }
  server.reset();
  std::system(("rm -rf '" + dir + "'").c_str());
  double a = *std::min_element(ours.begin(), ours.end()), b = *std::min_element(theirs.begin(), theirs.end());
  std::printf("patch of %d files, %zu MB, best of 5\n", kFiles, kFiles * kFileSize >> 20);
  std::printf("  refolio (download, expand, install): %7.1f ms\n", a * 1000);
  std::printf("  curl + gzip (download, expand):      %7.1f ms\n", b * 1000);
  std::printf("  ratio: %.2f (goal <= 1.2)\n", a / b);
  return 0;
}
