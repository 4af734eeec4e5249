// The sound device: one output with a fixed number of static slots (a sound
// loaded whole into one buffer, played by a main source and its duplicates,
// which share the buffer, so several instances sound at once) and stream
// slots (music read piece by piece into a 3-second ring of 16 segments that
// the streaming thread refills as it plays). Slots are numbered from 0.
// Volumes are hundredths of a decibel (-10000 to 0), pans -10000 (left) to
// 10000 (right).
//
// Threads: the streaming thread only refills stream slots; each stream slot
// has a short lock that the thread holds while it refills the slot and the
// main thread holds while it loads, starts, stops or releases the slot.
#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Engine/sound/wavedata.h"
#include "platform/graphics/d3dtypes.h"
#include "platform/sound/audio.h"

class CEAXSound {
 public:
  // A static slot's sources: the main one and its duplicates.
  using Buffer = plat::AudioSource;

  static constexpr int kStreamSegments = 16;

  explicit CEAXSound(HWND window);
  ~CEAXSound();
  CEAXSound(const CEAXSound&) = delete;
  CEAXSound& operator=(const CEAXSound&) = delete;

  // Opens the output. 1, or 0 when there is none: a message box "No Sound
  // Driver" (no device) or "Sound Driver Error" (captioned "DirectSound
  // Error"), and the device stays unavailable (everything else then does
  // nothing). With eax, the listener environment goes through the effects
  // extension; without it, a log line says it is not available.
  int Create(bool eax, bool threeD);
  // Ends the streaming thread (the quit message), then releases every slot
  // and the output.
  void Destroy();
  bool IsAvailable() const { return m_bAvailable; }
  bool IsEAX() const { return m_bEAX; }
  bool Is3D() const { return m_b3D; }
  // The output itself (the movie player plays its sound there); null when
  // there is none.
  plat::AudioDevice* GetOutput() { return m_bAvailable ? m_pDevice.get() : nullptr; }

  void CreateStaticSlots(WORD count);
  // Also starts the streaming thread (once the device is available).
  void CreateStreamSlots(WORD count);
  WORD GetStaticSlotCount() const { return static_cast<WORD>(m_Static.size()); }
  WORD GetStreamSlotCount() const { return static_cast<WORD>(m_Streams.size()); }

  // ---- static slots ----
  void LoadStaticSound(WORD slot, const char* file, BYTE duplicates);
  void PlayStaticSound(WORD slot, int loop);
  void StopStaticSound(WORD slot, int rewind);
  void ReleaseStaticSlot(WORD slot);
  void SetStaticVolume(WORD slot, long volume);
  void SetStaticPan(WORD slot, long pan);
  // Null when the slot holds no sound.
  Buffer* GetStaticBuffer(WORD slot);
  WORD GetStaticDuplicateCount(WORD slot) const;
  Buffer* GetStaticDuplicate(WORD slot, WORD index);
  static bool IsBufferPlaying(const Buffer* buffer) { return buffer && buffer->IsPlaying(); }
  // The wave file the slot was last loaded from (its duration without a device).
  const CWaveData* GetStaticWave(WORD slot) const;

  // ---- stream slots ----
  void LoadStreamSound(WORD slot, const char* file, int loop);
  void PlayStreamSound(WORD slot, int loop);
  void StopStreamSound(WORD slot);
  void ReleaseStreamSlot(WORD slot);
  void SetStreamVolume(WORD slot, long volume);
  void SetStreamPan(WORD slot, long pan);
  // Playing: started and not yet ended or stopped.
  bool IsStreamPlaying(WORD slot);
  // Bytes written into the slot's ring since it started playing, beyond the
  // first fill (what the refills have read); 0 for no such slot.
  DWORD GetStreamBytesRefilled(WORD slot);
  bool HasStreamBuffer(WORD slot);
  // The stream's place on the top view (y ahead, as Set3DPositionY).
  void SetStream3DPositionX(WORD slot, float x);
  void SetStream3DPositionY(WORD slot, float y);

  // ---- 3D and environment ----
  // The sound manager places its sounds on a 2D top view around the
  // listener: x to the right, y ahead. That plane is the listener's
  // horizontal plane, so y goes into the device's forward axis (z), never
  // its height: a sound ahead is heard ahead, not overhead, and a sound
  // ahead and to one side reaches both ears.
  static void Set3DPositionX(Buffer* buffer, float x);
  static void Set3DPositionY(Buffer* buffer, float y);
  // The listener environment (0 to 25); false where it cannot be set.
  bool SetEAXEnvironment(DWORD environment);

  // One refill pass over every stream slot, as the streaming thread runs it
  // (tests call it directly to drive a stream deterministically).
  void RefillStreams();

 private:
  struct StaticSlot {
    std::unique_ptr<Buffer> main;
    std::vector<std::unique_ptr<Buffer>> duplicates;
    CWaveData wave;
  };
  struct StreamSlot {
    std::mutex lock;
    int loop = 0;
    std::unique_ptr<plat::AudioStream> stream;
    CWaveData wave;
    DWORD bufferSize = 0;
    DWORD segmentSize = 0;
    DWORD writeOffset = 0;
    DWORD bytesPlayed = 0;
    bool end = false;
    bool playing = false;
    long volume = 0;
    long pan = 0;
    float position[3] = {0, 0, 0};
  };

  StaticSlot* Static(WORD slot) { return slot < m_Static.size() ? m_Static[slot].get() : nullptr; }
  StreamSlot* Stream(WORD slot) { return slot < m_Streams.size() ? m_Streams[slot].get() : nullptr; }
  void ReleaseStatic(StaticSlot& s);
  void StopStreamLocked(StreamSlot& s);
  void WriteStreamData(StreamSlot& s, BYTE* dst, DWORD size);
  void RefillStream(StreamSlot& s);
  void StreamThreadProc();
  void StopThread();
  // The device's error box, then the quit message to the calling thread (the
  // streaming thread ends; on the main thread the game ends).
  void ReportError(long code, const char* call, int line);

  bool m_bEAX = false;
  bool m_b3D = false;
  HWND m_hWnd = nullptr;
  long m_hr = 0;
  bool m_bAvailable = false;
  bool m_bStreamsCreated = false;
  std::unique_ptr<plat::AudioDevice> m_pDevice;
  std::vector<std::unique_ptr<StaticSlot>> m_Static;
  std::vector<std::unique_ptr<StreamSlot>> m_Streams;

  std::thread m_Thread;
  std::thread::id m_ThreadId;
  std::mutex m_QuitLock;  // guards m_bQuit only
  std::condition_variable m_Wake;
  bool m_bQuit = false;
};
