// A patch package: a program file (the stub) followed by entries and a
// 64-byte trailer. Every integer is 32-bit little-endian, nothing aligned.
//
//   stub | entry... | trailer
//   entry:   version(4) pathLength(4) path(pathLength) dataSize(4) data
//   trailer: "KESTRANE\0"(9) format=1(4) stubSize(4) entryCount(4) zeros(43)
//
// The path is relative to the game folder, "\" between folder names, no
// leading separator; a bare name is a file of the game folder itself.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr std::size_t kPackageTrailerSize = 64;
constexpr std::uint32_t kPackageFormat = 1;

class CPatchEntry {
 public:
  enum : std::uint32_t {
    SET_VERSION = 1,
    SET_NAME = 2,
    SET_FOLDER = 4,
    SET_PATH = 8,
    SET_DATASIZE = 16,
    SET_DATA = 32,
  };
  std::uint32_t flags = 0;
  std::uint32_t version = 0;
  std::string name, folder, path;  // at most 255 characters each
  std::uint32_t dataSize = 0;
  std::string data;  // owned copy of the content

  void SetVersion(std::uint32_t v) { version = v, flags |= SET_VERSION; }
  void SetPath(const std::string& p) { path = p, flags |= SET_PATH; }
  void SetNameAndFolder(const std::string& n, const std::string& f) { name = n, folder = f, flags |= SET_NAME | SET_FOLDER; }
  void SetData(std::string bytes) {
    dataSize = static_cast<std::uint32_t>(bytes.size());
    data = std::move(bytes);
    flags |= SET_DATASIZE | SET_DATA;
  }
};

// Copies `source` with "/" turned into "\" and runs of separators cut to
// one, into at most 255 characters; with `finalSeparator` a non-empty result
// ends in "\" when there is room. An empty source gives "".
std::string NormalizePackagePath(const std::string& source, bool finalSeparator);
// Folder = up to and including the last "\", name = the rest.
void SplitPackagePath(const std::string& path, std::string& folder, std::string& name);

class CPatchPackage {
 public:
  CPatchPackage() = default;
  ~CPatchPackage();
  CPatchPackage(const CPatchPackage&) = delete;
  CPatchPackage& operator=(const CPatchPackage&) = delete;

  // 1, or -1 when the package is already open, the file cannot be opened or
  // read, or its trailer or an entry is damaged (format other than 1, version
  // 0, path length 0 or above 255, data size 0, a path that leads outside the
  // game folder, a stub or entries that do not fit the file). create: the
  // file is taken as a program without entries. A file without a trailer is
  // a program without a patch; one of 64 bytes or less is an empty package.
  int Open(const std::string& path, bool create, bool readOnly);
  // Writes a writable package back (stub, entries, trailer); 1, or -1 when
  // not open or saving fails.
  int Close();
  // Validates the entry and appends a copy (reading the file named by its
  // path when it carries no data); 1 or -1.
  int AddEntry(const CPatchEntry& entry);
  std::size_t GetEntryCount() const { return m_Entries.size(); }
  const std::vector<std::unique_ptr<CPatchEntry>>& Entries() const { return m_Entries; }

  bool IsOpen() const { return m_bOpen; }
  std::uint32_t GetFormat() const { return m_dwFormat; }
  std::uint32_t GetStubSize() const { return m_dwStubSize; }
  const std::string& GetStub() const { return m_Stub; }
  std::uint32_t GetTrailerEntryCount() const { return m_dwTrailerCount; }

 private:
  void Reset();
  int ReadPackage(const std::string& file);
  int ReadTrailer(const std::string& file, bool& found);
  int ReadEntries(const std::string& file);
  void CreateFromProgram(const std::string& file);
  int Save(const std::string& path);

  bool m_bOpen = false, m_bReadOnly = false;
  std::string m_strPath;
  std::uint32_t m_dwFormat = 0;
  std::uint32_t m_dwStubSize = 0;
  std::string m_Stub;
  std::vector<std::unique_ptr<CPatchEntry>> m_Entries;
  std::uint32_t m_dwTrailerCount = 0;
};
