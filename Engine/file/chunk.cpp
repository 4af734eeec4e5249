/*
 * Reads and writes nested chunks, each working on its own copy of the parent's file object. In
 * read mode a constructor fixes where the data starts and ends and lowers the copied read limit to
 * that end, which is what stops plain reads there. FindChunk steps over child headers and builds a
 * new chunk on a match. A chunk that does not match or fit is still constructed, so IsChunkValid
 * has to be asked before its data is used.
 */
#include "Engine/file/chunk.h"

namespace {
constexpr DWORD kChunkHeaderSize = 12;  // id, check word, data size
}  // namespace

CChunk::CChunk(const char* name, int mode) : FileService(mode, name, 0) {
  m_dwDataStart = 0;
  m_dwDataEnd = GetSize();
  m_dwReadEnd = m_dwDataEnd;
  m_bChunkValid = IsValid() == 0;
}

CChunk::CChunk(FileService* parent, DWORD size) : FileService(*parent) {
  m_pParent = parent;
  m_dwDataStart = GetPosition();
  // Summed in 64 bits, so a huge size cannot wrap round and appear to fit.
  std::uint64_t end = std::uint64_t(m_dwDataStart) + size;
  DWORD limit = m_dwReadEnd;  // the parent's end, copied with the file object
  m_bChunkValid = IsValid() == 0 && end <= limit;
  m_dwDataEnd = end <= limit ? static_cast<DWORD>(end) : limit;
  m_dwReadEnd = m_dwDataEnd;
}

CChunk::CChunk(FileService* parent, int write, DWORD id, DWORD checkWord) : FileService(*parent) {
  m_pParent = parent;
  m_bWriteMode = write;
  if (write) {
    // The size is 0 for now, because it is known only when the chunk is destroyed.
    DWORD header[3] = {id, checkWord, 0};
    WriteFile(header, sizeof header);
    m_dwDataStart = GetPosition();
    m_dwDataEnd = m_dwDataStart;
    m_bChunkValid = IsValid() == 0;
    return;
  }
  ReadHeader(parent, id, checkWord);
}

void CChunk::ReadHeader(FileService*, DWORD id, DWORD checkWord) {
  DWORD limit = m_dwReadEnd;  // the parent's end, copied with the file object
  DWORD header[3] = {0, 0, 0};
  DWORD got = 0;
  // The position is compared with the limit before the subtraction, which would wrap if the
  // position were past it. The chunk then becomes an empty range at the current position.
  if (IsValid() != 0 || GetPosition() >= limit || limit - GetPosition() < kChunkHeaderSize) {
    m_dwDataStart = m_dwDataEnd = GetPosition();
    m_dwReadEnd = m_dwDataEnd;
    return;
  }
  FileService::ReadFile(header, sizeof header, &got);
  m_dwDataStart = GetPosition();
  std::uint64_t end = std::uint64_t(m_dwDataStart) + header[2];
  bool fits = got == sizeof header && end <= limit;
  // Data starting at 112 with a size of 50 ends at 162; if the parent ends at 150, the end is cut
  // to 150 and the chunk is invalid.
  m_dwDataEnd = fits ? static_cast<DWORD>(end) : limit;
  m_bChunkValid = fits && header[0] == id && header[1] == checkWord;
  if (!m_bChunkValid) FileService::SetFilePointer(static_cast<int>(m_dwDataEnd), 0);  // skip the data
  m_dwReadEnd = m_dwDataEnd;
}

CChunk::CChunk(CChunk& other) : FileService(other) {
  m_dwDataStart = other.m_dwDataStart;
  m_dwDataEnd = other.m_dwDataEnd;
  m_bWriteMode = other.m_bWriteMode;
  m_pParent = other.m_pParent;
  m_bChunkValid = other.m_bChunkValid;
}

CChunk::~CChunk() {
  if (IsValid() != 0) return;
  if (m_bWriteMode) {
    DWORD pos = GetPosition();
    DWORD size = pos - m_dwDataStart;
    // The size is the last 4 bytes of the header, right before the data. With data from 112 and
    // the position at 150, 38 is written at 108, and the position then returns to 150.
    FileService::SetFilePointer(static_cast<int>(m_dwDataStart - 4), 0);
    WriteFile(&size, 4);
    FileService::SetFilePointer(static_cast<int>(pos), 0);
  } else {
    FileService::SetFilePointer(static_cast<int>(m_dwDataEnd), 0);
  }
}

int CChunk::SetFilePointer(DWORD offset, int origin) {
  if (origin == 0) {
    // The offset is unsigned, so a negative value passed in becomes a large one and lands on the
    // data end.
    std::uint64_t to = std::uint64_t(m_dwDataStart) + offset;
    if (to > m_dwDataEnd) to = m_dwDataEnd;
    FileService::SetFilePointer(static_cast<int>(to), 0);
  } else {
    FileService::SetFilePointer(static_cast<int>(offset), origin);
  }
  return static_cast<int>(GetPosition() - m_dwDataStart);
}

CChunk* CChunk::FindChunk(DWORD id) {
  if (m_bWriteMode || IsValid() != 0) return nullptr;
  // A failed search puts the position back here, so it does not use up the children it passed.
  DWORD remembered = GetPosition();
  auto giveUp = [&]() -> CChunk* {
    FileService::SetFilePointer(static_cast<int>(remembered), 0);
    return nullptr;
  };
  DWORD childId = 0;
  for (;;) {
    DWORD pos = GetPosition();
    // Fewer bytes left than a header holds is the end of the children: a
    // cut header would otherwise come back as the same empty child for ever.
    if (pos >= m_dwDataEnd || m_dwDataEnd - pos < kChunkHeaderSize) return giveUp();
    DWORD got = 0;
    FileService::ReadFile(&childId, 4, &got);
    if (got != 4) return giveUp();
    // Ids ascend, so the first one not below the wanted id settles the search.
    if (childId >= id) break;
    DWORD rest[2] = {0, 0};
    FileService::ReadFile(rest, sizeof rest, &got);
    if (got != sizeof rest) return giveUp();
    std::uint64_t next = std::uint64_t(GetPosition()) + rest[1];
    if (next >= m_dwDataEnd) return giveUp();
    FileService::SetFilePointer(static_cast<int>(next), 0);
  }
  // Back to the child's header.
  FileService::SetFilePointer(-4, 1);
  if (childId > id) return nullptr;  // a later search for a greater id goes on from here
  // The constructor reads the header again from its start, and the child is valid only with a
  // check word of 0.
  CChunk* child = new CChunk(this, 0, id, 0);
  // Moves this chunk past the child, so the next search starts at the following sibling.
  FileService::SetFilePointer(static_cast<int>(child->m_dwDataEnd), 0);
  return child;
}
