// The sound files of the sound and music archives: ".wav" (RIFF WAVE with a
// 16-byte PCM "fmt " chunk first) and ".yav" (format block, data size,
// samples). CWaveData opens one file, checks its header and reads its samples
// in pieces; ParseWaveHeader is the same check over any byte source.
#pragma once
#include <cstddef>
#include <memory>

#include "platform/system/types.h"

class CDVA_Manager;
class CDVA_Stream;

#pragma pack(push, 1)
// The Windows PCM format block, as the files store it (18 bytes).
struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};
#pragma pack(pop)
constexpr WORD WAVE_FORMAT_PCM = 1;

// Sequential bytes of a sound file.
class CWaveSource {
 public:
  virtual ~CWaveSource() = default;
  // Reads up to n bytes; how many were read (0 at the end).
  virtual unsigned Read(void* dst, unsigned n) = 0;
  // Bytes from the current place to the end.
  virtual unsigned Remaining() const = 0;
  // Skips n bytes; false when fewer are left.
  virtual bool Skip(unsigned n) = 0;
  // Bytes from the start of the file to the current place, and back there.
  virtual unsigned Position() const = 0;
  virtual bool SeekTo(unsigned position) = 0;
};

// A file's format and the extent of its samples. The header is refused
// (false) unless it is PCM of 1 or 2 channels, 8 or 16 bits, 1000 to 192000
// samples per second with consistent block align and byte rate; a data size
// beyond the file's end is cut to what the file holds, rounded down to whole
// blocks; no whole block of data is refused too.
struct WaveHeader {
  WAVEFORMATEX format{};
  DWORD dataSize = 0;
};
enum class WaveKind { Wav, Yav, Other };
// The kind by the file name's extension (compared case-insensitively).
WaveKind WaveKindOfName(const char* name);
// Reads the header from the start of src, leaving src at the first sample.
bool ParseWaveHeader(WaveKind kind, CWaveSource& src, WaveHeader* out);

class CWaveData {
 public:
  CWaveData() = default;
  ~CWaveData() { Close(); }
  CWaveData(const CWaveData&) = delete;
  CWaveData& operator=(const CWaveData&) = delete;

  // The two archives files are read from: a file whose last folder is
  // "bgm/" comes from the music archive, every other one from the sound
  // archive. The sound front-end sets them before the first Open.
  static void SetArchives(CDVA_Manager* sound, CDVA_Manager* music);
  static CDVA_Manager* ArchiveOf(const char* file);

  // Opens a file of its archive and reads its header. A file the archive
  // does not hold, or a damaged header, writes a log line and gives false
  // (the file stays closed). Another extension opens without a format
  // (false as well: nothing can be played from it).
  bool Open(const char* file);
  // The same over bytes already at hand (tests, the fuzzer); the source is
  // owned from here on.
  bool Open(std::unique_ptr<CWaveSource> source, const char* name);
  void Close();
  bool IsOpen() const { return m_pSource != nullptr; }
  // Bytes left = data size, back to the first sample.
  bool Rewind();
  // Reads at most n bytes (at most what is left, which it lowers) into dst;
  // *read = bytes read. n = 0 reads the whole data without counting.
  bool Read(unsigned n, void* dst, unsigned* read);

  const WAVEFORMATEX* GetFormat() const { return IsOpen() ? &m_Format : nullptr; }
  DWORD GetSize() const { return m_dwSize; }
  DWORD GetDuration() const { return m_dwDuration; }
  DWORD GetBytesLeft() const { return m_dwLeft; }

 private:
  WAVEFORMATEX m_Format{};
  DWORD m_dwSize = 0;
  DWORD m_dwDuration = 0;
  std::unique_ptr<CWaveSource> m_pSource;
  DWORD m_dwLeft = 0;
  DWORD m_dwDataStart = 0;  // bytes from the start of the file
};

// A byte source over memory (not owned; it must outlive the source).
class CMemoryWaveSource : public CWaveSource {
 public:
  CMemoryWaveSource(const void* data, std::size_t size) : m_p(static_cast<const BYTE*>(data)), m_n(size) {}
  unsigned Read(void* dst, unsigned n) override;
  unsigned Remaining() const override { return static_cast<unsigned>(m_n - m_pos); }
  bool Skip(unsigned n) override;
  unsigned Position() const override { return static_cast<unsigned>(m_pos); }
  bool SeekTo(unsigned position) override;

 private:
  const BYTE* m_p;
  std::size_t m_n;
  std::size_t m_pos = 0;
};
