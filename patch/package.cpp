#include "patch/package.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "patch/pathcheck.h"
#include "platform/files/fs.h"

namespace {

constexpr char kTrailerTag[9] = {'K', 'E', 'S', 'T', 'R', 'A', 'N', 'E', '\0'};

std::uint32_t Get32(const std::string& s, std::size_t at) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data()) + at;
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void Put32(std::string& s, std::uint32_t v) {
  char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  s.append(b, 4);
}

bool IsSep(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::string NormalizePackagePath(const std::string& source, bool finalSeparator) {
  std::string out;
  for (char c : source) {
    if (out.size() >= 255) break;
    if (IsSep(c)) {
      if (!out.empty() && out.back() == '\\') continue;
      out.push_back('\\');
    } else {
      out.push_back(c);
    }
  }
  if (finalSeparator && !out.empty() && out.back() != '\\' && out.size() < 255) out.push_back('\\');
  return out;
}

void SplitPackagePath(const std::string& path, std::string& folder, std::string& name) {
  std::size_t cut = path.rfind('\\');
  folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
  name = cut == std::string::npos ? path : path.substr(cut + 1);
}

CPatchPackage::~CPatchPackage() {
  if (m_bOpen) Close();
}

void CPatchPackage::Reset() {
  m_Stub.clear();
  m_Entries.clear();
  m_strPath.clear();
  m_bOpen = m_bReadOnly = false;
  m_dwFormat = 0;
  m_dwStubSize = 0;
  m_dwTrailerCount = 0;
}

int CPatchPackage::Open(const std::string& path, bool create, bool readOnly) {
  if (m_bOpen) return -1;
  Reset();
  // Kept whole: Close writes back to exactly the file that was read.
  m_strPath = path;
  // The whole file is read at once: the package is held in memory while open.
  std::string file;
  if (!plat::FileExists(path) || !plat::ReadWholeFile(path, file)) return -1;
  // A writable package is opened for reading and writing: a file that may
  // not be written is not opened.
  if (!readOnly && ::access(plat::NormalizePath(path).c_str(), W_OK) != 0) return -1;
  if (create) {
    CreateFromProgram(file);
  } else if (ReadPackage(file) < 0) {
    Reset();
    return -1;
  }
  m_bOpen = true;
  m_bReadOnly = readOnly;
  return 1;
}

void CPatchPackage::CreateFromProgram(const std::string& file) {
  m_dwFormat = kPackageFormat;
  m_dwStubSize = static_cast<std::uint32_t>(file.size());
  m_Stub = file;
}

int CPatchPackage::ReadPackage(const std::string& file) {
  if (file.size() <= kPackageTrailerSize) return 1;  // open and empty
  if (file.size() > 0xFFFFFFFFull) return -1;
  bool found = false;
  if (ReadTrailer(file, found) < 0) return -1;
  if (!found) {
    CreateFromProgram(file);
    return 1;
  }
  // The stub must lie before the trailer.
  if (m_dwStubSize > file.size() - kPackageTrailerSize) return -1;
  m_Stub = file.substr(0, m_dwStubSize);
  return ReadEntries(file);
}

int CPatchPackage::ReadTrailer(const std::string& file, bool& found) {
  std::size_t at = file.size() - kPackageTrailerSize;
  found = std::memcmp(file.data() + at, kTrailerTag, sizeof kTrailerTag) == 0;
  if (!found) return 1;
  m_dwFormat = Get32(file, at + 9);
  if (m_dwFormat != kPackageFormat) return -1;
  m_dwStubSize = Get32(file, at + 13);
  m_dwTrailerCount = Get32(file, at + 17);
  return 1;
}

int CPatchPackage::ReadEntries(const std::string& file) {
  // Entries end where the trailer starts: a read past it is a short read.
  const std::size_t end = file.size() - kPackageTrailerSize;
  std::size_t at = m_dwStubSize;
  auto take = [&](std::size_t n) -> bool {
    if (n > end - at) return false;
    at += n;
    return true;
  };
  for (std::uint32_t i = 0; i < m_dwTrailerCount; ++i) {
    CPatchEntry entry;
    std::size_t start = at;
    if (!take(8)) return -1;
    std::uint32_t version = Get32(file, start), pathLength = Get32(file, start + 4);
    if (version == 0 || pathLength == 0 || pathLength > 255) return -1;
    start = at;
    if (!take(pathLength)) return -1;
    entry.SetVersion(version);
    entry.SetPath(file.substr(start, pathLength));
    start = at;
    if (!take(4)) return -1;
    std::uint32_t dataSize = Get32(file, start);
    start = at;
    if (dataSize == 0 || !take(dataSize)) return -1;
    entry.SetData(file.substr(start, dataSize));
    if (AddEntry(entry) < 0) return -1;
  }
  return 1;
}

int CPatchPackage::AddEntry(const CPatchEntry& e) {
  const std::uint32_t f = e.flags;
  if (!(f & CPatchEntry::SET_VERSION) || e.version == 0) return -1;
  if ((f & CPatchEntry::SET_PATH) && (f & (CPatchEntry::SET_NAME | CPatchEntry::SET_FOLDER))) return -1;
  if ((f & CPatchEntry::SET_FOLDER) && !(f & CPatchEntry::SET_NAME)) return -1;
  if ((f & CPatchEntry::SET_NAME) && !(f & CPatchEntry::SET_FOLDER)) return -1;
  if (!(f & (CPatchEntry::SET_PATH | CPatchEntry::SET_NAME))) return -1;
  if ((f & CPatchEntry::SET_DATASIZE) && e.dataSize == 0) return -1;
  if ((f & CPatchEntry::SET_DATA) && e.data.empty()) return -1;
  auto copy = std::make_unique<CPatchEntry>();
  copy->SetVersion(e.version);
  if (f & CPatchEntry::SET_PATH) {
    // A path ending in a separator leaves an empty name, which the checks
    // below refuse.
    copy->path = NormalizePackagePath(e.path, false);
    SplitPackagePath(copy->path, copy->folder, copy->name);
  } else {
    copy->name = NormalizePackagePath(e.name, false);
    copy->folder = NormalizePackagePath(e.folder, true);
    // A joined path past 255 characters is refused, not cut.
    if (copy->folder.size() + copy->name.size() > 255) return -1;
    copy->path = copy->folder + copy->name;
  }
  copy->flags = CPatchEntry::SET_VERSION | CPatchEntry::SET_NAME | CPatchEntry::SET_FOLDER | CPatchEntry::SET_PATH;
  // Whatever a package names is installed below the game folder: a name or
  // folder that could lead elsewhere makes the entry (and the package) bad.
  if (!IsSafePatchName(copy->name) || !IsSafePatchFolder(copy->folder)) return -1;
  if (f & CPatchEntry::SET_DATA) {
    copy->SetData(e.data);
  } else {
    std::string bytes;
    if (!plat::FileExists(copy->path) || !plat::ReadWholeFile(copy->path, bytes) || bytes.empty() ||
        bytes.size() > 0xFFFFFFFFull)
      return -1;
    copy->SetData(std::move(bytes));
  }
  m_Entries.push_back(std::move(copy));
  return 1;
}

int CPatchPackage::Save(const std::string& path) {
  std::string out = m_Stub;
  for (const auto& e : m_Entries) {
    Put32(out, e->version);
    Put32(out, static_cast<std::uint32_t>(e->path.size()));
    out += e->path;
    Put32(out, e->dataSize);
    out += e->data;
  }
  out.append(kTrailerTag, sizeof kTrailerTag);
  Put32(out, kPackageFormat);
  Put32(out, static_cast<std::uint32_t>(m_Stub.size()));
  Put32(out, static_cast<std::uint32_t>(m_Entries.size()));
  out.append(43, '\0');
  // The package is a program: it keeps the mode bits of the file it replaces.
  struct stat st{};
  bool hadMode = ::stat(plat::NormalizePath(path).c_str(), &st) == 0;
  if (!plat::WriteFileAtomic(path, out.data(), out.size())) return -1;
  if (hadMode) ::chmod(plat::NormalizePath(path).c_str(), st.st_mode & 07777);
  return 1;
}

int CPatchPackage::Close() {
  if (!m_bOpen) return -1;
  if (m_bReadOnly) {
    Reset();
    return 1;
  }
  int r = Save(m_strPath);
  if (r < 0) return -1;  // the package stays open
  Reset();
  return r;
}
