/*
 * Turns a file of an archive, or bytes already in memory, into a checked PCM format and a bounded
 * run of samples. Opening by name picks the archive from the path, wraps the file in a byte source
 * and passes it to the header parser, which leaves the source at the first sample. That place is
 * remembered, so Rewind and whole reads can return to it, while reads in pieces count down the
 * bytes left. The two archive pointers are shared by all CWaveData objects, so SetArchives has to
 * run before a file is opened by name.
 */
#include "Engine/sound/wavedata.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Engine/archive/dvamanager.h"
#include "Engine/archive/dvastream.h"
#include "Engine/log/tolvlog.h"

namespace {

CDVA_Manager* g_soundArchive = nullptr;
CDVA_Manager* g_musicArchive = nullptr;

// Little-endian. The top byte is widened to DWORD first because a BYTE promotes to int, where a
// value from 0x80 up shifted by 24 would reach the sign bit.
DWORD U32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24); }

// A file of an archive read through its own copy of the archive's file
// handle, so the file stays readable even when the archive is closed while
// music still streams from it.
class CArchiveWaveSource : public CWaveSource {
 public:
  static std::unique_ptr<CArchiveWaveSource> Open(CDVA_Manager* archive, const char* path) {
    if (!archive || !archive->IsOpen()) return nullptr;
    std::unique_ptr<CDVA_Stream> s(archive->OpenFileStream(path));
    if (!s) return nullptr;
    // The stream s and its handle may go away after this; the duplicate keeps the file open for as
    // long as this source lives.
    int fd = ::dup(s->GetHandle());
    if (fd < 0) return nullptr;
    std::unique_ptr<CArchiveWaveSource> out(new CArchiveWaveSource);
    out->m_fd = fd;
    out->m_stream = std::make_unique<CDVA_Stream>(fd, s->GetBase(), s->GetSize(), true);
    return out;
  }
  ~CArchiveWaveSource() override {
    // The stream goes before its handle is closed; left to member destruction, it would outlive
    // the handle.
    m_stream.reset();
    if (m_fd >= 0) ::close(m_fd);
  }
  unsigned Read(void* dst, unsigned n) override {
    int got = m_stream->ReadSome(dst, n);
    // A failed read becomes 0 bytes, which CWaveData::Read then treats as the end of the data.
    return got > 0 ? static_cast<unsigned>(got) : 0;
  }
  unsigned Remaining() const override {
    // The comparison keeps the unsigned subtraction from wrapping to a huge count.
    return m_stream->GetPosition() >= m_stream->GetSize() ? 0 : m_stream->GetSize() - m_stream->GetPosition();
  }
  bool Skip(unsigned n) override {
    if (n > Remaining()) return false;
    m_stream->Seek(n, DVA_SEEK_CUR);
    return true;
  }
  unsigned Position() const override { return m_stream->GetPosition(); }
  bool SeekTo(unsigned position) override {
    if (position > m_stream->GetSize()) return false;
    m_stream->Seek(position, DVA_SEEK_SET);
    return true;
  }

 private:
  CArchiveWaveSource() = default;
  int m_fd = -1;
  std::unique_ptr<CDVA_Stream> m_stream;
};

bool ReadExact(CWaveSource& src, void* dst, unsigned n) { return src.Read(dst, n) == n; }

// The later arithmetic relies on these checks: FinishHeader divides by the block align and Open by
// the byte rate, and neither can be zero once this passes. For example, 16-bit stereo at 22050
// samples needs a block align of 4 and a byte rate of 88200.
bool CheckFormat(const WAVEFORMATEX& f) {
  if (f.wFormatTag != WAVE_FORMAT_PCM) return false;
  if (f.nChannels != 1 && f.nChannels != 2) return false;
  if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) return false;
  if (f.nSamplesPerSec < 1000 || f.nSamplesPerSec > 192000) return false;
  if (f.nBlockAlign != f.nChannels * f.wBitsPerSample / 8) return false;
  return f.nAvgBytesPerSec == f.nSamplesPerSec * f.nBlockAlign;
}

// The data extent: cut to what the file holds, in whole blocks.
bool FinishHeader(CWaveSource& src, DWORD declared, WaveHeader* out) {
  DWORD size = std::min<DWORD>(declared, src.Remaining());
  // With a block align of 4, a declared size of 1002 and enough bytes in the file, 1000 remain; 3
  // bytes give 0 and are refused.
  size -= size % out->format.nBlockAlign;
  if (size == 0) return false;
  out->dataSize = size;
  return true;
}

bool ParseWav(CWaveSource& src, WaveHeader* out) {
  BYTE head[20];
  if (!ReadExact(src, head, sizeof head)) return false;
  if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVEfmt ", 8) != 0) return false;
  DWORD fmtSize = U32(head + 16);
  if (fmtSize < 16 || fmtSize > 1024) return false;
  BYTE fmt[16];
  if (!ReadExact(src, fmt, sizeof fmt)) return false;
  std::memcpy(&out->format, fmt, sizeof fmt);
  out->format.cbSize = 0;
  if (!CheckFormat(out->format)) return false;
  // A longer "fmt " chunk (with its extra-size field) is stepped over; chunks
  // are word aligned.
  if (!src.Skip(fmtSize - 16 + (fmtSize & 1))) return false;
  // Walks the chunks until "data" turns up. Each round consumes at least the 8-byte chunk head, so
  // a file without that chunk ends in a failed read.
  for (;;) {
    BYTE chunk[8];
    if (!ReadExact(src, chunk, sizeof chunk)) return false;
    DWORD size = U32(chunk + 4);
    if (std::memcmp(chunk, "data", 4) == 0) return FinishHeader(src, size, out);
    if (!src.Skip(size)) return false;
    // A chunk of 5 bytes takes up 6. The pad byte may be absent at the very end of the file, which
    // is not an error here.
    if ((size & 1) && src.Remaining() > 0) src.Skip(1);
  }
}

bool ParseYav(CWaveSource& src, WaveHeader* out) {
  BYTE size4[4];
  if (!ReadExact(src, size4, 4)) return false;
  DWORD fmtSize = U32(size4);
  if (fmtSize < 16 || fmtSize > 1024) return false;
  BYTE fmt[sizeof(WAVEFORMATEX)] = {};
  // A 16-byte block leaves the zeroed tail of fmt in place, while a 20-byte one is read for 18
  // bytes and the other 2 are skipped. Unlike in ParseWav, no pad byte follows an odd size.
  DWORD take = std::min<DWORD>(fmtSize, sizeof fmt);
  if (!ReadExact(src, fmt, take) || !src.Skip(fmtSize - take)) return false;
  std::memcpy(&out->format, fmt, sizeof fmt);
  out->format.cbSize = 0;
  if (!CheckFormat(out->format)) return false;
  if (!ReadExact(src, size4, 4)) return false;
  return FinishHeader(src, U32(size4), out);
}

}  // namespace

unsigned CMemoryWaveSource::Read(void* dst, unsigned n) {
  // m_pos never passes m_n, so the difference cannot wrap; a read at the end copies nothing and
  // returns 0.
  std::size_t take = std::min<std::size_t>(n, m_n - m_pos);
  if (take) std::memcpy(dst, m_p + m_pos, take);
  m_pos += take;
  return static_cast<unsigned>(take);
}

bool CMemoryWaveSource::Skip(unsigned n) {
  // Compared against the rest rather than as m_pos + n, which could overflow.
  if (n > m_n - m_pos) return false;
  m_pos += n;
  return true;
}

bool CMemoryWaveSource::SeekTo(unsigned position) {
  if (position > m_n) return false;
  m_pos = position;
  return true;
}

WaveKind WaveKindOfName(const char* name) {
  const char* dot = name ? std::strrchr(name, '.') : nullptr;
  if (!dot) return WaveKind::Other;
  if (strcasecmp(dot, ".wav") == 0) return WaveKind::Wav;
  if (strcasecmp(dot, ".yav") == 0) return WaveKind::Yav;
  return WaveKind::Other;
}

bool ParseWaveHeader(WaveKind kind, CWaveSource& src, WaveHeader* out) {
  *out = WaveHeader{};
  switch (kind) {
    case WaveKind::Wav:
      return ParseWav(src, out);
    case WaveKind::Yav:
      return ParseYav(src, out);
    default:
      return false;
  }
}

void CWaveData::SetArchives(CDVA_Manager* sound, CDVA_Manager* music) {
  g_soundArchive = sound;
  g_musicArchive = music;
}

CDVA_Manager* CWaveData::ArchiveOf(const char* file) {
  if (!file) return g_soundArchive;
  // The last folder of the path: the part between the last two separators.
  std::string path(file);
  std::replace(path.begin(), path.end(), '\\', '/');
  std::size_t last = path.rfind('/');
  // In "sound\bgm\town.wav" the last separator is at 9 and the one before at 5, so the folder
  // starts at 6, has 3 letters and selects the music archive. "bgm/x/a.wav" goes to the sound
  // archive, since its last folder is "x". Below 3 there is no room for the folder name.
  if (last != std::string::npos && last >= 3) {
    std::size_t prev = path.rfind('/', last - 1);
    std::size_t start = prev == std::string::npos ? 0 : prev + 1;
    if (last - start == 3 && strncasecmp(path.c_str() + start, "bgm", 3) == 0) return g_musicArchive;
  }
  return g_soundArchive;
}

bool CWaveData::Open(const char* file) {
  Close();
  std::unique_ptr<CArchiveWaveSource> src = CArchiveWaveSource::Open(ArchiveOf(file), file);
  if (!src) {
    TolvLog.WriteLog("Wave : cannot open '%s'\r\n", file ? file : "");
    return false;
  }
  return Open(std::move(src), file);
}

bool CWaveData::Open(std::unique_ptr<CWaveSource> source, const char* name) {
  Close();
  if (!source) return false;
  // Parsed into a local, so a refused header leaves the members in their closed state.
  WaveHeader h;
  if (!ParseWaveHeader(WaveKindOfName(name), *source, &h)) {
    TolvLog.WriteLog("Wave : '%s' is not a playable sound file\r\n", name ? name : "");
    return false;
  }
  m_Format = h.format;
  m_dwSize = h.dataSize;
  // Milliseconds: 88200 bytes at 44100 bytes per second give 2000. The product needs 64 bits, as
  // it passes 32 bits from about 4.3 million bytes on.
  m_dwDuration = static_cast<DWORD>(static_cast<std::uint64_t>(h.dataSize) * 1000 / h.format.nAvgBytesPerSec);
  // Must be taken before the source is moved into the member below.
  m_dwDataStart = source->Position();
  m_dwLeft = m_dwSize;
  m_pSource = std::move(source);
  return true;
}

void CWaveData::Close() {
  m_pSource.reset();
  m_Format = WAVEFORMATEX{};
  m_dwSize = m_dwDuration = m_dwLeft = m_dwDataStart = 0;
}

bool CWaveData::Rewind() {
  if (!m_pSource || !m_pSource->SeekTo(m_dwDataStart)) return false;
  m_dwLeft = m_dwSize;
  return true;
}

// Reaching the end is not a failure: the call still returns true, with *read at 0. False means no
// open file, no destination or, for n = 0, an incomplete read.
bool CWaveData::Read(unsigned n, void* dst, unsigned* read) {
  if (read) *read = 0;
  if (!m_pSource || !dst) return false;
  if (n == 0) {
    // The whole data from its start, not counted against what is left.
    unsigned pos = m_pSource->Position();
    if (!m_pSource->SeekTo(m_dwDataStart)) return false;
    // dst must have room for GetSize() bytes. The old place is restored afterwards, so a whole
    // read does not disturb reading in pieces.
    unsigned got = m_pSource->Read(dst, m_dwSize);
    m_pSource->SeekTo(pos);
    if (got < m_dwSize) std::memset(static_cast<BYTE*>(dst) + got, 0, m_dwSize - got);
    if (read) *read = got;
    return got == m_dwSize;
  }
  unsigned want = std::min<unsigned>(n, m_dwLeft);
  unsigned got = want ? m_pSource->Read(dst, want) : 0;
  // A file that ends early (a read error) counts as ended here.
  m_dwLeft = got < want ? 0 : m_dwLeft - got;
  if (read) *read = got;
  return true;
}
