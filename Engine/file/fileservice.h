// The engine's file class: a named file of the one global archive, under one
// global path prefix ("data/" in the game), or a window on a member of a
// package file. Reads never run past the end of the file (or window, or
// chunk): a read there is short and says so, and the missing bytes are zero.
#pragma once
#include "platform/system/types.h"

class CDVA_Manager;
class CDVA_Stream;
struct OVERLAPPED;  // accepted for the calling convention, never used

class FileService {
 public:
  FileService(int mode, const char* name, int noOpen = 0);
  explicit FileService(const char* name, int noOpen = 0);
  // A new object on the same file with a stream of its own, at the other's
  // position.
  FileService(FileService& other);
  // A shared copy: every read, write, seek and string read goes to source.
  explicit FileService(FileService* source);
  // With a null parent the archive file of that name; else a window on the
  // member of that name of the package file parent.
  FileService(FileService* parent, const char* name);
  virtual ~FileService();
  FileService& operator=(const FileService&) = delete;

  // 0 when usable, -1 when not.
  int IsValid() const;
  // -1 when invalid. An archive file answers 1, also at its end (read then
  // says 0); a window answers 0 when nothing of it is left, else 1. The
  // three-argument form reads archive files only (-1 for a window).
  virtual int ReadFile(void* buffer, DWORD count, DWORD* read, OVERLAPPED* overlapped);
  virtual int ReadFile(void* buffer, DWORD count);
  virtual int ReadFile(void* buffer, DWORD count, DWORD* read);
  // origin 0 from the start, 1 from the position, 2 from the end (of the file
  // or window); returns the new position, -1 when invalid or before the start.
  int SetFilePointer(int offset, int origin);
  int SetFilePointer(int offset, long* high, int origin);
  // Writes into the file's image (which never grows); a window writes nothing.
  int WriteFile(const void* buffer, DWORD count);
  int WriteFile(const void* buffer, DWORD count, DWORD* written, OVERLAPPED* overlapped);
  // Reads one NUL-terminated text (unscrambling each byte when scrambled is
  // set), storing at most size bytes with the NUL; a longer text is cut and
  // the rest of it skipped. Returns the number of bytes stored, the NUL
  // included; 0 when the first read yields no byte.
  int ReadString(char* dst, int scrambled, int size = 256);
  // Formats into 256 bytes, writes them scrambled with their NUL; returns the
  // text length.
  int WriteText(const char* format, ...) __attribute__((format(printf, 2, 3)));

  DWORD GetSize() const;
  DWORD GetPosition() const;
  const char* GetName() const { return m_pName ? m_pName : ""; }

  static char sFS_GlobalFilePath[256];
  static CDVA_Manager* m_GlobalDVA;

 protected:
  // Reads stop here (the file's size; a chunk sets its data end).
  DWORD m_dwReadEnd = 0;
  FileService* Real();
  const FileService* Real() const;

 private:
  void OpenFile(const char* name, int noOpen);
  void SetName(const char* name);
  int ReadArchive(void* buffer, DWORD count);  // bytes read, clamped
  int ReadWindow(void* buffer, DWORD count);

  DWORD m_dwWindowStart = 0;
  DWORD m_dwWindowPos = 0;
  int m_nMode = 0;
  int m_bValid = 0;
  CDVA_Stream* m_pStream = nullptr;  // owned unless shared
  int m_bShared = 0;
  FileService* m_pSource = nullptr;
  DWORD m_dwSize = 0;
  char* m_pName = nullptr;
};

// Text lines of the data files (scrambled, NUL-terminated, at most 256 bytes
// with the NUL).
// A new buffer (delete[]) sized to the line with its NUL; null at the end.
char* ReadLine(FileService* file);
// Into dst (256 bytes); the length with the NUL, 0 at the end.
int ReadLine(FileService* file, char* dst);
// From memory: the bytes consumed. Without a size this form cannot tell
// where source ends, so it reads at most 256 bytes: the rest of a longer
// line is where the next call starts. Data from files goes through the
// sized form below, which skips that rest as the file form does.
int ReadLine(char* source, char* dst);
// From memory of known size: never reads past source + available.
int ReadLine(const char* source, DWORD available, char* dst);

// Names (without directory) of the archive files that match the global
// prefix followed by pattern (an exact name or "*.*"), in the archive's child
// order: a new char*[n] of new char[] strings. Returns n.
int FindFiles(char* pattern, char*** names);
// Ascending without letter case, in place.
void SortFileNames(char** names, int count);
// The text from the last separator (itself included) to before the last '.';
// returns the length copied + 1.
int ExtractFileName(char* path, char* dst);
