// The loaders: the base's progress and thread, the arena loader and the
// character loader.
#include "game/world/loader.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "Engine/collision/collision.h"
#include "Engine/file/chunk.h"
#include "Engine/handler/eventhandler.h"
#include "Engine/log/tolvlog.h"
#include "Engine/object/object.h"
#include "Engine/object/pakfile.h"
#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "Engine/render/renderstate.h"
#include "Engine/texture/texture.h"
#include "Engine/waypoint/pdummygraph.h"
#include "game/world/charcache.h"
#include "game/world/character.h"
#include "game/world/charweapon.h"
#include "game/world/ground.h"
#include "game/world/itemlink.h"
#include "game/equipment/registry.h"
#include "gui/framework/gui.h"

namespace {
// GetLoadThreadResult while the thread runs.
constexpr unsigned long kStillActive = 259;
// Longest option item name.
constexpr int kOptionNameSize = 64;
}  // namespace

// ---- CLoader ------------------------------------------------------------------

CLoader::~CLoader() {
  // Destroying a std::thread that is still joinable ends the program through std::terminate, so
  // the destructor waits here for a running Load to return.
  if (m_Thread.joinable()) m_Thread.join();
}

// A loader that does not override this reports 0, the same value the two loaders below return on
// failure.
unsigned long CLoader::Load() { return 0; }

int CLoader::ChildLoadingNotify(CLoader*) { return 1; }

int CLoader::LoadingCallBack(int percent) {
  // The progress is stored before the parent is told, so a parent that looks at this loader inside
  // ChildLoadingNotify finds the new value.
  m_nProgress = percent;
  if (m_pParent) m_pParent->ChildLoadingNotify(this);
  return 1;
}

void CLoader::LoadThread() {
  // A std::thread stays joinable after its function has returned, so once a thread was started
  // here a further call does nothing, even when its Load is long over.
  if (m_Thread.joinable()) return;
  // Set before the thread exists: set afterwards, it could overwrite the result of a Load that
  // finished quickly, and a caller polling for the end would wait forever.
  m_dwThreadResult = kStillActive;
  m_Thread = std::thread([this] { m_dwThreadResult = Load(); });
}

// Holds kStillActive from LoadThread until Load returns, then Load's own value, which is 1 for
// success and 0 for failure in both loaders below.
unsigned long CLoader::GetLoadThreadResult() { return m_dwThreadResult; }

// ---- CLoadGround --------------------------------------------------------------

CLoadGround::CLoadGround(char* groundFile) {
  if (groundFile) std::snprintf(m_szGroundFile, sizeof m_szGroundFile, "%s", groundFile);
}

CLoadGround::~CLoadGround() = default;

namespace {

// The geometry: a u32 size, then an object package file with the tree; the
// ground's own chunks follow it.
bool ReadGroundGeometry(CChunk* file) {
  DWORD size = 0, got = 0;
  file->SetFilePointer(0, 0);
  file->ReadFile(&size, 4, &got);
  if (got != 4) return false;
  // Back to 0, so that the package reader starts on the size field itself and not behind it.
  file->SetFilePointer(0, 0);
  {
    // The inner block ends the package object's life before the file pointer it works on is moved
    // to the ground's chunks.
    CPAKFile pak(file);
    if (pak.IsPAKValid()) {
      unsigned long count = 0;
      pak.LoadLODObjectTree(&aGObject, &count, &GNDTexture, &pGroundBSP);
      dwGObjectCount = count;
    }
  }
  // Four bytes were read above, so end is at least 4 and end - 4 cannot wrap. Comparing this way
  // also avoids 4 + size, which would wrap for a huge size. With 100 bytes of data a size of 96
  // passes and the pointer goes to 100; 97 is refused.
  DWORD end = file->GetDataEnd() - file->GetDataStart();
  if (size > end - 4) return false;
  file->SetFilePointer(4 + size, 0);
  return true;
}

void ReadPointDummies(CChunk* file) {
  // Each found chunk belongs to this function and is deleted after parsing, while the dummy made
  // from it stays in the list. The loop ends when FindChunk gives null, so it relies on each
  // search going on from the last one.
  while (CChunk* c = file->FindChunk(CHUNK_GROUND_POINT_DUMMY)) {
    if (POINT_DUMMY* d = NewPointDummyFromChunk(c)) GroundPointDummyList.AddTail(d);
    delete c;
  }
}

void ReadBackground(CChunk* file) {
  std::unique_ptr<CChunk> c(file->FindChunk(CHUNK_GROUND_BACKGROUND));
  if (!c) return;
  float rgb[3] = {};
  DWORD got = 0;
  // A chunk shorter than the three floats is not read at all; got then stays 0 and the background
  // keeps its colour, so a partial colour is never applied.
  if (c->GetDataEnd() - c->GetDataStart() >= sizeof rgb) c->ReadFile(rgb, sizeof rgb, &got);
  if (got == sizeof rgb) SetBackGround(rgb[0], rgb[1], rgb[2]);
}

void ReadProperties(CChunk* file) {
  // The defaults come first, so a property the file does not mention gets its default and not the
  // value a previous arena left.
  SetGroundPropertyDefaults();
  while (CChunk* c = file->FindChunk(CHUNK_GROUND_PROPERTY)) {
    ReadGroundProperty(c);
    delete c;
  }
}

void ReadLinks(CChunk* file) {
  while (CChunk* c = file->FindChunk(CHUNK_GROUND_PDUMMY_LINK)) {
    auto* link = new PDUMMY_LINK;
    // The link belongs to the graph only once AddPDummyLink has accepted it; when parsing or
    // adding fails it is still owned here and must be deleted.
    if (!LoadPDummyLink(c, link) || !AddPDummyLink(link)) delete link;
    delete c;
  }
}

}  // namespace

// Gives 1 when the arena is ready and 0 when its file cannot be read. The old ground is released
// before the new file is opened, so a failure leaves no earlier arena to go back to. Geometry that
// was loaded before the size check failed stays in the globals, where the release test of the next
// Load finds it.
unsigned long CLoadGround::Load() {
  TolvLog.WriteLog("Load arena : %d\r\n", m_nArena);
  LoadingCallBack(0);
  // A ground loaded over another would mix their dummies and lose the
  // first one's tree: the old ground goes first.
  if (aGObject || pGroundBSP || GroundPointDummyList.GetCount() > 0) ReleaseGround();
  InitPDummyGraph();
  char path[300];
  std::snprintf(path, sizeof path, "geom/ground/%s", m_szGroundFile);
  CChunk file(path, 0);
  // The two tests have opposite senses: IsValid gives 0 for a good file, while IsChunkValid gives
  // true for one.
  if (file.IsValid() != 0 || !file.IsChunkValid()) {
    F_ERROR("Cannot Read ground File");
    return 0;
  }
  TolvLog.WriteLog("Load Geometry objects\r\n");
  // The textures of the previous arena leave the card before the new one's
  // load.
  if (lpD3D7) lpD3D7->EvictManagedTextures();
  if (!ReadGroundGeometry(&file)) {
    F_ERROR("Cannot Read ground File");
    return 0;
  }
  LoadingCallBack(50);
  // These readers search the chunks behind the geometry, so they depend on ReadGroundGeometry
  // having left the file pointer just past the package.
  ReadPointDummies(&file);
  ReadBackground(&file);
  TolvLog.WriteLog("   Ground properties setup\r\n");
  ReadProperties(&file);
  SetRenderState(lpD3Ddevice7);
  ReadLinks(&file);
  GUI_CreateDialog("PLAYINTERFACE");
  GUI_DestroyDialog("PLAYINTERFACE");
  CollectStartPoints();
  LoadGroundItems();
  LoadingCallBack(70);
  // GNDTexture is handed to LoadLODObjectTree in ReadGroundGeometry, so this load has to come
  // after the geometry.
  LoadTexture(&GNDTexture, TEXTURE_COMPRESS);
  SetRenderState(lpD3Ddevice7);
  // The pdummy and item link setup still follows, so a progress of 100 does not mean the arena is
  // ready; the return value of Load does.
  LoadingCallBack(100);
  TolvLog.WriteLog("begin> Init pdummy array...\r\n");
  InitPDummyArray();
  TolvLog.WriteLog("finish> Init pdummy array...");
  TolvLog.WriteLog("begin> Init pdummy bsp...\r\n");
  InitPDummyBSP();
  TolvLog.WriteLog("finish> Init pdummy bsp...\r\n");
  TolvLog.WriteLog("begin> Init item link...\r\n");
  InitItemLink();
  TolvLog.WriteLog("finish> Init item link...\r\n");
  TolvLog.WriteLog("Ground Loading Completed\r\n");
  return 1;
}

// ---- CLoadCharacter -----------------------------------------------------------

CLoadCharacter::CLoadCharacter(int characterId, int slot, int leftOptionId, int rightOptionId)
    : m_nCharacterId(characterId), m_nSlot(slot), m_nLeftOption(leftOptionId), m_nRightOption(rightOptionId) {}

CLoadCharacter::~CLoadCharacter() = default;

unsigned long CLoadCharacter::Load() {
  EnterCriticalSection();
  int slot = m_nSlot;
  // A slot of -1 asks for the next one. The range test below serves both cases: a bad slot from
  // the caller and a search that gave no usable slot.
  if (slot == -1) slot = NextCharacterSlot();
  LeaveCriticalSection();
  if (slot < 0 || slot >= MAX_CHARACTER_SLOT) {
    TolvLog.WriteLog("No slot for character %d\r\n", m_nCharacterId);
    return 0;
  }
  CHARACTER* character = NewCharacter();
  if (!character) return 0;
  TolvLog.WriteLog("begin to load %d\r\n", m_nCharacterId);
  if (!LoadCharacterReference(m_nCharacterId, character)) {
    // At this point the character is in no slot and not in PlayerList, so releasing it is all the
    // undoing needed.
    ReleaseCharacter(character);
    return 0;
  }
  PlaceCharacterInSlot(character, slot);
  LoadingCallBack(95);
  char name[kOptionNameSize];
  // An option id of -1 means nothing on that side. The id is turned into a name, and the last
  // argument of AddOptionWeapon tells left (true) from right (false).
  if (m_nLeftOption != -1) {
    OPT_GetNameByID(m_nLeftOption, name, sizeof name);
    TolvLog.WriteLog("Add Left Weapon : %s\r\n", name);
    AddOptionWeapon(character, name, true);
  }
  if (m_nRightOption != -1) {
    OPT_GetNameByID(m_nRightOption, name, sizeof name);
    TolvLog.WriteLog("Add Right Weapon : %s\r\n", name);
    AddOptionWeapon(character, name, false);
  }
  // The character joins PlayerList only after its weapons are added, so code walking the list does
  // not meet it half built. The guard keeps other threads out during the change, since Load may
  // run on the loader's own thread.
  EnterNoThreadSwitch();
  PlayerList.AddTail(character);
  LeaveNoThreadSwitch();
  LoadingCallBack(100);
  // Set on success only. A caller that passed -1 can read from m_nSlot which slot was taken.
  m_pCharacter = character;
  m_nSlot = slot;
  TolvLog.WriteLog("finish loading %d\r\n", m_nCharacterId);
  return 1;
}
