/*
 * Plays sound from two kinds of slot: static slots hold a whole file in one buffer, while stream
 * slots are fed piece by piece from their wave file by a background thread. Create opens the
 * device and drops earlier slots, so it comes first; then slots are made, loaded and played. The
 * thread wakes about every kStreamPoll, and RefillStreams tops up the playing streams. A lock in
 * each stream slot guards it between the thread and callers; static slots have none, since the
 * thread does not touch them.
 */
#include "Engine/sound/eaxsound.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "Engine/log/tolvlog.h"
#include "platform/window/msgbox.h"
#include "platform/window/winmsg.h"

namespace {

// How often the streaming thread looks for finished segments: well under a
// segment's length (3/16 s), so the ring never runs dry.
constexpr auto kStreamPoll = std::chrono::milliseconds(15);

plat::PcmFormat PcmOf(const WAVEFORMATEX& f) {
  plat::PcmFormat p;
  p.channels = f.nChannels;
  p.bitsPerSample = f.wBitsPerSample;
  p.samplesPerSecond = static_cast<int>(f.nSamplesPerSec);
  return p;
}

}  // namespace

CEAXSound::CEAXSound(HWND window) : m_hWnd(window) {}

CEAXSound::~CEAXSound() { Destroy(); }

// Blocks in the message box, so the caller should hold no slot lock; PlayStreamSound leaves its
// locked scope before calling.
void CEAXSound::ReportError(long code, const char* call, int line) {
  m_hr = code;
  char text[512];
  // The box names the error after the text; the output layer has no error
  // codes of its own, so every reported failure is an unknown one.
  std::snprintf(text, sizeof text, "Error %ld\n%s\nFile:%s\nLine:%d\n\"%s\"", code, call, "Engine\\sound\\EAXSound",
                line, "UnknownError");
  TolvLog.WriteLog("EAXSound : %s\r\n", call);
  plat::MessageBoxA(text, "EAXSound", plat::MB_OK);
  // The quit message goes to the calling thread: on the streaming thread it
  // ends that thread, on the main thread the game.
  if (std::this_thread::get_id() == m_ThreadId) {
    std::lock_guard<std::mutex> g(m_QuitLock);
    m_bQuit = true;
  } else {
    plat::PostQuitMessage(0);
  }
}

// Starts afresh each time: Destroy removes slots and thread, so slots have to be made again
// afterwards. Returns 0 without a device; the object can still be called but stays silent, because
// loading makes no sources then.
int CEAXSound::Create(bool eax, bool threeD) {
  Destroy();
  m_b3D = threeD;
  m_bEAX = false;
  std::string why;
  bool noDevice = false;
  m_pDevice = plat::AudioDevice::Open(&why, &noDevice);
  if (!m_pDevice) {
    TolvLog.WriteLog("Sound : %s, the game runs silent\r\n", why.c_str());
    plat::MessageBoxA(noDevice ? "No Sound Driver" : "Sound Driver Error", "DirectSound Error", plat::MB_OK);
    m_bAvailable = false;
    return 0;
  }
  m_bAvailable = true;
  if (eax) {
    m_bEAX = m_pDevice->EnableEnvironment();
    if (!m_bEAX) TolvLog.WriteLog("Sound : no listener environment (effects extension) on this device\r\n");
  }
  TolvLog.WriteLog("Sound : device '%s'%s\r\n", m_pDevice->Name().c_str(), m_bEAX ? " with environments" : "");
  return 1;
}

// The flag is set under the lock, so the thread cannot miss it between its check and its wait. The
// caller must not hold a stream slot's lock: the thread may be waiting for it, and join would
// never return.
void CEAXSound::StopThread() {
  if (!m_Thread.joinable()) return;
  {
    std::lock_guard<std::mutex> g(m_QuitLock);
    m_bQuit = true;
  }
  m_Wake.notify_all();
  m_Thread.join();
  m_ThreadId = std::thread::id();
}

// The thread goes first because it walks m_Streams, and the device last because sources and
// streams were made from it.
void CEAXSound::Destroy() {
  StopThread();
  for (auto& s : m_Static) ReleaseStatic(*s);
  m_Static.clear();
  m_Streams.clear();
  m_bStreamsCreated = false;
  m_pDevice.reset();
  m_bAvailable = false;
}

void CEAXSound::CreateStaticSlots(WORD count) {
  for (auto& s : m_Static) ReleaseStatic(*s);
  m_Static.clear();
  for (WORD i = 0; i < count; ++i) m_Static.push_back(std::make_unique<StaticSlot>());
}

void CEAXSound::CreateStreamSlots(WORD count) {
  // RefillStreams walks the vector without a lock on the vector itself, so the thread has to be
  // gone before the slots are replaced.
  StopThread();
  m_Streams.clear();
  // Slots sit behind pointers because a std::mutex cannot be moved when the vector grows.
  for (WORD i = 0; i < count; ++i) m_Streams.push_back(std::make_unique<StreamSlot>());
  m_bStreamsCreated = true;
  // Without a device the thread would return at once: it is not started.
  if (!m_bAvailable || count == 0) return;
  {
    std::lock_guard<std::mutex> g(m_QuitLock);
    // Cleared before the thread starts; a flag left from StopThread would end it at its first
    // wait.
    m_bQuit = false;
  }
  m_Thread = std::thread(&CEAXSound::StreamThreadProc, this);
  m_ThreadId = m_Thread.get_id();
}

// ---- static slots ---------------------------------------------------------

void CEAXSound::ReleaseStatic(StaticSlot& s) {
  // The sources go but the wave object stays, so GetStaticWave still has it.
  s.duplicates.clear();
  s.main.reset();
}

// Reads the whole file and shares one buffer between the main source and its copies, so 3
// duplicates allow 4 overlapping plays. The wave is opened even without a device. With a device, a
// file that will not open leaves the slot empty, since the old sound is released first.
void CEAXSound::LoadStaticSound(WORD slot, const char* file, BYTE duplicates) {
  StaticSlot* s = Static(slot);
  if (!s) return;
  s->wave.Close();
  bool opened = s->wave.Open(file);
  if (!m_bAvailable) return;
  ReleaseStatic(*s);
  if (!opened) return;
  std::vector<BYTE> data(s->wave.GetSize());
  unsigned got = 0;
  s->wave.Read(0, data.data(), &got);
  auto buffer = m_pDevice->CreateBuffer(PcmOf(*s->wave.GetFormat()), data.data(), data.size());
  if (!buffer) return;  // the slot stays empty
  s->main = m_pDevice->CreateSource(m_b3D);
  if (!s->main) return;
  s->main->SetBuffer(buffer);
  for (BYTE i = 0; i < duplicates; ++i) {
    std::unique_ptr<Buffer> copy = m_pDevice->CreateSource(m_b3D);
    if (!copy) break;  // a copy that cannot be made is left out
    copy->SetBuffer(buffer);
    s->duplicates.push_back(std::move(copy));
  }
}

// Uses the main source if it is idle, otherwise the first idle copy; when none is free the request
// is dropped and no playing sound is cut off.
void CEAXSound::PlayStaticSound(WORD slot, int loop) {
  StaticSlot* s = Static(slot);
  if (!s || !s->main) return;
  if (s->main->IsPlaying()) {
    for (auto& d : s->duplicates)
      if (!d->IsPlaying()) {
        d->Play(loop != 0);
        return;
      }
    return;  // every copy sounds already
  }
  s->main->Play(loop != 0);
}

void CEAXSound::StopStaticSound(WORD slot, int rewind) {
  StaticSlot* s = Static(slot);
  if (!s || !s->main) return;
  s->main->Stop();
  if (rewind) s->main->Rewind();
  for (auto& d : s->duplicates) {
    d->Stop();
    if (rewind) d->Rewind();
  }
}

void CEAXSound::ReleaseStaticSlot(WORD slot) {
  if (StaticSlot* s = Static(slot)) ReleaseStatic(*s);
}

// The volume is not stored in the slot, so sources made by a later load do not get it.
void CEAXSound::SetStaticVolume(WORD slot, long volume) {
  StaticSlot* s = Static(slot);
  if (!s || !s->main) return;
  s->main->SetVolume(volume);
  for (auto& d : s->duplicates) d->SetVolume(volume);
}

void CEAXSound::SetStaticPan(WORD slot, long pan) {
  StaticSlot* s = Static(slot);
  if (!s || !s->main || m_b3D) return;
  s->main->SetPan(pan);
  for (auto& d : s->duplicates) d->SetPan(pan);
}

// The slot keeps ownership: the pointer ends with the next load, release or rebuilding of the
// slots.
CEAXSound::Buffer* CEAXSound::GetStaticBuffer(WORD slot) {
  StaticSlot* s = Static(slot);
  return s ? s->main.get() : nullptr;
}

WORD CEAXSound::GetStaticDuplicateCount(WORD slot) const {
  return slot < m_Static.size() ? static_cast<WORD>(m_Static[slot]->duplicates.size()) : 0;
}

CEAXSound::Buffer* CEAXSound::GetStaticDuplicate(WORD slot, WORD index) {
  StaticSlot* s = Static(slot);
  return s && index < s->duplicates.size() ? s->duplicates[index].get() : nullptr;
}

const CWaveData* CEAXSound::GetStaticWave(WORD slot) const {
  return slot < m_Static.size() ? &m_Static[slot]->wave : nullptr;
}

// ---- stream slots -----------------------------------------------------------

void CEAXSound::LoadStreamSound(WORD slot, const char* file, int loop) {
  StreamSlot* s = Stream(slot);
  if (!s) return;
  std::lock_guard<std::mutex> g(s->lock);
  s->loop = loop;
  if (s->stream) s->stream->Stop();
  s->playing = false;
  bool opened = s->wave.Open(file);
  s->stream.reset();
  s->bufferSize = s->segmentSize = s->writeOffset = s->bytesPlayed = 0;
  s->end = false;
  if (!opened || !m_bAvailable) return;
  const WAVEFORMATEX& f = *s->wave.GetFormat();
  // Three sixteenths of a second per segment, in whole blocks; 16 segments.
  DWORD segment = f.nBlockAlign * f.nSamplesPerSec * 3 / 16;
  // Keeps a segment from ending inside a block: 44100 Hz 16-bit stereo gives 176400 * 3 / 16 =
  // 33075 bytes, trimmed to 33072 for its 4-byte blocks.
  segment -= segment % f.nBlockAlign;
  s->segmentSize = segment;
  s->bufferSize = segment * kStreamSegments;
  s->stream = m_pDevice->CreateStream(PcmOf(f), segment, kStreamSegments, m_b3D);
  // The position is kept in the slot across loads and given to the new stream here; volume and pan
  // follow in PlayStreamSound.
  if (s->stream && m_b3D) s->stream->SetPosition(s->position[0], s->position[1], s->position[2]);
}

void CEAXSound::WriteStreamData(StreamSlot& s, BYTE* dst, DWORD size) {
  // 8-bit PCM is unsigned with its middle at 0x80; 16-bit PCM is signed, so its silence is 0.
  BYTE silence = s.wave.GetFormat() && s.wave.GetFormat()->wBitsPerSample == 8 ? 0x80 : 0;
  DWORD filled = 0;
  bool emptyPass = false;
  while (filled < size && !s.end) {
    unsigned got = 0;
    s.wave.Read(size - filled, dst + filled, &got);
    filled += got;
    if (filled >= size) break;
    // The data ran out: a looping stream starts it again, any other ends.
    // A file that gives nothing even from its start ends as well.
    if (!s.loop || (got == 0 && emptyPass) || !s.wave.Rewind()) {
      s.end = true;
      break;
    }
    // One empty read is normal when the last segment ended exactly with the data. Two in a row,
    // the second straight after a rewind, mean there is nothing to play; without this test the
    // loop would never finish.
    emptyPass = got == 0;
  }
  if (filled < size) std::memset(dst + filled, silence, size - filled);
}

void CEAXSound::PlayStreamSound(WORD slot, int loop) {
  StreamSlot* s = Stream(slot);
  if (!s || !m_bAvailable) return;
  bool noBuffer = false;
  {
    std::lock_guard<std::mutex> g(s->lock);
    if (!s->stream && !s->wave.IsOpen()) {
      // A damaged or missing file was refused at load (with its log line):
      // the slot stays silent.
      return;
    }
    if (!s->stream) {
      noBuffer = true;
    } else {
      // Each play starts from the beginning, and its loop value replaces the one given at load.
      s->loop = loop;
      s->end = false;
      s->writeOffset = s->bytesPlayed = 0;
      s->wave.Rewind();
      // The callback supplies segments from the wave; bytesPlayed does not count them here, since
      // RefillStream adds a segment once it has finished.
      bool ok = s->stream->Start([&](unsigned char* seg) { WriteStreamData(*s, seg, s->segmentSize); });
      s->stream->SetVolume(s->volume);
      if (!m_b3D) s->stream->SetPan(s->pan);
      s->playing = ok;
    }
  }
  if (noBuffer) {
    ReportError(-1, "Stream Buffer is NULL!", __LINE__);
    return;
  }
  m_Wake.notify_all();
}

// The caller holds s.lock; taking it again here would deadlock, as std::mutex is not recursive.
void CEAXSound::StopStreamLocked(StreamSlot& s) {
  if (s.stream) s.stream->Stop();
  s.playing = false;
  s.writeOffset = s.bytesPlayed = 0;
  s.end = false;
}

void CEAXSound::StopStreamSound(WORD slot) {
  StreamSlot* s = Stream(slot);
  if (!s) return;
  {
    // The lock ends with this scope because the loop below locks each slot, this one included.
    std::lock_guard<std::mutex> g(s->lock);
    if (s->stream) s->stream->Stop();
    s->playing = false;
  }
  // Every stream's counters start again (a stopped stream is loaded again
  // before it plays).
  for (auto& other : m_Streams) {
    std::lock_guard<std::mutex> g(other->lock);
    other->writeOffset = other->bytesPlayed = 0;
    other->end = false;
  }
}

void CEAXSound::ReleaseStreamSlot(WORD slot) {
  StreamSlot* s = Stream(slot);
  if (!s) return;
  std::lock_guard<std::mutex> g(s->lock);
  StopStreamLocked(*s);
  s->stream.reset();
  s->wave.Close();
}

void CEAXSound::SetStreamVolume(WORD slot, long volume) {
  StreamSlot* s = Stream(slot);
  if (!s) return;
  std::lock_guard<std::mutex> g(s->lock);
  s->volume = volume;
  if (s->stream) s->stream->SetVolume(volume);
}

void CEAXSound::SetStreamPan(WORD slot, long pan) {
  StreamSlot* s = Stream(slot);
  if (!s || m_b3D) return;
  std::lock_guard<std::mutex> g(s->lock);
  s->pan = pan;
  if (s->stream) s->stream->SetPan(pan);
}

bool CEAXSound::IsStreamPlaying(WORD slot) {
  StreamSlot* s = Stream(slot);
  if (!s) return false;
  std::lock_guard<std::mutex> g(s->lock);
  return s->playing;
}

DWORD CEAXSound::GetStreamBytesRefilled(WORD slot) {
  StreamSlot* s = Stream(slot);
  if (!s) return 0;
  std::lock_guard<std::mutex> g(s->lock);
  return s->bytesPlayed;
}

bool CEAXSound::HasStreamBuffer(WORD slot) {
  StreamSlot* s = Stream(slot);
  if (!s) return false;
  std::lock_guard<std::mutex> g(s->lock);
  return s->stream != nullptr;
}

void CEAXSound::SetStream3DPositionX(WORD slot, float x) {
  StreamSlot* s = Stream(slot);
  if (!s) return;
  std::lock_guard<std::mutex> g(s->lock);
  s->position[0] = x;
  if (s->stream) s->stream->SetPosition(s->position[0], s->position[1], s->position[2]);
}

void CEAXSound::SetStream3DPositionY(WORD slot, float y) {
  StreamSlot* s = Stream(slot);
  if (!s) return;
  std::lock_guard<std::mutex> g(s->lock);
  // The y value goes to the third component; neither of the two stream setters changes the middle
  // one.
  s->position[2] = y;
  if (s->stream) s->stream->SetPosition(s->position[0], s->position[1], s->position[2]);
}

// ---- refill -------------------------------------------------------------------

void CEAXSound::RefillStream(StreamSlot& s) {
  if (!s.playing || !s.stream) return;
  std::vector<unsigned> ready;
  s.stream->TakeFinished(&ready);
  std::vector<BYTE> segment(s.segmentSize);
  for (unsigned id : ready) {
    WriteStreamData(s, segment.data(), s.segmentSize);
    s.stream->QueueSegment(id, segment.data());
    s.bytesPlayed += s.segmentSize;
    s.writeOffset = (s.writeOffset + s.segmentSize) % s.bufferSize;
  }
  // A stream that has reached its end stops once the whole sound has been
  // heard; the silence after it is not played out.
  if (s.end && s.bytesPlayed >= s.wave.GetSize()) {
    StopStreamLocked(s);
    return;
  }
  // Ran dry (the thread came late): go on from what is queued.
  if (!ready.empty() && !s.stream->IsPlaying()) s.stream->Resume();
}

void CEAXSound::RefillStreams() {
  for (auto& s : m_Streams) {
    std::lock_guard<std::mutex> g(s->lock);
    RefillStream(*s);
  }
}

void CEAXSound::StreamThreadProc() {
  for (;;) {
    {
      std::unique_lock<std::mutex> g(m_QuitLock);
      // The wait lets go of m_QuitLock, and the scope drops it before the refill, so StopThread is
      // not held up by a refill when it sets the flag.
      if (m_Wake.wait_for(g, kStreamPoll, [this] { return m_bQuit; })) return;
    }
    RefillStreams();
  }
}

bool CEAXSound::SetEAXEnvironment(DWORD environment) {
  if (!m_bAvailable || !m_bEAX) return false;
  return m_pDevice->SetEnvironment(environment);
}

void CEAXSound::Set3DPositionX(Buffer* buffer, float x) {
  if (!buffer) return;
  float px, py, pz;
  // Reads the position first so that the other two components survive.
  buffer->GetPosition(&px, &py, &pz);
  buffer->SetPosition(x, py, pz);
}

void CEAXSound::Set3DPositionY(Buffer* buffer, float y) {
  if (!buffer) return;
  float px, py, pz;
  buffer->GetPosition(&px, &py, &pz);
  buffer->SetPosition(px, py, y);
}
