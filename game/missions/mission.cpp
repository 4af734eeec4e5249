/*
 * Builds the list of campaign missions by walking the data archive and answers lookups by name or
 * position. InitMission creates the manager, whose Read starts the walk; the archive calls
 * ReadMissionProc for the nodes it meets, and each folder is added to the list. Only file paths
 * are stored, no mission text is loaded. Accounts hold pointers into this list, which fixes the
 * order of shutdown in ReleaseMission.
 */
#include "game/missions/mission.h"

#include <cstdio>
#include <cstring>

#include "Engine/archive/dvamanager.h"
#include "game/common/ownedtext.h"
#include "game/missions/account.h"
#include "game/startup/archives.h"
#include "platform/system/text.h"

CMissionManager* MissionManager = nullptr;

namespace {

constexpr char kMissionFolder[] = "data/script/ms/";

}  // namespace

CMission::~CMission() {
  for (char* text : {m_pName, m_pBriefing, m_pObjective, m_pDescription, m_pMission}) delete[] text;
}

void CMission::SetName(const char* text) { ReplaceOwnedText(m_pName, text); }
void CMission::SetBriefingFilename(const char* text) { ReplaceOwnedText(m_pBriefing, text); }
void CMission::SetObjectiveFilename(const char* text) { ReplaceOwnedText(m_pObjective, text); }
void CMission::SetDescriptionFilename(const char* text) { ReplaceOwnedText(m_pDescription, text); }
void CMission::SetMissionFilename(const char* text) { ReplaceOwnedText(m_pMission, text); }

CMissionManager::~CMissionManager() {
  for (auto* n = m_MissionList.GetHead(); n; n = n->next) delete n->value;
}

// One folder met in the walk: a mission.
DVA_TRAVERSE CMissionManager::ReadMissionProc(CDVA_EntityNode* node, unsigned long user) {
  // Undoes the cast in Read, which passes the manager through the walk's integer argument.
  auto* manager = reinterpret_cast<CMissionManager*>(user);
  if (!node || !node->IsDirectory()) return DVA_TRAVERSE_CONTINUE;
  char path[1024];
  if (!node->GetPath(path, sizeof path)) return DVA_TRAVERSE_CONTINUE;  // too deep to name its files
  auto* mission = new CMission;
  mission->SetName(node->GetName());
  // Pairs each file name with the setter that stores its path. The files are not looked up here,
  // so a mission may name one that does not exist.
  static const struct {
    const char* file;
    void (CMission::*set)(const char*);
  } kFiles[] = {{"briefing.txt", &CMission::SetBriefingFilename},
                {"objective.txt", &CMission::SetObjectiveFilename},
                {"description.txt", &CMission::SetDescriptionFilename},
                {"mission.txt", &CMission::SetMissionFilename}};
  for (const auto& f : kFiles) {
    // Large enough for the longest path (1023 characters), the slash and "description.txt" (15),
    // so nothing is cut.
    char name[1100];
    std::snprintf(name, sizeof name, "%s/%s", path, f.file);
    (mission->*f.set)(name);
  }
  manager->AddMission(mission);
  return DVA_TRAVERSE_CONTINUE;
}

void CMissionManager::Initialize() { Read(); }

void CMissionManager::Read() {
  // Without an open archive the list stays empty and FindMission gives null.
  if (!QuarnDataDVA || !QuarnDataDVA->IsOpen()) return;
  QuarnDataDVA->Traverse(ReadMissionProc, reinterpret_cast<unsigned long>(this), kMissionFolder);
}

// If two folders in different places share a name, the one found first is returned.
CMission* CMissionManager::FindMission(const char* name) {
  if (!name) return nullptr;
  for (auto* n = m_MissionList.GetHead(); n; n = n->next)
    if (n->value->GetName() && plat::EqualNoCase(n->value->GetName(), name)) return n->value;
  return nullptr;
}

void CMissionManager::AddMission(CMission* mission) {
  if (mission) m_MissionList.AddTail(mission);
}

CMission* CMissionManager::GetMission(int index) {
  auto* n = m_MissionList.GetAt(index);
  return n ? n->value : nullptr;
}

void InitMission() {
  delete MissionManager;
  MissionManager = new CMissionManager;
  MissionManager->Initialize();
}

void ReleaseMission() {
  // The current account points at missions: it is saved and dropped while
  // they still exist, so no pointer outlives them.
  SetAccount(nullptr);
  // The manager's destructor deletes the missions with it.
  delete MissionManager;
  MissionManager = nullptr;
}
