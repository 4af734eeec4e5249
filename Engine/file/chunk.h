// Chunk files: a chunk is a 12-byte header (id, check word, data size) and
// its data, which may hold child chunks back to back in ascending id order.
// A whole file is the data of a root chunk without a header. A chunk read
// never leaves its data, and a child never reaches past its parent's end.
#pragma once
#include "Engine/file/fileservice.h"

class CChunk : public FileService {
 public:
  // The whole file as the root chunk (read mode).
  CChunk(const char* name, int mode);
  // A chunk without a header: size bytes at the parent's position.
  CChunk(FileService* parent, DWORD size);
  // At the parent's position. Write mode writes the header (the size is
  // filled in by the destructor); read mode reads it and is valid when id and
  // check word match and the data fits inside the parent.
  CChunk(FileService* parent, int write, DWORD id, DWORD checkWord);
  CChunk(CChunk& other);
  ~CChunk() override;

  // The child of that id from the current position on (see the search in the
  // source); a new chunk the caller deletes, or null.
  CChunk* FindChunk(DWORD id);
  // origin 0 counts from the data start and stays inside the data; 1 and 2 as
  // the file's. Returns the position minus the data start.
  int SetFilePointer(DWORD offset, int origin);

  bool IsChunkValid() const { return m_bChunkValid != 0; }
  DWORD GetDataStart() const { return m_dwDataStart; }
  DWORD GetDataEnd() const { return m_dwDataEnd; }

 private:
  void ReadHeader(FileService* parent, DWORD id, DWORD checkWord);

  DWORD m_dwDataStart = 0;
  DWORD m_dwDataEnd = 0;
  int m_bWriteMode = 0;
  FileService* m_pParent = nullptr;
  int m_bChunkValid = 0;
};
