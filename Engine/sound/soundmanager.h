// The sound manager: the sound device and the sound list. Each list entry
// gets a play id (its index, from 1); playing an id finds it a slot of the
// device, loads its file there when it holds none yet, places it relative to
// a 2D listener, sets its volume and pan and plays it. Main thread only.
#pragma once
#include <memory>

#include "Engine/sound/eaxsound.h"
#include "platform/graphics/d3dtypes.h"

// One entry of the list (index 0 holds no sound).
struct SOUND_ITEM {
  int bInUse;
  WORD wPlayID;
  char szFileName[256];
  int bStatic;          // 1: static effect (sound archive); 0: stream (music archive)
  int nDuplicates;      // used as a byte: 1 + this many instances at once
  float fLastPlayTime;  // seconds of the manager's timer
  float fMinimumGap;    // seconds between two starts
  int bLoop;
  int nVolume;  // hundredths of a decibel
  int nPan;
  int nX, nY;
  int nRelX, nRelY;  // position minus the listener
  int nEAXEnvironment;
  int bStop;             // stop and rewind the buffers before playing again
  DWORD dwLastPlayTick;  // milliseconds (timeGetTime)
  DWORD dwDuration;      // milliseconds; set only without a device
  int bPresent;          // the file is in its archive
};

enum TIMER_COMMAND {
  TIMER_RESET = 0,
  TIMER_START = 1,
  TIMER_STOP = 2,
  TIMER_ADVANCE = 3,
  TIMER_GETABSOLUTETIME = 4,
  TIMER_GETAPPTIME = 5,
  TIMER_GETELAPSEDTIME = 6,
};

class SoundManager {
 public:
  static constexpr int kMaxItems = 1000;
  static constexpr short kDefaultStaticSlots = 20;
  static constexpr short kDefaultStreamSlots = 1;

  // A slot count of -1 selects the default (20 static, 1 stream).
  SoundManager(HWND window, char* listFile, int eax, int threeD, short staticSlots, short streamSlots);
  ~SoundManager();
  SoundManager(const SoundManager&) = delete;
  SoundManager& operator=(const SoundManager&) = delete;

  // Ignored within 0.5 s of the last re-creation; else stops every sound and
  // creates everything anew.
  void ReCreate(char* listFile, int eax, int threeD, short staticSlots, short streamSlots);
  // 1, or 0 without a device or without the file (then the box "Can't open
  // soundlist file").
  int LoadPlayList(char* file);
  // A new play id after the list's entries, or 0 when none is free.
  WORD AddPlayID(char* file, int isStatic, int loop, int stop, BYTE duplicates, float minimumGap, long eaxEnvironment,
                 long volume, long pan, long x, long y);
  // Stops and clears an added entry; ids of the list itself are refused.
  void DelPlayID(WORD playId);

  void PlaySoundA(WORD playId);
  void PlaySoundA(WORD playId, long x, long y);
  void StopSound(WORD playId);
  void StopAllSound();
  void PauseAllSound();
  void ReleaseSound(WORD playId);
  void ReleaseAllStaticSound();
  void ReleaseAllStreamSound();
  void ReleaseAllSound();
  int IsPlaying(WORD playId);
  int IsStop(WORD playId);

  void SetAllStaticSoundVolume(long v);
  void SetAllStreamSoundVolume(long v);
  void SetAllSoundVolume(long v);
  void SetSoundVolume(short playId, long v);
  void SetSoundPan(WORD playId, long p);
  void SetEAXEnvironment(WORD playId, DWORD environment);
  void SetEmulate3DValue(short xFactor, short yFactor, short panFactor);
  void SetListenerPosition_Top(long x, long y);
  void SetCharPosition_Top(WORD playId, long x, long y);
  void SetListenerPosition_Quarter(long a, long b);
  void SetCharPosition_Quarter(WORD playId, long a, long b);

  // ---- read access for the front-end and tests ----
  bool IsDeviceAvailable() const { return m_bDevice; }
  CEAXSound* GetDevice() { return m_pDevice.get(); }
  const SOUND_ITEM* GetItem(WORD playId) const { return playId < kMaxItems ? &m_Items[playId] : nullptr; }
  WORD GetItemCount() const { return m_wItemCount; }
  // The static (stream) slot an id holds, from 1; 0 for none.
  WORD GetStaticSlotOf(WORD playId) const;
  WORD GetStreamSlotOf(WORD playId) const;
  short GetListenerX() const { return m_nListenerX; }
  short GetListenerY() const { return m_nListenerY; }

 protected:
  void Create(char* listFile, int eax, int threeD, short staticSlots, short streamSlots);
  float DXUtil_Timer(TIMER_COMMAND command);

  void LoadStaticSound(WORD slot, BYTE* file, BYTE duplicates);
  void LoadStreamSound(WORD slot, BYTE* file, int loop);
  void PlayStaticSound(WORD slot, int loop);
  void PlayStreamSound(WORD slot, int loop);
  void StopStaticSound(WORD slot, int rewind);
  void StopStreamSound(WORD slot);

 private:
  bool Valid(WORD playId) const { return playId > 0 && playId < kMaxItems && m_Items[playId].bInUse; }
  void Position(SOUND_ITEM& item, CEAXSound::Buffer* buffer);
  void PlayStatic(SOUND_ITEM& item);
  void PlayStream(SOUND_ITEM& item);
  void ClearItem(WORD index);
  bool FindInArchive(const char* file);

  std::unique_ptr<CEAXSound> m_pDevice;
  WORD m_wStaticSlots = 0;
  WORD m_wStreamSlots = 0;
  WORD m_wItemCount = 0;  // entries of the list
  WORD m_wItemsInUse = 0;
  HWND m_hWnd = nullptr;
  bool m_bDevice = false;
  SOUND_ITEM m_Items[kMaxItems];
  WORD m_PlayIdToItem[kMaxItems];
  // Per static slot (index from 1) the owning play id; per play id whether
  // it holds a static slot and which.
  std::unique_ptr<WORD[]> m_StaticOwner;
  BYTE m_InStatic[kMaxItems];
  WORD m_StaticSlotOf[kMaxItems];
  std::unique_ptr<WORD[]> m_StreamOwner;
  BYTE m_InStream[kMaxItems];
  WORD m_StreamSlotOf[kMaxItems];
  WORD m_wCurrentStatic = 0;
  WORD m_wCurrentStream = 0;
  short m_nListenerX = 0, m_nListenerY = 0;
  short m_nXFactor = 1, m_nYFactor = 7, m_nPanFactor = 3;
  float m_fLastReCreate = -1.0f;

  // The application timer's state.
  bool m_bTimerStopped = true;
  std::int64_t m_llStopTime = 0, m_llLastElapsedTime = 0, m_llBaseTime = 0;
};
