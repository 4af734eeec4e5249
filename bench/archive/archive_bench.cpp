// The archive side by side with a folder of loose files and with PhysicsFS
// reading the same files from a stored (uncompressed) zip, in one run:
// opening, looking a name up in a folder of 3,000 files, reading every file,
// and, as the ceilings, each file's bytes read straight from the archive file
// with one pread at its known offset, and copied out of one mapping of the
// archive file (the archive reads its files from a mapping, which a read
// through the kernel cannot beat).
// 3,000 files of about 100 MB in 30 folders and 3,000 small ones in one
// folder, warm cache. The archive, the zip and the disk folder hold the same
// entries (the same folders and files), and every figure's work is checked:
// each open succeeds, each lookup finds its name, each pass reads every byte.
// Figures are medians of interleaved repetitions (see main).
#include <benchmark/benchmark.h>
#include <physfs.h>
#include <unistd.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Engine/archive/dvamanager.h"
#include "bench/interleaved.h"

namespace {

constexpr int kFiles = 3000;

void Put16(std::string& s, unsigned v) { s += char(v), s += char(v >> 8); }
void Put32(std::string& s, unsigned v) { Put16(s, v & 0xFFFF), Put16(s, v >> 16); }

// A zip with every member stored: what PhysicsFS reads fastest.
class StoredZip {
 public:
  explicit StoredZip(const std::string& path) : m_file(std::fopen(path.c_str(), "wb")) {}
  // Whether every byte was written so far.
  bool Ok() const { return m_file && !std::ferror(m_file); }
  ~StoredZip() {
    if (!m_file) return;
    unsigned start = m_offset;
    std::fwrite(m_central.data(), 1, m_central.size(), m_file);
    std::string end;
    Put32(end, 0x06054b50);
    Put16(end, 0), Put16(end, 0), Put16(end, m_count), Put16(end, m_count);
    Put32(end, static_cast<unsigned>(m_central.size())), Put32(end, start), Put16(end, 0);
    std::fwrite(end.data(), 1, end.size(), m_file);
    std::fclose(m_file);
  }
  // A folder entry: its name ends in '/', it holds nothing.
  void AddFolder(const std::string& name) { Add(name, std::string()); }
  void Add(const std::string& name, const std::string& data) {
    if (!m_file) return;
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
  std::vector<std::size_t> sizes;  // of the files in `names`; file i is filled with the byte i
  std::vector<std::size_t> offsets;  // where the bytes of the files in `names` lie in the archive file
  std::vector<std::string> flat;   // all in the one folder "flat/"
  std::vector<std::string> flatOnDisk;  // the same, as paths of loose files
  std::size_t largest = 0;
  bool ready = false;
  CDVA_Manager dva;
  Fixture() {
    namespace fs = std::filesystem;
    dir = (fs::temp_directory_path() / ("archive_bench_" + std::to_string(::getpid()))).string();
    std::error_code ec;
    fs::remove_all(dir, ec);
    archive = dir + "/bench.dva";
    zip = dir + "/bench.zip";
    bool ok = fs::create_directories(dir + "/flat", ec);
    ok = dva.Open(archive.c_str(), false) && ok;
    {
      StoredZip z(zip);
      for (const char* folder : {"data/", "flat/"}) {
        ok = dva.Add(folder, nullptr, 0, false, nullptr) && ok;
        z.AddFolder(folder);
      }
      for (int d = 0; d < 30; ++d) {
        std::string folder = "data/d" + std::to_string(d) + "/";
        ok = fs::create_directories(dir + "/" + folder, ec) && ok;
        ok = dva.Add(folder.c_str(), nullptr, 0, false, nullptr) && ok;
        z.AddFolder(folder);
      }
      std::string bytes;
      for (int i = 0; i < kFiles; ++i) {
        std::string name = "data/d" + std::to_string(i % 30) + "/file" + std::to_string(i) + ".bin";
        bytes.assign(2048 + (i * 7919) % 63488, char(i));
        largest = std::max(largest, bytes.size());
        ok = WriteLoose(dir + "/" + name, bytes) && ok;
        ok = dva.Add(name.c_str(), bytes.data(), static_cast<int>(bytes.size()), false, nullptr) && ok;
        z.Add(name, bytes);
        names.push_back(name);
        sizes.push_back(bytes.size());
        std::string flatName = "flat/f" + std::to_string(i) + ".txt";
        ok = dva.Add(flatName.c_str(), "x", 1, false, nullptr) && ok;
        z.Add(flatName, "x");
        ok = WriteLoose(dir + "/" + flatName, "x") && ok;
        flat.push_back(flatName);
        flatOnDisk.push_back(dir + "/" + flatName);
      }
      ok = z.Ok() && ok;
    }
    ok = dva.Rebuild() && ok;
    for (const std::string& name : names) {
      std::unique_ptr<CDVA_Stream> s(dva.OpenFileStream(name.c_str()));
      ok = s != nullptr && ok;
      offsets.push_back(s ? s->GetBase() : 0);
    }
    ok = PHYSFS_init(nullptr) != 0 && ok;
    ok = PHYSFS_mount(zip.c_str(), nullptr, 1) != 0 && ok;
    ready = ok;
  }
  ~Fixture() {
    PHYSFS_deinit();
    dva.Close();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  static bool WriteLoose(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
  }
};

// A benchmark whose work fails reports an error instead of a figure, and the
// program then ends with status 1.
bool g_failed = false;
void Fail(benchmark::State& state, const char* why) {
  g_failed = true;
  state.SkipWithError(why);
}

// The shared fixture; null (and the benchmark failed) when it could not be
// made.
Fixture* Get(benchmark::State& state) {
  static Fixture f;
  if (f.ready) return &f;
  Fail(state, "the archive, the zip or the folder could not be made");
  return nullptr;
}

void BM_OpenArchive(benchmark::State& state) {
  Fixture* f = Get(state);
  if (!f) return;
  for (auto _ : state) {
    CDVA_Manager d;
    if (!d.Open(f->archive.c_str(), true)) {
      Fail(state, "the archive did not open");
      break;
    }
  }
}
BENCHMARK(BM_OpenArchive)->Unit(benchmark::kMillisecond);

void BM_OpenPhysfsZip(benchmark::State& state) {
  Fixture* f = Get(state);
  if (!f) return;
  for (auto _ : state) {
    if (!PHYSFS_unmount(f->zip.c_str()) || !PHYSFS_mount(f->zip.c_str(), nullptr, 1)) {
      Fail(state, "the zip did not mount");
      break;
    }
  }
}
BENCHMARK(BM_OpenPhysfsZip)->Unit(benchmark::kMillisecond);

// One name looked up among the 3,000 files of one folder (per lookup), the
// same names in the same order on every side.
template <class Lookup>
void LookupInLargeFolder(benchmark::State& state, const std::vector<std::string>& names, Lookup found) {
  std::size_t i = 0, missed = 0;
  for (auto _ : state) {
    if (!found(names[i])) ++missed;
    i = (i + 1337) % names.size();
  }
  if (missed) Fail(state, "a name that is there was not found");
}

void BM_LookupInLargeFolder(benchmark::State& state) {
  Fixture* f = Get(state);
  if (!f) return;
  LookupInLargeFolder(state, f->flat, [f](const std::string& n) { return f->dva.FindFirst(n.c_str()) != nullptr; });
}
BENCHMARK(BM_LookupInLargeFolder);

void BM_LookupInLargeFolder_PhysfsStat(benchmark::State& state) {
  Fixture* f = Get(state);
  if (!f) return;
  LookupInLargeFolder(state, f->flat, [](const std::string& n) {
    PHYSFS_Stat st;
    return PHYSFS_stat(n.c_str(), &st) != 0 && st.filetype == PHYSFS_FILETYPE_REGULAR;
  });
}
BENCHMARK(BM_LookupInLargeFolder_PhysfsStat);

void BM_LookupInLargeFolder_FileSystemStat(benchmark::State& state) {
  Fixture* f = Get(state);
  if (!f) return;
  LookupInLargeFolder(state, f->flatOnDisk, [](const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  });
}
BENCHMARK(BM_LookupInLargeFolder_FileSystemStat);

// Whether file i came whole: its size, and its first and last bytes.
bool Whole(const Fixture& f, std::size_t i, const char* buf, std::size_t got) {
  return got == f.sizes[i] && buf[0] == char(i) && buf[got - 1] == char(i);
}

// Every pass must read every file whole.
void CheckEveryFile(benchmark::State& state, std::size_t bytes, std::size_t broken) {
  if (broken) Fail(state, "a file was not read whole");
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_ReadAllFromArchive(benchmark::State& state) {
  Fixture* f = Get(state);
  if (!f) return;
  std::vector<char> buf(f->largest);
  std::size_t bytes = 0, broken = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < f->names.size(); ++i) {
      std::unique_ptr<CDVA_Stream> s(f->dva.OpenFileStream(f->names[i].c_str()));
      int got = s ? s->ReadSome(buf.data(), s->GetSize()) : 0;
      if (got > 0) bytes += static_cast<std::size_t>(got);
      if (got <= 0 || !Whole(*f, i, buf.data(), static_cast<std::size_t>(got))) ++broken;
    }
  }
  CheckEveryFile(state, bytes, broken);
}
BENCHMARK(BM_ReadAllFromArchive)->Unit(benchmark::kMillisecond);

void BM_ReadAllFromFolder(benchmark::State& state) {
  Fixture* f = Get(state);
  if (!f) return;
  std::vector<char> buf(f->largest);
  std::size_t bytes = 0, broken = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < f->names.size(); ++i) {
      std::FILE* file = std::fopen((f->dir + "/" + f->names[i]).c_str(), "rb");
      std::size_t got = file ? std::fread(buf.data(), 1, buf.size(), file) : 0;
      if (file) std::fclose(file);
      bytes += got;
      if (got == 0 || !Whole(*f, i, buf.data(), got)) ++broken;
    }
  }
  CheckEveryFile(state, bytes, broken);
}
BENCHMARK(BM_ReadAllFromFolder)->Unit(benchmark::kMillisecond);

void BM_ReadAllFromPhysfsZip(benchmark::State& state) {
  Fixture* f = Get(state);
  if (!f) return;
  std::vector<char> buf(f->largest);
  std::size_t bytes = 0, broken = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < f->names.size(); ++i) {
      PHYSFS_File* file = PHYSFS_openRead(f->names[i].c_str());
      PHYSFS_sint64 got = file ? PHYSFS_readBytes(file, buf.data(), buf.size()) : 0;
      if (file) PHYSFS_close(file);
      if (got > 0) bytes += static_cast<std::size_t>(got);
      if (got <= 0 || !Whole(*f, i, buf.data(), static_cast<std::size_t>(got))) ++broken;
    }
  }
  CheckEveryFile(state, bytes, broken);
}
BENCHMARK(BM_ReadAllFromPhysfsZip)->Unit(benchmark::kMillisecond);

// The ceiling: the same files' bytes read from the archive file with no
// archive code at all, one pread per file at its known offset, of the
// file's size, into a buffer as the other reads use (the file opened once a
// pass, as the archive is opened once).
void BM_RawReadOfArchiveFile(benchmark::State& state) {
  Fixture* f = Get(state);
  if (!f) return;
  std::vector<char> buf(f->largest);
  std::size_t bytes = 0, broken = 0;
  for (auto _ : state) {
    int fd = ::open(f->archive.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      Fail(state, "the archive file did not open");
      break;
    }
    for (std::size_t i = 0; i < f->names.size(); ++i) {
      ssize_t got = ::pread(fd, buf.data(), f->sizes[i], static_cast<off_t>(f->offsets[i]));
      if (got > 0) bytes += static_cast<std::size_t>(got);
      if (got <= 0 || !Whole(*f, i, buf.data(), static_cast<std::size_t>(got))) ++broken;
    }
    ::close(fd);
  }
  CheckEveryFile(state, bytes, broken);
}
// The ceiling of a reader that maps the archive: each file's bytes copied
// out of one mapping of the archive file made before the timing.
void BM_RawCopyFromMappedArchive(benchmark::State& state) {
  Fixture* f = Get(state);
  if (!f) return;
  int fd = ::open(f->archive.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  void* map = fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size > 0
                  ? ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0)
                  : MAP_FAILED;
  if (fd >= 0) ::close(fd);
  if (map == MAP_FAILED) {
    Fail(state, "the archive file could not be mapped");
    return;
  }
  const char* bytesOf = static_cast<const char*>(map);
  std::vector<char> buf(f->largest);
  std::size_t bytes = 0, broken = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < f->names.size(); ++i) {
      std::size_t n = f->sizes[i];
      if (f->offsets[i] + n > static_cast<std::size_t>(st.st_size)) {
        ++broken;
        continue;
      }
      std::memcpy(buf.data(), bytesOf + f->offsets[i], n);
      bytes += n;
      if (!Whole(*f, i, buf.data(), n)) ++broken;
    }
  }
  ::munmap(map, static_cast<std::size_t>(st.st_size));
  CheckEveryFile(state, bytes, broken);
}
BENCHMARK(BM_RawCopyFromMappedArchive)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_RawReadOfArchiveFile)->Unit(benchmark::kMillisecond);

}  // namespace

// Medians of interleaved runs; a failed step ends the program with status 1.
int main(int argc, char** argv) { return quarnbench::RunInterleaved(argc, argv, g_failed); }
