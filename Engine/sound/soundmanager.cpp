/*
 * Keeps a table of sound items indexed by play id and lends them the device's slots while they
 * play. PlaySoundA sends an item to PlayStatic or PlayStream, which reuses the slot the item owns
 * or takes the first silent one from its former owner. Ownership is stored both ways, slot to play
 * id and play id to slot, and both sides must change together. Slots count from 1 here, with 0 for
 * none, and from 0 in the device, hence the "slot - 1". Play ids up to m_wItemCount come from the
 * list and stay; higher ones are added and deleted at run time.
 */
#include "Engine/sound/soundmanager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/archive/dvamanager.h"
#include "Engine/log/tolvlog.h"
#include "Engine/sound/sound.h"
#include "Engine/sound/soundhost.h"
#include "Engine/sound/soundlist.h"
#include "platform/system/clock.h"
#include "platform/window/msgbox.h"

SoundManager::SoundManager(HWND window, char* listFile, int eax, int threeD, short staticSlots, short streamSlots)
    : m_hWnd(window) {
  DXUtil_Timer(TIMER_START);
  // These three weights matter only without 3D, where Position turns distance into volume and pan.
  m_nXFactor = 1;
  m_nYFactor = 7;
  m_nPanFactor = 3;
  Create(listFile, eax, threeD, staticSlots, streamSlots);
}

SoundManager::~SoundManager() {
  DXUtil_Timer(TIMER_STOP);
  // Must come before Destroy, as stopping still goes through the device's slots.
  StopAllSound();
  if (m_pDevice) m_pDevice->Destroy();
}

// Works in counter ticks and returns seconds. A nonzero m_llStopTime marks a stopped timer, and
// the queries then keep answering with that moment.
float SoundManager::DXUtil_Timer(TIMER_COMMAND command) {
  const double frequency = static_cast<double>(plat::QueryPerformanceFrequency());
  // A stopped timer reads the time it stopped at.
  std::int64_t time = m_llStopTime != 0 && command != TIMER_START && command != TIMER_GETABSOLUTETIME
                          ? m_llStopTime
                          : plat::QueryPerformanceCounter();
  switch (command) {
    case TIMER_GETELAPSEDTIME: {
      double elapsed = static_cast<double>(time - m_llLastElapsedTime) / frequency;
      // Each query restarts the interval, so the next one measures from here.
      m_llLastElapsedTime = time;
      return static_cast<float>(elapsed);
    }
    case TIMER_GETAPPTIME:
      return static_cast<float>(static_cast<double>(time - m_llBaseTime) / frequency);
    case TIMER_GETABSOLUTETIME:
      return static_cast<float>(static_cast<double>(time) / frequency);
    case TIMER_RESET:
      m_llBaseTime = m_llLastElapsedTime = time;
      m_llStopTime = 0;
      m_bTimerStopped = false;
      return 0.0f;
    case TIMER_START:
      // Moves the base by the length of the pause, so app time resumes where it stopped. With base
      // 0, stopped at 5 s and restarted at 8 s, the base becomes 3 s and app time is again 5 s.
      if (m_bTimerStopped) m_llBaseTime += time - m_llStopTime;
      m_llStopTime = 0;
      m_llLastElapsedTime = time;
      m_bTimerStopped = false;
      return 0.0f;
    case TIMER_STOP:
      // A second stop keeps the first stop time.
      if (!m_bTimerStopped) {
        m_llStopTime = m_llLastElapsedTime = time;
        m_bTimerStopped = true;
      }
      return 0.0f;
    case TIMER_ADVANCE:
      // Moves a stopped timer on by a tenth of a second.
      m_llStopTime += plat::QueryPerformanceFrequency() / 10;
      return 0.0f;
  }
  return -1.0f;
}

void SoundManager::Create(char* listFile, int eax, int threeD, short staticSlots, short streamSlots) {
  if (m_pDevice) m_pDevice->Destroy();
  // The object exists even when opening the output fails, so the other methods use m_pDevice
  // without a null test; m_bDevice tells whether there is an output.
  m_pDevice = std::make_unique<CEAXSound>(m_hWnd);
  m_bDevice = m_pDevice->Create(eax != 0, threeD != 0) != 0;
  // A negative count asks for the default, while 0 is kept and means no slots of that kind.
  m_wStaticSlots = static_cast<WORD>(staticSlots < 0 ? kDefaultStaticSlots : staticSlots);
  m_wStreamSlots = static_cast<WORD>(streamSlots < 0 ? kDefaultStreamSlots : streamSlots);
  m_pDevice->CreateStaticSlots(m_wStaticSlots);
  // The new device has nothing loaded, so ownership left from an earlier one must not survive.
  std::fill(std::begin(m_PlayIdToItem), std::end(m_PlayIdToItem), 0);
  std::fill(std::begin(m_InStatic), std::end(m_InStatic), 0);
  std::fill(std::begin(m_StaticSlotOf), std::end(m_StaticSlotOf), 0);
  std::fill(std::begin(m_InStream), std::end(m_InStream), 0);
  std::fill(std::begin(m_StreamSlotOf), std::end(m_StreamSlotOf), 0);
  // Owner tables are indexed by slot number from 1.
  m_StaticOwner = std::make_unique<WORD[]>(m_wStaticSlots + 1u);
  m_StreamOwner = std::make_unique<WORD[]>(m_wStreamSlots + 1u);
  m_pDevice->CreateStreamSlots(m_wStreamSlots);
  for (WORD i = 0; i < kMaxItems; ++i) ClearItem(i);
  m_wItemCount = m_wItemsInUse = 0;
  m_wCurrentStatic = m_wCurrentStream = 0;
  // Comes last because it fills the items and counts that were just cleared.
  if (listFile) LoadPlayList(listFile);
}

// Replaces the device and rebuilds the items from the list: ids made by AddPlayID are gone
// afterwards, and volumes return to the list's values.
void SoundManager::ReCreate(char* listFile, int eax, int threeD, short staticSlots, short streamSlots) {
  float now = DXUtil_Timer(TIMER_GETAPPTIME);
  // Ignores a call within half a second of the last accepted one; a negative m_fLastReCreate means
  // there was none yet.
  if (m_fLastReCreate >= 0.0f && now - m_fLastReCreate < 0.5f) return;
  m_fLastReCreate = now;
  StopAllSound();
  Create(listFile, eax, threeD, staticSlots, streamSlots);
}

// Zeroing the bytes also clears bInUse, which marks the entry free for AddPlayID. SOUND_ITEM must
// therefore stay plain data.
void SoundManager::ClearItem(WORD i) {
  std::memset(&m_Items[i], 0, sizeof m_Items[i]);
  m_PlayIdToItem[i] = 0;
}

bool SoundManager::FindInArchive(const char* file) {
  CDVA_Manager* archive = CWaveData::ArchiveOf(file);
  return archive && archive->IsOpen() && archive->FindFirst(file) != nullptr;
}

int SoundManager::LoadPlayList(char* file) {
  // Without an output the list is not read, so its sounds get no play ids.
  if (!m_bDevice) return 0;
  void* image = nullptr;
  unsigned long size = 0;
  CSoundHost* host = GetSoundHost();
  if (!file || !host || !host->GetFileImage(file, &image, &size)) {
    plat::MessageBoxA("Can't open soundlist file", "Error", plat::MB_OK);
    return 0;
  }
  std::vector<std::string> problems;
  std::vector<SoundListEntry> entries = ParseSoundList(static_cast<const char*>(image), size, &problems);
  // The block can go back already, since the entries hold their own copies of the file names.
  host->ReleaseFileImage(image);
  for (const std::string& p : problems) TolvLog.WriteLog("Sound list %s: %s (line skipped)\r\n", file, p.c_str());
  WORD id = 0;
  for (const SoundListEntry& e : entries) {
    // Raised before use, so play ids start at 1 and 0 stays free to mean none.
    ++id;
    SOUND_ITEM& it = m_Items[id];
    it.bInUse = 1;
    it.wPlayID = id;
    std::snprintf(it.szFileName, sizeof it.szFileName, "%s", e.file.c_str());
    it.bStatic = e.isStatic;
    it.nDuplicates = static_cast<BYTE>(e.duplicates);
    it.fMinimumGap = e.minimumGap;
    it.nEAXEnvironment = e.eaxEnvironment;
    it.bLoop = e.loop;
    it.nVolume = e.volume;
    it.nPan = e.pan;
    it.nX = it.nRelX = e.x;
    it.nY = it.nRelY = e.y;
    it.bStop = e.stop;
    m_PlayIdToItem[id] = id;
    // When two entries share a sound id, the later one wins; the earlier is then reachable only by
    // its play id.
    if (SoundIdTable) SoundIdTable[e.soundId] = id;
  }
  m_wItemCount = m_wItemsInUse = id;
  for (WORD i = 1; i <= m_wItemCount; ++i) {
    SOUND_ITEM& it = m_Items[i];
    // Looked up once here, so that playing a sound whose file is missing returns early instead of
    // trying to load it.
    it.bPresent = FindInArchive(it.szFileName) ? 1 : 0;
  }
  return 1;
}

// Returns the new play id, or 0 when the table is full. The search begins behind the list's items
// and takes the first free entry, so an id freed by DelPlayID can be handed out again.
WORD SoundManager::AddPlayID(char* file, int isStatic, int loop, int stop, BYTE duplicates, float minimumGap,
                             long eaxEnvironment, long volume, long pan, long x, long y) {
  if (m_wItemsInUse >= kMaxItems) return 0;
  for (WORD i = static_cast<WORD>(m_wItemCount + 1); i < kMaxItems; ++i) {
    if (m_Items[i].bInUse) continue;
    ClearItem(i);
    SOUND_ITEM& it = m_Items[i];
    it.bInUse = 1;
    it.wPlayID = i;
    std::snprintf(it.szFileName, sizeof it.szFileName, "%s", file ? file : "");
    it.bStatic = isStatic;
    it.bLoop = loop;
    it.bStop = stop;
    it.nDuplicates = duplicates;
    it.fMinimumGap = minimumGap;
    it.nEAXEnvironment = static_cast<int>(eaxEnvironment);
    it.nVolume = static_cast<int>(volume);
    it.nPan = static_cast<int>(pan);
    it.nX = static_cast<int>(x);
    it.nY = static_cast<int>(y);
    it.nRelX = static_cast<int>(x - m_nListenerX);
    it.nRelY = static_cast<int>(y - m_nListenerY);
    it.bPresent = FindInArchive(it.szFileName) ? 1 : 0;
    m_PlayIdToItem[i] = i;
    ++m_wItemsInUse;
    return i;
  }
  return 0;
}

void SoundManager::DelPlayID(WORD playId) {
  // The list's own items cannot be deleted, as SoundIdTable refers to them.
  if (playId <= m_wItemCount || !Valid(playId)) return;
  // Stops first, while the item is intact; clearing it first would leave its slot owned by an id
  // that no longer exists.
  StopSound(playId);
  ClearItem(playId);
  if (m_wItemsInUse) --m_wItemsInUse;
}

// ---- slot operations (slots from 1) ---------------------------------------

void SoundManager::LoadStaticSound(WORD slot, BYTE* file, BYTE duplicates) {
  // The slot must be at least 1 here, since 0 would wrap to 65535.
  m_pDevice->LoadStaticSound(static_cast<WORD>(slot - 1), reinterpret_cast<char*>(file), duplicates);
}

void SoundManager::LoadStreamSound(WORD slot, BYTE* file, int loop) {
  m_pDevice->LoadStreamSound(static_cast<WORD>(slot - 1), reinterpret_cast<char*>(file), loop);
}

void SoundManager::PlayStaticSound(WORD slot, int loop) {
  m_wCurrentStatic = slot;
  m_pDevice->PlayStaticSound(static_cast<WORD>(slot - 1), loop);
}

void SoundManager::PlayStreamSound(WORD slot, int loop) {
  m_wCurrentStream = slot;
  m_pDevice->PlayStreamSound(static_cast<WORD>(slot - 1), loop);
}

// Also ends the item's ownership of the slot. The device is not asked to free the sound, but the
// item's next play goes through slot search and loading again.
void SoundManager::StopStaticSound(WORD slot, int rewind) {
  if (slot == 0 || slot > m_wStaticSlots) return;
  m_pDevice->StopStaticSound(static_cast<WORD>(slot - 1), rewind);
  // The owner's flag is cleared while the slot still names it; after the next line the id would be
  // lost.
  if (WORD owner = m_StaticOwner[slot]) m_InStatic[owner] = 0;
  m_StaticOwner[slot] = 0;
}

// The stream counterpart of StopStaticSound: it stops the slot and drops both sides of the
// ownership.
void SoundManager::StopStreamSound(WORD slot) {
  if (slot == 0 || slot > m_wStreamSlots) return;
  m_pDevice->StopStreamSound(static_cast<WORD>(slot - 1));
  if (WORD owner = m_StreamOwner[slot]) m_InStream[owner] = 0;
  m_StreamOwner[slot] = 0;
}

WORD SoundManager::GetStaticSlotOf(WORD playId) const {
  // m_StaticSlotOf keeps its old value after a stop, so it counts only while the flag is set.
  return playId < kMaxItems && m_InStatic[playId] ? m_StaticSlotOf[playId] : 0;
}

WORD SoundManager::GetStreamSlotOf(WORD playId) const {
  return playId < kMaxItems && m_InStream[playId] ? m_StreamSlotOf[playId] : 0;
}

// ---- playing ----------------------------------------------------------------

void SoundManager::Position(SOUND_ITEM& item, CEAXSound::Buffer* buffer) {
  // With 3D the place goes straight to the source. Otherwise it becomes a volume and pan stored in
  // the item, which the caller passes to the device afterwards; the buffer is not used then, so
  // PlayStream may give null.
  if (m_pDevice->Is3D()) {
    CEAXSound::Set3DPositionX(buffer, static_cast<float>(item.nRelX));
    CEAXSound::Set3DPositionY(buffer, static_cast<float>(item.nRelY));
    return;
  }
  // With the starting weights, an item at x 10, y 20 gets 1000 - 140 - 10 = 850, which
  // SetSoundVolume stores as -1500. This replaces a volume set earlier for all sounds.
  long volume = 1000 - m_nYFactor * std::labs(item.nRelY) - m_nXFactor * std::labs(item.nRelX);
  // 50 is the centre: x 10 gives 80, stored as a pan of 1200 to the right.
  long pan = 50 + m_nPanFactor * item.nRelX;
  SetSoundVolume(static_cast<short>(item.wPlayID), volume);
  SetSoundPan(item.wPlayID, pan);
}

void SoundManager::PlayStatic(SOUND_ITEM& item) {
  if (m_wStaticSlots == 0) return;
  WORD id = item.wPlayID;
  WORD slot = 0;
  if (m_InStatic[id]) {
    slot = m_StaticSlotOf[id];
    WORD dev = static_cast<WORD>(slot - 1);
    // Calls the device directly, so the item keeps its slot and starts over in it instead of
    // sounding twice.
    if (item.bStop) m_pDevice->StopStaticSound(dev, 1);
    CEAXSound::Buffer* chosen = m_pDevice->GetStaticBuffer(dev);
    // When the main source is busy, the first silent duplicate is placed instead. If all are busy,
    // none is moved, so instances already sounding keep their positions.
    if (CEAXSound::IsBufferPlaying(chosen)) {
      chosen = nullptr;
      for (WORD i = 0; i < m_pDevice->GetStaticDuplicateCount(dev); ++i)
        if (!CEAXSound::IsBufferPlaying(m_pDevice->GetStaticDuplicate(dev, i))) {
          chosen = m_pDevice->GetStaticDuplicate(dev, i);
          break;
        }
    }
    if (chosen) Position(item, chosen);
  } else {
    if (!item.bPresent) return;
    // An empty slot has a null buffer, which counts as not playing, so it is taken as well.
    for (WORD s = 1; s <= m_wStaticSlots; ++s)
      if (!CEAXSound::IsBufferPlaying(m_pDevice->GetStaticBuffer(static_cast<WORD>(s - 1)))) {
        slot = s;
        break;
      }
    if (!slot) return;  // every slot sounds
    // The former owner must lose its claim before the slot is reloaded, or its next play would
    // start this item's sound.
    if (WORD owner = m_StaticOwner[slot]) m_InStatic[owner] = 0;
    LoadStaticSound(slot, reinterpret_cast<BYTE*>(item.szFileName), static_cast<BYTE>(item.nDuplicates));
    m_StaticOwner[slot] = id;
    m_InStatic[id] = 1;
    m_StaticSlotOf[id] = slot;
    CEAXSound::Buffer* main = m_pDevice->GetStaticBuffer(static_cast<WORD>(slot - 1));
    if (!main) {
      // Without a device the file's length still answers IsPlaying.
      if (const CWaveData* w = m_pDevice->GetStaticWave(static_cast<WORD>(slot - 1)); w && !m_bDevice)
        item.dwDuration = w->GetDuration();
      // IsPlaying measures from this tick when there is no output.
      if (!m_bDevice) item.dwLastPlayTick = plat::TimeGetTime();
      return;
    }
    Position(item, main);
  }
  WORD dev = static_cast<WORD>(slot - 1);
  // With 3D the direction comes from the position, so the pan is left alone.
  if (!m_pDevice->Is3D()) m_pDevice->SetStaticPan(dev, item.nPan);
  // Set on every play, because the slot may have held another item and the stored volume may have
  // changed since.
  m_pDevice->SetStaticVolume(dev, item.nVolume);
  if (m_pDevice->IsEAX()) m_pDevice->SetEAXEnvironment(static_cast<DWORD>(item.nEAXEnvironment));
  float now = DXUtil_Timer(TIMER_GETAPPTIME);
  // Limits how fast a sound repeats. With a gap of 0.5, calls at 10.0, 10.3 and 10.6 s start it at
  // the first and third; the skipped call does not move fLastPlayTime, so steady calls cannot hold
  // it back.
  if (now - item.fLastPlayTime > item.fMinimumGap) {
    item.fLastPlayTime = now;
    PlayStaticSound(slot, item.bLoop);
  }
  item.dwLastPlayTick = plat::TimeGetTime();
}

void SoundManager::PlayStream(SOUND_ITEM& item) {
  if (m_wStreamSlots == 0 || !item.bPresent) return;
  WORD id = item.wPlayID;
  WORD slot = 0;
  bool threeD = m_pDevice->Is3D();
  if (m_InStream[id]) {
    slot = m_StreamSlotOf[id];
    if (threeD) {
      m_pDevice->SetStream3DPositionX(static_cast<WORD>(slot - 1), static_cast<float>(item.nRelX));
      m_pDevice->SetStream3DPositionY(static_cast<WORD>(slot - 1), static_cast<float>(item.nRelY));
    } else {
      Position(item, nullptr);
    }
  } else {
    // When every stream plays, the request is dropped. InitSound asks for one stream, so the music
    // functions release the current track before starting another.
    for (WORD s = 1; s <= m_wStreamSlots; ++s)
      if (!m_pDevice->IsStreamPlaying(static_cast<WORD>(s - 1))) {
        slot = s;
        break;
      }
    if (!slot) return;
    if (WORD owner = m_StreamOwner[slot]) m_InStream[owner] = 0;
    LoadStreamSound(slot, reinterpret_cast<BYTE*>(item.szFileName), item.bLoop);
    m_StreamOwner[slot] = id;
    m_InStream[id] = 1;
    m_StreamSlotOf[id] = slot;
    if (threeD) {
      m_pDevice->SetStream3DPositionX(static_cast<WORD>(slot - 1), static_cast<float>(item.nRelX) / 70.0f);
      m_pDevice->SetStream3DPositionY(static_cast<WORD>(slot - 1), static_cast<float>(item.nRelY) / 70.0f);
    } else {
      Position(item, nullptr);
    }
  }
  WORD dev = static_cast<WORD>(slot - 1);
  if (!threeD) m_pDevice->SetStreamPan(dev, item.nPan);
  m_pDevice->SetStreamVolume(dev, item.nVolume);
  // Started last, once place, pan and volume are set for this item.
  PlayStreamSound(slot, item.bLoop);
  item.dwLastPlayTick = plat::TimeGetTime();
}

void SoundManager::PlaySoundA(WORD playId) {
  if (!Valid(playId)) return;
  SOUND_ITEM& item = m_Items[playId];
  if (item.bStatic)
    PlayStatic(item);
  else
    PlayStream(item);
}

void SoundManager::PlaySoundA(WORD playId, long x, long y) {
  // The position is stored first, because the play paths read the relative place from the item.
  SetCharPosition_Top(playId, x, y);
  PlaySoundA(playId);
}

void SoundManager::StopSound(WORD playId) {
  if (!Valid(playId)) return;
  // The item's loop flag serves as the rewind argument, so looping sounds go back to their start.
  if (m_InStatic[playId]) StopStaticSound(m_StaticSlotOf[playId], m_Items[playId].bLoop);
  if (m_InStream[playId]) StopStreamSound(m_StreamSlotOf[playId]);
}

void SoundManager::StopAllSound() {
  for (WORD id = 1; id < kMaxItems; ++id) StopSound(id);
}

// Goes by slot rather than by item, and rewinds. Ownership is dropped too, so nothing can be
// resumed; the sounds have to be played anew.
void SoundManager::PauseAllSound() {
  for (WORD slot = 1; slot <= m_wStaticSlots; ++slot) StopStaticSound(slot, 1);
}

// Goes further than StopSound by giving the slot's buffers back to the device.
void SoundManager::ReleaseSound(WORD playId) {
  if (!Valid(playId)) return;
  if (m_InStatic[playId]) {
    WORD slot = m_StaticSlotOf[playId];
    StopStaticSound(slot, 1);
    m_pDevice->ReleaseStaticSlot(static_cast<WORD>(slot - 1));
  }
  if (m_InStream[playId]) {
    WORD slot = m_StreamSlotOf[playId];
    StopStreamSound(slot);
    m_pDevice->ReleaseStreamSlot(static_cast<WORD>(slot - 1));
  }
  // A run-time id dies with its sound and may later name another one. A list id stays valid and is
  // loaded again at its next play.
  if (playId > m_wItemCount) DelPlayID(playId);
}

// Run-time ids of static sounds are deleted along the way.
void SoundManager::ReleaseAllStaticSound() {
  for (WORD id = 1; id < kMaxItems; ++id)
    if (Valid(id) && m_Items[id].bStatic) ReleaseSound(id);
}

void SoundManager::ReleaseAllStreamSound() {
  for (WORD id = 1; id < kMaxItems; ++id)
    if (Valid(id) && !m_Items[id].bStatic) ReleaseSound(id);
}

void SoundManager::ReleaseAllSound() {
  for (WORD id = 1; id < kMaxItems; ++id) ReleaseSound(id);
}

int SoundManager::IsPlaying(WORD playId) {
  if (!Valid(playId)) return 0;
  if (!m_bDevice) {
    const SOUND_ITEM& it = m_Items[playId];
    // Compares the time since the last play with the file's length: with a duration of 1500 and a
    // play at tick 10000, the answer is 1 up to tick 11499. An item not yet played has duration 0
    // and gives 0.
    return plat::TimeGetTime() - it.dwLastPlayTick < it.dwDuration ? 1 : 0;
  }
  if (m_InStatic[playId])
    return CEAXSound::IsBufferPlaying(m_pDevice->GetStaticBuffer(static_cast<WORD>(m_StaticSlotOf[playId] - 1))) ? 1
                                                                                                                 : 0;
  if (m_InStream[playId]) return m_pDevice->IsStreamPlaying(static_cast<WORD>(m_StreamSlotOf[playId] - 1)) ? 1 : 0;
  return 0;
}

// Reports the item's restart setting, not whether the sound has stopped.
int SoundManager::IsStop(WORD playId) { return Valid(playId) ? m_Items[playId].bStop : 0; }

// ---- volume, pan, position ------------------------------------------------------

void SoundManager::SetAllStaticSoundVolume(long v) {
  // Maps 0..100 to hundredths of a decibel: 100 gives 0, 80 gives -2000 and 0 gives -10000.
  long volume = std::clamp(v, 0L, 100L) * 100 - 10000;
  for (WORD id = 1; id < kMaxItems; ++id) {
    if (!Valid(id) || !m_Items[id].bStatic) continue;
    // Overwrites the volume from the list for every static item, so later plays use it; those
    // holding a slot change at once.
    m_Items[id].nVolume = static_cast<int>(volume);
    if (m_InStatic[id]) m_pDevice->SetStaticVolume(static_cast<WORD>(m_StaticSlotOf[id] - 1), volume);
  }
}

// The same for the streams, so music already playing follows the setting at once.
void SoundManager::SetAllStreamSoundVolume(long v) {
  long volume = std::clamp(v, 0L, 100L) * 100 - 10000;
  for (WORD id = 1; id < kMaxItems; ++id) {
    if (!Valid(id) || m_Items[id].bStatic) continue;
    m_Items[id].nVolume = static_cast<int>(volume);
    if (m_InStream[id]) m_pDevice->SetStreamVolume(static_cast<WORD>(m_StreamSlotOf[id] - 1), volume);
  }
}

void SoundManager::SetAllSoundVolume(long v) {
  SetAllStaticSoundVolume(v);
  SetAllStreamSoundVolume(v);
}

void SoundManager::SetSoundVolume(short playId, long v) {
  // The sign is tested before the cast, which would turn a negative id into a large positive one.
  if (playId <= 0 || !Valid(static_cast<WORD>(playId))) return;
  // Takes a finer scale of 0..1000, where 850 gives -1500. Only the item changes; the device gets
  // it at the next play.
  m_Items[playId].nVolume = static_cast<int>(std::clamp(v, 0L, 1000L) * 10 - 10000);
}

void SoundManager::SetSoundPan(WORD playId, long p) {
  if (!Valid(playId)) return;
  // 0..100 with 50 as centre. The division by 5 keeps the pan within -2000..2000, so neither side
  // is pushed to the edge.
  m_Items[playId].nPan = static_cast<int>((std::clamp(p, 0L, 100L) * 200 - 10000) / 5);
}

void SoundManager::SetEAXEnvironment(WORD playId, DWORD environment) {
  // Only stored here; PlayStatic hands it to the device at the item's next play.
  if (!Valid(playId) || !m_Items[playId].bStatic || !m_pDevice->IsEAX()) return;
  m_Items[playId].nEAXEnvironment = static_cast<int>(environment);
}

void SoundManager::SetEmulate3DValue(short xFactor, short yFactor, short panFactor) {
  m_nXFactor = xFactor;
  m_nYFactor = yFactor;
  m_nPanFactor = panFactor;
}

// Moves only the reference point: relative places already stored stay as they are until
// SetCharPosition_Top sets them again.
void SoundManager::SetListenerPosition_Top(long x, long y) {
  m_nListenerX = static_cast<short>(x);
  m_nListenerY = static_cast<short>(y);
}

void SoundManager::SetCharPosition_Top(WORD playId, long x, long y) {
  if (!Valid(playId)) return;
  SOUND_ITEM& it = m_Items[playId];
  it.nX = static_cast<int>(x);
  it.nY = static_cast<int>(y);
  it.nRelX = static_cast<int>(x - m_nListenerX);
  it.nRelY = static_cast<int>(y - m_nListenerY);
}

void SoundManager::SetListenerPosition_Quarter(long a, long b) {
  // Turns diagonal map axes into the top view: a = 30 and b = 10 give x = 10 and y = 20.
  m_nListenerX = static_cast<short>((a - b) / 2);
  m_nListenerY = static_cast<short>((a + b) / 2);
  // Unlike SetListenerPosition_Top, this updates the static items at once; streams keep their
  // relative place.
  for (WORD id = 1; id < kMaxItems; ++id) {
    if (!Valid(id) || !m_Items[id].bStatic) continue;
    m_Items[id].nRelX = m_Items[id].nX - m_nListenerX;
    m_Items[id].nRelY = m_Items[id].nY - m_nListenerY;
  }
}

// Leaves the relative place untouched, so SetListenerPosition_Quarter must be called afterwards
// for a static item's move to be heard.
void SoundManager::SetCharPosition_Quarter(WORD playId, long a, long b) {
  if (!Valid(playId)) return;
  m_Items[playId].nX = static_cast<int>((a - b) / 2);
  m_Items[playId].nY = static_cast<int>((a + b) / 2);
}
