/*
 * Turns the game's sound ids into play ids through SoundIdTable and hands each request to the
 * manager behind pSoundManager. InitSound sets up the table, the archives and the manager in that
 * order, because the manager's constructor already uses the first two. Before that, and again
 * after ReleaseSound, pSoundManager is null and the play, stop and volume functions do nothing.
 * GetPlayTime takes its own path: it opens the file in the sound archive and works from the wave
 * header alone.
 */
#include "Engine/sound/sound.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "Engine/archive/dvamanager.h"
#include "Engine/camera/camera.h"
#include "Engine/file/fileservice.h"
#include "Engine/math/matrixops.h"
#include "Engine/render/engine.h"
#include "Engine/render/renderstate.h"
#include "Engine/sound/soundhost.h"
#include "Engine/sound/soundlist.h"
#include "Engine/sound/soundmanager.h"
#include "Engine/sound/wavedata.h"

SoundManager* pSoundManager = nullptr;
WORD* SoundIdTable = nullptr;
CList<int> MainBGMList;
CList<int> CharacterBGMList;
int CurrentBGMPlayID = -1;

namespace {

CSoundHost* g_pSoundHost = nullptr;

// A music id counts when the list names it and its file is in its archive.
bool Present(int id) {
  WORD playId = SoundPlayIdOf(id);
  if (!playId || !pSoundManager) return false;
  const SOUND_ITEM* item = pSoundManager->GetItem(playId);
  return item && item->bPresent;
}

// A file of the sound archive for the header reader.
class CStreamSource : public CWaveSource {
 public:
  explicit CStreamSource(CDVA_Stream* s) : m_s(s) {}
  unsigned Read(void* dst, unsigned n) override {
    int got = m_s->ReadSome(dst, n);
    // A zero or negative count becomes 0, since a negative one would turn into a huge unsigned
    // length.
    return got > 0 ? static_cast<unsigned>(got) : 0;
  }
  unsigned Remaining() const override {
    return m_s->GetPosition() >= m_s->GetSize() ? 0 : m_s->GetSize() - m_s->GetPosition();
  }
  bool Skip(unsigned n) override {
    // A skip past the end fails as a whole and leaves the position where it was.
    if (n > Remaining()) return false;
    m_s->Seek(n, DVA_SEEK_CUR);
    return true;
  }
  unsigned Position() const override { return m_s->GetPosition(); }
  bool SeekTo(unsigned p) override {
    if (p > m_s->GetSize()) return false;
    m_s->Seek(p, DVA_SEEK_SET);
    return true;
  }

 private:
  CDVA_Stream* m_s;
};

}  // namespace

void SetSoundHost(CSoundHost* host) { g_pSoundHost = host; }
CSoundHost* GetSoundHost() { return g_pSoundHost; }

WORD SoundPlayIdOf(int id) {
  if (!SoundIdTable || id <= 0 || id >= kSoundIdCount) return 0;
  return SoundIdTable[id];
}

void InitSound() {
  delete[] SoundIdTable;
  // The () zeroes the table, so an id the list does not name maps to play id 0, which no sound is
  // given.
  SoundIdTable = new WORD[kSoundIdCount]();
  CWaveData::SetArchives(g_pSoundHost ? g_pSoundHost->SoundArchive() : nullptr,
                         g_pSoundHost ? g_pSoundHost->MusicArchive() : nullptr);
  char listFile[512];
  std::snprintf(listFile, sizeof listFile, "%s%s", FileService::sFS_GlobalFilePath, "sound.txt");
  delete pSoundManager;
  pSoundManager = new SoundManager(hXWnd, listFile, 0, 1, 20, 1);
  // Comes after the list is loaded, because the volumes are written into the items and loading
  // would replace them with the list's own.
  if (g_pSoundHost) g_pSoundHost->ApplySoundSettings();
  pSoundManager->SetListenerPosition_Top(0, 0);
  MainBGMList.RemoveAll();
  CharacterBGMList.RemoveAll();
  // Needs the loaded items: ids that fail Present are left out, so the random pick lands only on
  // tracks whose file was found.
  for (int id : {10010, 10011})
    if (Present(id)) MainBGMList.AddTail(id);
  for (int id : {10020, 10021, 10030, 10031, 10040, 10041, 10050, 10051, 10060, 10061, 10070, 10071, 10080, 10081})
    if (Present(id)) CharacterBGMList.AddTail(id);
  CurrentBGMPlayID = -1;
}

void ReleaseSound() {
  delete pSoundManager;
  pSoundManager = nullptr;
  delete[] SoundIdTable;
  SoundIdTable = nullptr;
  MainBGMList.RemoveAll();
  CharacterBGMList.RemoveAll();
  CurrentBGMPlayID = -1;
}

// Empty because the device's own thread keeps the music supplied.
void UpdateSound() {}

void PlaySoundA(int id) {
  if (pSoundManager) pSoundManager->PlaySoundA(SoundPlayIdOf(id), 0, 0);
}

void PlaySoundA(int id, float x, float y, float z) {
  if (!pSoundManager) return;
  float dx = x - Camera.x, dy = y - Camera.y, dz = z - Camera.z;
  // Compares squares, 250 * 250 = 62500, so no root is needed.
  if (dx * dx + dy * dy + dz * dz >= 62500.0f) return;  // 250 units or farther
  __3DCOORD world = {x, y, z}, view;
  VectorTransform(&world, &matrix2, &view);
  // The view's x and z become the manager's x and y, and the height is dropped. The casts
  // truncate: 110 units straight ahead gives 6.6, so y = 6.
  pSoundManager->PlaySoundA(SoundPlayIdOf(id), static_cast<long>(view.x * 0.06f), static_cast<long>(view.z * 0.06f));
}

void StopSound(int id) {
  if (pSoundManager) pSoundManager->StopSound(SoundPlayIdOf(id));
}

void StopAllSound() {
  if (pSoundManager) pSoundManager->StopAllSound();
}

void StopAllEffectSound() {
  if (pSoundManager) pSoundManager->PauseAllSound();
}

void SetBGMVolume(int v) {
  // A setting of 50 gives 80, which the manager turns into -2000; a setting of 0 still gives 60,
  // so it is quiet rather than silent.
  if (pSoundManager) pSoundManager->SetAllStreamSoundVolume(static_cast<long>(0.4 * v + 60));
}

void SetEffectVolume(int v) {
  if (pSoundManager) pSoundManager->SetAllStaticSoundVolume(static_cast<long>(0.4 * v + 60));
}

int GetPlayTime(int id) {
  WORD playId = SoundPlayIdOf(id);
  CDVA_Manager* archive = g_pSoundHost ? g_pSoundHost->SoundArchive() : nullptr;
  if (!playId || !pSoundManager || !archive || !archive->IsOpen()) return 0;
  const SOUND_ITEM* item = pSoundManager->GetItem(playId);
  if (!item || !item->bInUse) return 0;
  std::unique_ptr<CDVA_Stream> stream(archive->OpenFileStream(item->szFileName));
  if (!stream) return 0;
  CStreamSource src(stream.get());
  WaveHeader h;
  if (!ParseWaveHeader(WaveKindOfName(item->szFileName), src, &h)) return 0;
  // Data bytes over bytes per second, in milliseconds: 88200 bytes at 44100 per second give 2000.
  return static_cast<int>(static_cast<double>(h.dataSize) / h.format.nAvgBytesPerSec * 1000.0);
}

int GetBSPMtlSoundIndex(_AABB_BSP*) { return 0; }
