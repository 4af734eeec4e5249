/*
 * Puts one file interface over an archive stream opened by name (mode 0), a window onto one member
 * of a parent package (other modes), and a shared object that passes calls on to its source. The
 * constructors choose the form, and reads, seeks and writes test m_bShared first and the mode
 * after it. m_dwReadEnd can stop reads before the file's real end, which is how a chunk confines
 * them. m_GlobalDVA must be set before a file is opened by name. The text functions at the end
 * handle scrambled strings whose terminator is scrambled too.
 */
#include "Engine/file/fileservice.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "Engine/archive/dvamanager.h"
#include "Engine/file/textscramble.h"

// Joined directly to the front of a name, so it has to bring its own trailing separator.
char FileService::sFS_GlobalFilePath[256] = "";
CDVA_Manager* FileService::m_GlobalDVA = nullptr;

FileService::FileService(int mode, const char* name, int noOpen) : m_nMode(mode) { OpenFile(name, noOpen); }

FileService::FileService(const char* name, int noOpen) : m_nMode(0) { OpenFile(name, noOpen); }

FileService::FileService(FileService& other) {
  // Follows the share links first, so that the copy is made from the object that holds the stream.
  FileService& src = *other.Real();
  SetName(src.m_pName);
  m_nMode = src.m_nMode;
  m_bValid = src.m_bValid;
  m_dwSize = src.m_dwSize;
  m_dwWindowStart = src.m_dwWindowStart;
  m_dwWindowPos = src.m_dwWindowPos;
  // Taken from the object passed in, not from the real one, because a shared object carries its
  // own read limit.
  m_dwReadEnd = other.m_dwReadEnd;
  if (src.m_pStream) {
    // The copy needs a separate stream object, since each file that is not shared deletes its
    // stream in the destructor.
    m_pStream = new CDVA_Stream(src.m_pStream->GetHandle(), src.m_pStream->GetBase(), src.m_pStream->GetSize(), true);
    m_pStream->Seek(src.m_pStream->GetPosition(), DVA_SEEK_SET);
  }
}

// Holds no stream, only a pointer to the source, so the source must outlive this object.
FileService::FileService(FileService* source) {
  m_bShared = 1;
  m_pSource = source;
  m_nMode = source ? source->m_nMode : 0;
  m_dwReadEnd = source ? source->m_dwReadEnd : 0;
  SetName(source ? source->m_pName : nullptr);
}

FileService::FileService(FileService* parent, const char* name) {
  if (!parent) {
    m_nMode = 0;
    OpenFile(name, 0);
    return;
  }
  m_nMode = 1;
  SetName(name);
  FileService* real = parent->Real();
  // From here on a plain return means the member was not opened; m_bValid is set only after a
  // match.
  if (parent->IsValid() != 0 || !real->m_pStream || !name) return;
  // The member directory at the start of the parent.
  parent->SetFilePointer(0, 0);
  // The directory is a 2-byte count, then for each member a zero-terminated name, a 4-byte size
  // and a 4-byte offset. Searching it moves the parent's position.
  WORD count = 0;
  DWORD got = 0;
  parent->ReadFile(&count, 2, &got);
  if (got != 2) return;
  for (WORD i = 0; i < count; ++i) {
    char member[256];
    if (parent->ReadString(member, 0, sizeof member) == 0) return;
    DWORD sizeAndOffset[2];
    parent->ReadFile(sizeAndOffset, 8, &got);
    if (got != 8) return;
    if (strcasecmp(member, name) != 0) continue;
    // The offset counts from the start of the parent's window; the 64-bit sum cannot wrap before
    // the range check.
    std::uint64_t start = std::uint64_t(real->m_dwWindowStart) + sizeAndOffset[1];
    if (start + sizeAndOffset[0] > real->m_pStream->GetSize()) return;  // the member lies outside its package
    m_pStream = new CDVA_Stream(real->m_pStream->GetHandle(), real->m_pStream->GetBase(), real->m_pStream->GetSize(), true);
    m_dwSize = sizeAndOffset[0];
    m_dwWindowStart = static_cast<DWORD>(start);
    m_dwWindowPos = m_dwWindowStart;
    m_dwReadEnd = m_dwSize;
    m_bValid = 1;
    return;
  }
}

FileService::~FileService() {
  if (!m_bShared) delete m_pStream;
  delete[] m_pName;
}

void FileService::SetName(const char* name) {
  delete[] m_pName;
  m_pName = nullptr;
  if (!name) return;
  std::size_t n = std::strlen(name);
  m_pName = new char[n + 1];
  std::memcpy(m_pName, name, n + 1);
}

void FileService::OpenFile(const char* name, int noOpen) {
  SetName(name);
  // A mode other than 0, or noOpen, only records the name.
  if (m_nMode != 0 || noOpen || !name || !m_GlobalDVA) return;
  std::string path = std::string(sFS_GlobalFilePath) + name;
  m_pStream = m_GlobalDVA->OpenFileStream(path.c_str());
  if (!m_pStream) return;
  m_bValid = 1;
  m_dwSize = m_pStream->GetSize();
  m_dwReadEnd = m_dwSize;
}

FileService* FileService::Real() {
  FileService* f = this;
  // The hop limit ends the walk if shared objects point at each other in a circle; the result is
  // then still shared, and IsValid reports it as invalid.
  for (int hops = 0; f->m_bShared && f->m_pSource && hops < 64; ++hops) f = f->m_pSource;
  return f;
}

const FileService* FileService::Real() const { return const_cast<FileService*>(this)->Real(); }

// Answers 0 for a usable file and -1 otherwise, so callers compare with 0 instead of testing for
// true.
int FileService::IsValid() const {
  const FileService* f = Real();
  return f->m_bShared || !f->m_bValid ? -1 : 0;
}

DWORD FileService::GetSize() const { return Real()->m_dwSize; }

DWORD FileService::GetPosition() const {
  const FileService* f = Real();
  if (f->m_nMode != 0) return f->m_dwWindowPos - f->m_dwWindowStart;
  return f->m_pStream ? f->m_pStream->GetPosition() : 0;
}

// Reads up to the lower of the read limit and the size, and fills the rest of the buffer with
// zeros. At position 90 of 100, a request for 16 bytes reads 10 and clears 6.
int FileService::ReadArchive(void* buffer, DWORD count) {
  DWORD pos = m_pStream->GetPosition();
  DWORD end = m_dwReadEnd < m_dwSize ? m_dwReadEnd : m_dwSize;
  DWORD n = pos >= end ? 0 : (count < end - pos ? count : end - pos);
  int got = n ? m_pStream->ReadSome(buffer, n) : 0;
  if (got < 0) got = 0;
  if (static_cast<DWORD>(got) < count) std::memset(static_cast<char*>(buffer) + got, 0, count - got);
  return got;
}

int FileService::ReadWindow(void* buffer, DWORD count) {
  DWORD end = m_dwWindowStart + (m_dwReadEnd < m_dwSize ? m_dwReadEnd : m_dwSize);
  DWORD n = m_dwWindowPos >= end ? 0 : (count < end - m_dwWindowPos ? count : end - m_dwWindowPos);
  int got = 0;
  if (n) {
    // The window keeps its own position and seeks before each read, so it does not depend on where
    // the stream was left. The position then advances only by the bytes really read.
    m_pStream->Seek(m_dwWindowPos, DVA_SEEK_SET);
    got = m_pStream->ReadSome(buffer, n);
    if (got < 0) got = 0;
  }
  if (static_cast<DWORD>(got) < count) std::memset(static_cast<char*>(buffer) + got, 0, count - got);
  m_dwWindowPos += static_cast<DWORD>(got);
  return got;
}

int FileService::ReadFile(void* buffer, DWORD count, DWORD* read) {
  if (m_bShared) {
    if (!m_pSource) {
      if (read) *read = 0;
      return -1;
    }
    return m_pSource->ReadFile(buffer, count, read);
  }
  // This form serves mode 0 only; a window gets -1 and a count of 0.
  if (!m_bValid || m_nMode != 0 || !m_pStream || !buffer) {
    if (read) *read = 0;
    return -1;
  }
  int got = ReadArchive(buffer, count);
  if (read) *read = static_cast<DWORD>(got);
  return 1;
}

int FileService::ReadFile(void* buffer, DWORD count) { return ReadFile(buffer, count, nullptr, nullptr); }

// Answers -1 for an unusable file, 0 for a window with nothing left, and 1 otherwise. The count is
// cleared first so that early returns report 0.
int FileService::ReadFile(void* buffer, DWORD count, DWORD* read, OVERLAPPED* overlapped) {
  if (read) *read = 0;
  if (m_bShared) return m_pSource ? m_pSource->ReadFile(buffer, count, read, overlapped) : -1;
  if (!m_bValid || !m_pStream || !buffer) return -1;
  int got;
  if (m_nMode != 0) {
    if (m_dwWindowPos >= m_dwWindowStart + m_dwSize) return 0;
    got = ReadWindow(buffer, count);
    // The read limit may lie before the window's size, so the check above does not catch every
    // end.
    if (count > 0 && got == 0) return 0;
  } else {
    // An archive file answers 1 also with nothing left; the count read
    // (0 there) says how much was read.
    got = ReadArchive(buffer, count);
  }
  if (read) *read = static_cast<DWORD>(got);
  return 1;
}

int FileService::SetFilePointer(int offset, int origin) {
  if (m_bShared) return m_pSource ? m_pSource->SetFilePointer(offset, origin) : -1;
  if (!m_bValid || !m_pStream) return -1;
  std::int64_t from;
  if (m_nMode != 0) {
    std::int64_t cur = std::int64_t(m_dwWindowPos) - m_dwWindowStart;
    // Origin 0 counts from the start, 1 from the current position, and other values from the end.
    from = origin == 0 ? 0 : origin == 1 ? cur : m_dwSize;
    std::int64_t to = from + offset;
    // A window may be positioned past its end, where reads find nothing; only a target before its
    // start or beyond 32 bits is refused, leaving the position as it was.
    if (to < 0 || to > 0xFFFFFFFFll - m_dwWindowStart) return -1;
    m_dwWindowPos = static_cast<DWORD>(m_dwWindowStart + to);
    return static_cast<int>(to);
  }
  from = origin == 0 ? 0 : origin == 1 ? std::int64_t(m_pStream->GetPosition()) : m_dwSize;
  std::int64_t to = from + offset;
  // The upper limit keeps the result within the int that is returned.
  if (to < 0 || to > 0x7FFFFFFF) return -1;
  m_pStream->Seek(static_cast<DWORD>(to), DVA_SEEK_SET);
  return static_cast<int>(to);
}

int FileService::SetFilePointer(int offset, long* high, int origin) {
  if (high) *high = 0;
  return SetFilePointer(offset, origin);
}

int FileService::WriteFile(const void* buffer, DWORD count) {
  if (m_bShared) return m_pSource ? m_pSource->WriteFile(buffer, count) : -1;
  if (!m_bValid || !m_pStream || !buffer) return -1;
  if (m_nMode != 0) return 1;
  DWORD pos = m_pStream->GetPosition();
  // A write cannot make the file grow: at position 96 of 100, only 4 of 12 bytes go out.
  DWORD n = pos >= m_dwSize ? 0 : (count < m_dwSize - pos ? count : m_dwSize - pos);
  if (n) m_pStream->Write(buffer, n);
  return 1;
}

int FileService::WriteFile(const void* buffer, DWORD count, DWORD* written, OVERLAPPED*) {
  int r = WriteFile(buffer, count);
  if (written) *written = r == 1 ? count : 0;
  return r;
}

// The result counts the terminating zero, so an empty string gives 1 and can be told from 0, the
// end of the file.
int FileService::ReadString(char* dst, int scrambled, int size) {
  if (m_bShared) return m_pSource ? m_pSource->ReadString(dst, scrambled, size) : 0;
  if (!dst || size <= 0) return 0;
  int stored = 0;
  for (;;) {
    BYTE b;
    DWORD got = 0;
    ReadFile(&b, 1, &got);
    if (got != 1) break;
    // Has to come before the zero test, because the terminator is stored scrambled.
    if (scrambled) b = UnscrambleTextByte(b);
    if (b == 0) {
      dst[stored] = '\0';
      return stored + 1;
    }
    // A text too long for dst is cut, but its remaining bytes are still read so that the next
    // string starts in the right place.
    if (stored < size - 1) dst[stored++] = static_cast<char>(b);
  }
  // The file ended inside the text.
  dst[stored] = '\0';
  return stored ? stored + 1 : 0;
}

int FileService::WriteText(const char* format, ...) {
  char text[DATA_TEXT_LINE_MAX] = "";
  if (format) {
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
  }
  // The length must be taken before scrambling, which changes the terminator as well.
  int len = static_cast<int>(std::strlen(text));
  for (int i = 0; i <= len; ++i) text[i] = static_cast<char>(ScrambleTextByte(static_cast<BYTE>(text[i])));
  WriteFile(text, static_cast<DWORD>(len + 1));
  return len;
}

// The caller frees the line with delete[]; null means the file had no more text.
char* ReadLine(FileService* file) {
  char line[DATA_TEXT_LINE_MAX];
  int n = ReadLine(file, line);
  if (n == 0) return nullptr;
  char* out = new char[n];
  std::memcpy(out, line, static_cast<std::size_t>(n));
  return out;
}

int ReadLine(FileService* file, char* dst) {
  if (!file || !dst) return 0;
  return file->ReadString(dst, 1, DATA_TEXT_LINE_MAX);
}

// Returns the bytes consumed from source, terminator included, so a caller can step to the next
// line even when dst received a cut text.
int ReadLine(const char* source, DWORD available, char* dst) {
  if (!dst) return 0;
  if (!source) available = 0;
  int stored = 0;
  DWORD used = 0;
  while (used < available) {
    BYTE b = UnscrambleTextByte(static_cast<BYTE>(source[used++]));
    if (b == 0) break;
    if (stored < DATA_TEXT_LINE_MAX - 1) dst[stored++] = static_cast<char>(b);
  }
  dst[stored] = '\0';
  return static_cast<int>(used);
}

// The length of source is unknown here, so at most DATA_TEXT_LINE_MAX bytes are examined.
int ReadLine(char* source, char* dst) { return ReadLine(source, DATA_TEXT_LINE_MAX, dst); }
