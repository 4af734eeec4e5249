// The archive side by side with a folder of loose files and with PhysicsFS
// reading the same files from a stored (uncompressed) zip, in one run:
// opening, looking a name up in a folder of 3,000 files, reading every file,
// and, as the ceiling, one sequential read of the whole archive file.
// 3,000 files, about 100 MB, warm cache.
#include <benchmark/benchmark.h>
#include <physfs.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Engine/archive/dvamanager.h"

namespace {

constexpr int kFiles = 3000;

void Put16(std::string& s, unsigned v) { s += char(v), s += char(v >> 8); }
void Put32(std::string& s, unsigned v) { Put16(s, v & 0xFFFF), Put16(s, v >> 16); }

// A zip with every member stored: what PhysicsFS reads fastest.
class StoredZip {
 public:
  explicit StoredZip(const std::string& path) : m_file(std::fopen(path.c_str(), "wb")) {}
  ~StoredZip() {
    unsigned start = m_offset;
    std::fwrite(m_central.data(), 1, m_central.size(), m_file);
    std::string end;
    Put32(end, 0x06054b50);
    Put16(end, 0), Put16(end, 0), Put16(end, m_count), Put16(end, m_count);
    Put32(end, static_cast<unsigned>(m_central.size())), Put32(end, start), Put16(end, 0);
    std::fwrite(end.data(), 1, end.size(), m_file);
    std::fclose(m_file);
  }
  void Add(const std::string& name, const std::string& data) {
    unsigned crc = static_cast<unsigned>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    unsigned size = static_cast<unsigned>(data.size());
    std::string local;
    Put32(local, 0x04034b50), Put16(local, 10), Put16(local, 0), Put16(local, 0), Put16(local, 0), Put16(local, 0x21);
    Put32(local, crc), Put32(local, size), Put32(local, size);
    Put16(local, static_cast<unsigned>(name.size())), Put16(local, 0);
    local += name;
    Put32(m_central, 0x02014b50), Put16(m_central, 20), Put16(m_central, 10), Put16(m_central, 0);
    Put16(m_central, 0), Put16(m_central, 0), Put16(m_central, 0x21);
    Put32(m_central, crc), Put32(m_central, size), Put32(m_central, size);
    Put16(m_central, static_cast<unsigned>(name.size())), Put16(m_central, 0), Put16(m_central, 0);
    Put16(m_central, 0), Put16(m_central, 0), Put32(m_central, 0), Put32(m_central, m_offset);
    m_central += name;
    std::fwrite(local.data(), 1, local.size(), m_file);
    std::fwrite(data.data(), 1, data.size(), m_file);
    m_offset += static_cast<unsigned>(local.size() + data.size());
    ++m_count;
  }

 private:
  std::FILE* m_file;
  std::string m_central;
  unsigned m_offset = 0, m_count = 0;
};

struct Fixture {
  std::string dir, archive, zip;
  std::vector<std::string> names;  // spread over 30 folders below "data/"
  std::vector<std::string> flat;   // all in the one folder "flat/"
  std::size_t largest = 0;
  CDVA_Manager dva;
  Fixture() {
    dir = "/tmp/archive_bench_" + std::to_string(::getpid());
    std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "/data'").c_str());
    archive = dir + "/bench.dva";
    zip = dir + "/bench.zip";
    dva.Open(archive.c_str(), false);
    dva.Add("data/", nullptr, 0, false, nullptr);
    dva.Add("flat/", nullptr, 0, false, nullptr);
    for (int d = 0; d < 30; ++d) {
      std::string folder = "data/d" + std::to_string(d);
      std::system(("mkdir -p '" + dir + "/" + folder + "'").c_str());
      dva.Add((folder + "/").c_str(), nullptr, 0, false, nullptr);
    }
    {
      StoredZip z(zip);
      std::string bytes;
      for (int i = 0; i < kFiles; ++i) {
        std::string name = "data/d" + std::to_string(i % 30) + "/file" + std::to_string(i) + ".bin";
        bytes.assign(2048 + (i * 7919) % 63488, char(i));
        largest = std::max(largest, bytes.size());
        if (std::FILE* f = std::fopen((dir + "/" + name).c_str(), "wb")) {
          std::fwrite(bytes.data(), 1, bytes.size(), f);
          std::fclose(f);
        }
        dva.Add(name.c_str(), bytes.data(), static_cast<int>(bytes.size()), false, nullptr);
        z.Add(name, bytes);
        names.push_back(name);
        std::string flatName = "flat/f" + std::to_string(i) + ".txt";
        dva.Add(flatName.c_str(), "x", 1, false, nullptr);
        flat.push_back(flatName);
      }
    }
    dva.Rebuild();
    PHYSFS_init(nullptr);
    PHYSFS_mount(zip.c_str(), nullptr, 1);
  }
  ~Fixture() {
    PHYSFS_deinit();
    dva.Close();
    std::system(("rm -rf '" + dir + "'").c_str());
  }
};

Fixture& Get() {
  static Fixture f;
  return f;
}

void BM_OpenArchive(benchmark::State& state) {
  Fixture& f = Get();
  for (auto _ : state) {
    CDVA_Manager d;
    benchmark::DoNotOptimize(d.Open(f.archive.c_str(), true));
  }
}
BENCHMARK(BM_OpenArchive)->Unit(benchmark::kMillisecond);

void BM_OpenPhysfsZip(benchmark::State& state) {
  Fixture& f = Get();
  for (auto _ : state) {
    PHYSFS_unmount(f.zip.c_str());
    benchmark::DoNotOptimize(PHYSFS_mount(f.zip.c_str(), nullptr, 1));
  }
}
BENCHMARK(BM_OpenPhysfsZip)->Unit(benchmark::kMillisecond);

// One name looked up among the 3,000 files of one folder (per lookup).
void BM_LookupInLargeFolder(benchmark::State& state) {
  Fixture& f = Get();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.dva.FindFirst(f.flat[i].c_str()));
    i = (i + 1337) % f.flat.size();
  }
}
BENCHMARK(BM_LookupInLargeFolder);

void BM_ReadAllFromArchive(benchmark::State& state) {
  Fixture& f = Get();
  std::vector<char> buf(f.largest);
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& n : f.names) {
      std::unique_ptr<CDVA_Stream> s(f.dva.OpenFileStream(n.c_str()));
      bytes += static_cast<std::size_t>(s->ReadSome(buf.data(), s->GetSize()));
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_ReadAllFromArchive)->Unit(benchmark::kMillisecond);

void BM_ReadAllFromFolder(benchmark::State& state) {
  Fixture& f = Get();
  std::vector<char> buf(f.largest);
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& n : f.names) {
      std::FILE* file = std::fopen((f.dir + "/" + n).c_str(), "rb");
      bytes += std::fread(buf.data(), 1, buf.size(), file);
      std::fclose(file);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_ReadAllFromFolder)->Unit(benchmark::kMillisecond);

void BM_ReadAllFromPhysfsZip(benchmark::State& state) {
  Fixture& f = Get();
  std::vector<char> buf(f.largest);
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& n : f.names) {
      PHYSFS_File* file = PHYSFS_openRead(n.c_str());
      bytes += static_cast<std::size_t>(PHYSFS_readBytes(file, buf.data(), buf.size()));
      PHYSFS_close(file);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_ReadAllFromPhysfsZip)->Unit(benchmark::kMillisecond);

// The ceiling: the whole archive file in one sequential pass of 1 MB reads.
void BM_RawReadOfArchiveFile(benchmark::State& state) {
  Fixture& f = Get();
  std::vector<char> buf(1 << 20);
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::FILE* file = std::fopen(f.archive.c_str(), "rb");
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), file)) > 0) bytes += n;
    std::fclose(file);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_RawReadOfArchiveFile)->Unit(benchmark::kMillisecond);

}  // namespace
