// Reading every file of an archive of a few thousand files, against reading
// the same files from a folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Engine/archive/dvamanager.h"

namespace {

constexpr int kFiles = 3000;

struct Fixture {
  std::string dir;
  std::vector<std::string> names;  // below "data/"
  CDVA_Manager dva;
  Fixture() {
    dir = "/tmp/archive_bench_" + std::to_string(::getpid());
    std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "/data'").c_str());
    std::string archive = dir + "/bench.dva";
    dva.Open(archive.c_str(), false);
    dva.Add("data/", nullptr, 0, false, nullptr);
    for (int d = 0; d < 30; ++d) {
      std::string folder = "data/d" + std::to_string(d);
      std::system(("mkdir -p '" + dir + "/" + folder + "'").c_str());
      dva.Add((folder + "/").c_str(), nullptr, 0, false, nullptr);
    }
    std::string bytes;
    for (int i = 0; i < kFiles; ++i) {
      std::string name = "data/d" + std::to_string(i % 30) + "/file" + std::to_string(i) + ".bin";
      bytes.assign(1024 + (i * 7919) % 15360, char(i));
      if (std::FILE* f = std::fopen((dir + "/" + name).c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
      }
      dva.Add(name.c_str(), bytes.data(), static_cast<int>(bytes.size()), false, nullptr);
      names.push_back(name);
    }
    dva.Rebuild();
  }
  ~Fixture() {
    dva.Close();
    std::system(("rm -rf '" + dir + "'").c_str());
  }
};

Fixture& Get() {
  static Fixture f;
  return f;
}

void BM_ReadAllFromArchive(benchmark::State& state) {
  Fixture& f = Get();
  std::vector<char> buf(1 << 16);
  for (auto _ : state) {
    std::size_t total = 0;
    for (const std::string& n : f.names) {
      std::unique_ptr<CDVA_Stream> s(f.dva.OpenFileStream(n.c_str()));
      total += static_cast<std::size_t>(s->ReadSome(buf.data(), s->GetSize()));
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_ReadAllFromArchive)->Unit(benchmark::kMillisecond);

void BM_ReadAllFromFolder(benchmark::State& state) {
  Fixture& f = Get();
  std::vector<char> buf(1 << 16);
  for (auto _ : state) {
    std::size_t total = 0;
    for (const std::string& n : f.names) {
      std::FILE* file = std::fopen((f.dir + "/" + n).c_str(), "rb");
      total += std::fread(buf.data(), 1, buf.size(), file);
      std::fclose(file);
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_ReadAllFromFolder)->Unit(benchmark::kMillisecond);

}  // namespace
