// Positioned byte windows over an archive file, and the file-open helpers.
// Every stream reads and writes at its own position with pread/pwrite, so
// streams of one archive never disturb each other (the sound thread reads
// music through its own streams while the main thread reads data).
#pragma once
#include <cstdint>
#include <memory>

#include "platform/system/types.h"

using DVA_HANDLE = int;
constexpr DVA_HANDLE DVA_INVALID_HANDLE = -1;

// Opens an archive file: read-only or read-write; mustExist refuses a missing
// file, else a missing file is created empty. An existing file that may be
// read but not written opens read-only even when read-write was asked for
// (writes through the handle then fail). Invalid handle on failure.
DVA_HANDLE DVA_OpenFile(const char* name, bool mustExist, bool readOnly);
// Creates (or truncates) a file for reading and writing.
DVA_HANDLE DVA_CreateFile(const char* name);
void DVA_CloseFile(DVA_HANDLE h);
// Flushes written data to the disk; false on an I/O error.
bool DVA_SyncFile(DVA_HANDLE h);
// Size of an open file, or -1.
std::int64_t DVA_FileSize(DVA_HANDLE h);

// A read-only shared mapping of a whole archive file, taken when the archive
// opens. Reads through it are a memory copy instead of a system call; writes
// still go through pwrite and show in the mapping at once (one page cache).
// Streams hold it shared, so it lives as long as the last stream over it.
class DVA_Mapping {
 public:
  // The file as it is now; null when it is empty or cannot be mapped (the
  // caller then reads with pread).
  static std::shared_ptr<const DVA_Mapping> Map(DVA_HANDLE h);
  ~DVA_Mapping();
  DVA_Mapping(const DVA_Mapping&) = delete;
  DVA_Mapping& operator=(const DVA_Mapping&) = delete;
  const BYTE* Data() const { return m_pData; }
  std::uint64_t Size() const { return m_nSize; }

 private:
  DVA_Mapping(const BYTE* data, std::uint64_t size) : m_pData(data), m_nSize(size) {}
  const BYTE* m_pData;
  std::uint64_t m_nSize;
};

// Called after every write call that reached an archive file (null: none).
// Crash tests count writes with it to stop a process at a chosen write.
using DVA_WRITEHOOK = void (*)();
void DVA_SetWriteHook(DVA_WRITEHOOK hook);

// Stream origins of Seek.
enum { DVA_SEEK_SET = 1, DVA_SEEK_CUR = 2, DVA_SEEK_END = 3 };

class CDVA_Stream {
 public:
  // size 0 makes a growing stream of size 0.
  CDVA_Stream(DVA_HANDLE handle, DWORD base, DWORD size);
  // A window of exactly size bytes, also when size is 0 (a file's image).
  CDVA_Stream(DVA_HANDLE handle, DWORD base, DWORD size, bool fixedWindow);
  virtual ~CDVA_Stream();  // never closes the handle

  // Reads n bytes at the position and advances it by n; returns the position.
  // A fixed-size stream never reads past its end: the bytes it cannot give are
  // zero in dst.
  DWORD Read(void* dst, int n);
  // The same, returning how many bytes were really read (0 at the end); the
  // position advances by that count.
  int ReadSome(void* dst, DWORD n);
  // Writes n bytes at the position (a fixed-size stream only inside its
  // window); a growing stream's size becomes at least the new position.
  DWORD Write(const void* src, unsigned n);
  DWORD Seek(unsigned offset, int origin);
  // Reads bytes up to and including the NUL, storing at most size - 1 of
  // them and a NUL; returns the number of bytes consumed.
  int ReadString(char* dst, int size);
  DWORD WriteString(const char* text);

  DWORD GetPosition() const { return m_dwPosition; }
  DWORD GetSize() const { return m_dwSize; }
  DWORD GetBase() const { return m_dwBase; }
  DVA_HANDLE GetHandle() const { return m_hFile; }
  void SetSize(DWORD size) { m_dwSize = size; }
  // Reads that lie inside the mapping are served from it.
  void SetMapping(std::shared_ptr<const DVA_Mapping> map) { m_pMap = std::move(map); }
  const std::shared_ptr<const DVA_Mapping>& GetMapping() const { return m_pMap; }
  // Sticky: set when a read or write hit an I/O error or a short read.
  bool HasFailed() const { return m_bFailed; }
  void ClearFailed() { m_bFailed = false; }

 private:
  DVA_HANDLE m_hFile;
  DWORD m_dwBase;
  DWORD m_dwSize;
  std::int64_t m_nFixedSize;  // -1 for a growing stream
  DWORD m_dwPosition = 0;
  bool m_bFailed = false;
  std::shared_ptr<const DVA_Mapping> m_pMap;
};

// Copies count bytes from src (at sourcePosition) to dst's position in pieces
// of the buffer's size. False when a piece could not be read or written.
bool CopyStreamData(CDVA_Stream* dst, CDVA_Stream* src, unsigned sourcePosition, unsigned count, void* buffer,
                    unsigned bufferSize);
