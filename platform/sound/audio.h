// The sound output over OpenAL Soft: one device with its listener, sources
// that play one shared buffer each (a static sound and its duplicates share
// one buffer), and streams (a source fed by a queue of segment buffers that
// the caller refills). Volumes are in hundredths of a decibel (-10000 to 0)
// and pans in the units of the game's sound code (-10000 left to 10000
// right); positions are in the game's left-handed axes (x right, y up,
// z forward) and are turned into OpenAL's right-handed ones here.
//
// Every object must be destroyed before the device it was made on. All calls
// are safe from two threads at once (OpenAL serialises them on its context);
// a stream's Refill and the main thread's calls on the same stream must not
// overlap, which the caller ensures.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace plat {

// Linear PCM as the sound files carry it.
struct PcmFormat {
  int channels = 0;       // 1 or 2
  int bitsPerSample = 0;  // 8 (unsigned) or 16 (signed)
  int samplesPerSecond = 0;
  int BlockAlign() const { return channels * bitsPerSample / 8; }
  bool Valid() const;
};

// Gain factor of a volume in hundredths of a decibel (clamped to -10000..0).
float GainOfVolume(long hundredthsOfDb);

class AudioBuffer;
class AudioSource;
class AudioStream;

class AudioDevice {
 public:
  // Opens the default output device (ALSOFT_DRIVERS chooses the backend) and
  // makes its context current. Null with a reason in *error when none opens;
  // *noDevice then tells whether there was no output at all (rather than
  // one that failed).
  static std::unique_ptr<AudioDevice> Open(std::string* error, bool* noDevice = nullptr);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // The listener sits at the origin facing +z; the game moves its sounds
  // relative to it. Distance attenuation: inverse distance, reference 1.
  // Whether the device can set a listener environment (reverb through the
  // effects extension). When it can, EnableEnvironment makes the effect slot
  // that sources made afterwards feed.
  bool HasEnvironment() const { return m_efx; }
  bool EnableEnvironment();
  // One of the 26 classic environment presets (0 generic .. 25 psychotic);
  // false when the device has none or the number is out of range.
  bool SetEnvironment(unsigned environment);

  // A buffer holding the whole of `size` bytes of PCM data; null when the
  // format is not playable or OpenAL refuses it.
  std::shared_ptr<AudioBuffer> CreateBuffer(const PcmFormat& format, const void* data, std::size_t size);
  // A source; positional sources (threeD) are attenuated and panned by their
  // position, others by their pan only. Null when OpenAL has no more sources.
  std::unique_ptr<AudioSource> CreateSource(bool threeD);
  // A stream of `count` buffers of `segmentBytes` each.
  std::unique_ptr<AudioStream> CreateStream(const PcmFormat& format, std::size_t segmentBytes, int count, bool threeD);

  const std::string& Name() const { return m_name; }

 private:
  AudioDevice() = default;
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  bool m_efx = false;
  std::string m_name;
  friend class AudioSource;
  friend class AudioStream;
  unsigned EffectSlot() const;
};

// One OpenAL buffer; shared by the sources that play it.
class AudioBuffer {
 public:
  ~AudioBuffer();
  AudioBuffer(const AudioBuffer&) = delete;
  AudioBuffer& operator=(const AudioBuffer&) = delete;
  unsigned Id() const { return m_id; }
  std::size_t Size() const { return m_size; }

 private:
  friend class AudioDevice;
  AudioBuffer(unsigned id, std::size_t size) : m_id(id), m_size(size) {}
  unsigned m_id;
  std::size_t m_size;
};

class AudioSource {
 public:
  ~AudioSource();
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  // Binds the buffer (the source keeps it alive); stops the source first.
  void SetBuffer(std::shared_ptr<AudioBuffer> buffer);
  bool HasBuffer() const { return m_buffer != nullptr; }
  // Starts (or restarts from where it stopped) playing; false without a buffer.
  bool Play(bool loop);
  void Stop();
  // Back to the start of the buffer (a playing source keeps playing from there).
  void Rewind();
  bool IsPlaying() const;
  void SetVolume(long hundredthsOfDb);
  void SetPan(long pan);
  void SetPosition(float x, float y, float z);
  void GetPosition(float* x, float* y, float* z) const;
  float Volume() const { return m_gain; }

 private:
  friend class AudioDevice;
  AudioSource(unsigned id, bool threeD) : m_id(id), m_threeD(threeD) {}
  unsigned m_id;
  bool m_threeD;
  float m_gain = 1.0f;
  std::shared_ptr<AudioBuffer> m_buffer;
};

// A ring of segment buffers on one source. The owner fills every segment
// and starts it; afterwards each finished segment is handed back to be
// refilled and queued again (Refill), so the source keeps playing.
class AudioStream {
 public:
  ~AudioStream();
  AudioStream(const AudioStream&) = delete;
  AudioStream& operator=(const AudioStream&) = delete;

  std::size_t SegmentBytes() const { return m_segment; }
  int SegmentCount() const { return static_cast<int>(m_buffers.size()); }
  // Stops, unqueues everything and queues every segment again from `fill`,
  // which writes SegmentBytes() bytes into its argument; then plays.
  template <typename Fill>
  bool Start(Fill fill) {
    std::vector<unsigned char> segment(m_segment);
    if (!BeginRestart()) return false;
    for (std::size_t i = 0; i < m_buffers.size(); ++i) {
      fill(segment.data());
      if (!QueueSegment(m_buffers[i], segment.data())) return false;
    }
    return Resume();
  }
  // Segments finished since the last call, each already taken off the queue
  // and ready to be written again with QueueSegment (ids in *ready).
  int TakeFinished(std::vector<unsigned>* ready);
  bool QueueSegment(unsigned bufferId, const void* data);
  // Plays again after an underrun (the source ran dry and stopped).
  bool Resume();
  void Stop();
  // Playing in OpenAL's sense: false once every queued segment has played.
  bool IsPlaying() const;
  void SetVolume(long hundredthsOfDb);
  void SetPan(long pan);
  void SetPosition(float x, float y, float z);
  void GetPosition(float* x, float* y, float* z) const;

 private:
  friend class AudioDevice;
  AudioStream() = default;
  bool BeginRestart();
  unsigned m_source = 0;
  bool m_threeD = false;
  int m_alFormat = 0;
  int m_rate = 0;
  std::size_t m_segment = 0;
  std::vector<unsigned> m_buffers;
};

}  // namespace plat
