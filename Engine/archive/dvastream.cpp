/*
 * Opens files for the archive and moves bytes through windows on them. A CDVA_Stream adds its own
 * position to a base offset and passes the absolute offset with each transfer, so streams can
 * share a handle without disturbing each other's place. Reads come from the mapping when it covers
 * the whole request and from the file otherwise; writes go to the file. Trouble is kept in
 * m_bFailed, so a caller may test once after many calls.
 */
#include "Engine/archive/dvastream.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/files/fileio.h"
#include "platform/files/fs.h"

DVA_HANDLE DVA_OpenFile(const char* name, bool mustExist, bool readOnly) {
  if (!name || !*name) return DVA_INVALID_HANDLE;
  std::string path = plat::ResolvePath(name);
  int flags = (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC;
  if (!mustExist) flags |= O_CREAT;  // a missing file is created, read-only or not
  int fd = ::open(path.c_str(), flags, 0644);
  // An archive the user may read but not write (a game folder installed
  // read-only) still serves every read: it opens for reading, and a later
  // write to it fails and says so.
  if (fd < 0 && !readOnly && mustExist && (errno == EACCES || errno == EPERM || errno == EROFS))
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return DVA_INVALID_HANDLE;
  struct stat st{};
  // Needed because a read-only open of a directory succeeds by itself.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return DVA_INVALID_HANDLE;
  }
  return fd;
}

DVA_HANDLE DVA_CreateFile(const char* name) {
  if (!name || !*name) return DVA_INVALID_HANDLE;
  int fd = ::open(plat::NormalizePath(name).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  return fd < 0 ? DVA_INVALID_HANDLE : fd;
}

void DVA_CloseFile(DVA_HANDLE h) {
  if (h >= 0) ::close(h);
}

bool DVA_SyncFile(DVA_HANDLE h) { return h >= 0 && ::fdatasync(h) == 0; }

std::int64_t DVA_FileSize(DVA_HANDLE h) {
  struct stat st{};
  if (h < 0 || ::fstat(h, &st) != 0) return -1;
  return st.st_size;
}

std::shared_ptr<const DVA_Mapping> DVA_Mapping::Map(DVA_HANDLE h) {
  std::int64_t size = DVA_FileSize(h);
  // mmap refuses a length of zero, and -1 means the size could not be read; a stream without a
  // mapping reads through the handle.
  if (size <= 0 || static_cast<std::uint64_t>(size) > SIZE_MAX) return nullptr;
  // Covers the file's length at this moment: bytes appended later lie outside and are read through
  // the handle. The mapping stays valid after the handle is closed.
  void* p = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED, h, 0);
  if (p == MAP_FAILED) return nullptr;
  return std::shared_ptr<const DVA_Mapping>(new DVA_Mapping(static_cast<const BYTE*>(p), static_cast<std::uint64_t>(size)));
}

DVA_Mapping::~DVA_Mapping() { ::munmap(const_cast<BYTE*>(m_pData), static_cast<std::size_t>(m_nSize)); }

namespace {

DVA_WRITEHOOK g_writeHook = nullptr;

}  // namespace

void DVA_SetWriteHook(DVA_WRITEHOOK hook) { g_writeHook = hook; }

CDVA_Stream::CDVA_Stream(DVA_HANDLE handle, DWORD base, DWORD size)
    : m_hFile(handle), m_dwBase(base), m_dwSize(size), m_nFixedSize(size == 0 ? -1 : size) {}

CDVA_Stream::CDVA_Stream(DVA_HANDLE handle, DWORD base, DWORD size, bool fixedWindow)
    : m_hFile(handle), m_dwBase(base), m_dwSize(size), m_nFixedSize(fixedWindow || size != 0 ? size : -1) {}

CDVA_Stream::~CDVA_Stream() = default;

// Moves on by what it got. In a window of 10 at position 8, asking for 4 returns 2 without marking
// a failure, as only a shortfall inside the window counts as one.
int CDVA_Stream::ReadSome(void* dst, DWORD n) {
  std::size_t want = n;
  if (m_nFixedSize >= 0) {
    std::int64_t left = m_nFixedSize - static_cast<std::int64_t>(m_dwPosition);
    want = left <= 0 ? 0 : std::min<std::size_t>(want, static_cast<std::size_t>(left));
  }
  std::uint64_t at = std::uint64_t(m_dwBase) + m_dwPosition;
  std::size_t got = 0;
  if (want && m_pMap && at + want <= m_pMap->Size()) {
    std::memcpy(dst, m_pMap->Data() + at, want);
    got = want;
  } else if (want) {
    got = plat::files::ReadAt(m_hFile, dst, want, at, &m_bFailed);
  }
  if (got < want) m_bFailed = true;
  m_dwPosition += static_cast<DWORD>(got);
  return static_cast<int>(got);
}

// Fills all n bytes, with zeros for the missing ones, and moves on by n, so later fields are still
// read at their own offsets.
DWORD CDVA_Stream::Read(void* dst, int n) {
  if (n <= 0) return m_dwPosition;
  DWORD start = m_dwPosition;
  int got = ReadSome(dst, static_cast<DWORD>(n));
  if (got < n) std::memset(static_cast<char*>(dst) + got, 0, static_cast<std::size_t>(n - got));
  m_dwPosition = start + static_cast<DWORD>(n);
  return m_dwPosition;
}

// Unlike a read, a write cut at the window's end counts as a failure: the part that fits is
// written, and the position still moves by n.
DWORD CDVA_Stream::Write(const void* src, unsigned n) {
  std::size_t want = n;
  if (m_nFixedSize >= 0) {
    std::int64_t left = m_nFixedSize - static_cast<std::int64_t>(m_dwPosition);
    want = left <= 0 ? 0 : std::min<std::size_t>(want, static_cast<std::size_t>(left));
    if (want < n) m_bFailed = true;
  }
  if (want && !plat::files::WriteAll(m_hFile, src, want, std::uint64_t(m_dwBase) + m_dwPosition, g_writeHook))
    m_bFailed = true;
  m_dwPosition += n;
  if (m_nFixedSize < 0 && m_dwPosition > m_dwSize) m_dwSize = m_dwPosition;
  return m_dwPosition;
}

// Offsets wrap, so -10 passed as unsigned from position 100 lands on 90. An unknown origin moves
// nothing.
DWORD CDVA_Stream::Seek(unsigned offset, int origin) {
  switch (origin) {
    case DVA_SEEK_SET: m_dwPosition = offset; break;
    case DVA_SEEK_CUR: m_dwPosition += offset; break;
    case DVA_SEEK_END: m_dwPosition = (m_nFixedSize >= 0 ? static_cast<DWORD>(m_nFixedSize) : m_dwSize) + offset; break;
    default: return m_dwPosition;
  }
  if (m_nFixedSize < 0 && m_dwPosition > m_dwSize) m_dwSize = m_dwPosition;
  return m_dwPosition;
}

// Reads on to the terminator even when dst is full, so the next field starts in the right place:
// "music" into 4 bytes stores "mus" and returns 6. A null dst skips the text.
int CDVA_Stream::ReadString(char* dst, int size) {
  int used = 0, stored = 0;
  for (;;) {
    char c;
    if (ReadSome(&c, 1) != 1) break;
    ++used;
    if (c == '\0') break;
    if (dst && stored < size - 1) dst[stored++] = c;
  }
  if (dst && size > 0) dst[stored] = '\0';
  return used;
}

DWORD CDVA_Stream::WriteString(const char* text) { return Write(text, static_cast<unsigned>(std::strlen(text) + 1)); }

bool CopyStreamData(CDVA_Stream* dst, CDVA_Stream* src, unsigned sourcePosition, unsigned count, void* buffer,
                    unsigned bufferSize) {
  if (!dst || !src || !buffer || bufferSize == 0) return false;
  src->Seek(sourcePosition, DVA_SEEK_SET);
  while (count > 0) {
    unsigned piece = std::min(count, bufferSize);
    // ReadSome, because Read would hide a short source behind zeros.
    if (src->ReadSome(buffer, piece) != static_cast<int>(piece)) return false;
    dst->Write(buffer, piece);
    if (dst->HasFailed()) return false;
    count -= piece;
  }
  return true;
}
