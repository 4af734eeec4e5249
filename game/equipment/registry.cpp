/*
 * Joins the descriptions parsed from the definition text to the built-in constructors, then makes
 * items by name. OPT_InitOption builds the registry, whose constructor reads the file, and then
 * registers kKinds; that order matters because Register looks each name up among the parsed
 * descriptions. Creation runs from OPT_GetItem through CreateItem to the kind's factory, while the
 * name and id lookups walk the description chain. With no registry the lookups find nothing and
 * OPT_GetItem gives null.
 */
#include "game/equipment/registry.h"

#include <strings.h>

#include <cstring>
#include <memory>

#include "Engine/log/tolvlog.h"
#include "game/equipment/option.h"
#include "game/equipment/optkinds.h"
#include "game/equipment/optparser.h"
#include "game/startup/archives.h"
#include "platform/system/text.h"

COPT_Registry* pOptionRegistry = nullptr;

namespace {

// The old text is freed before the copy is made, so text must not point into *field.
void ReplaceText(char** field, const char* text) {
  delete[] *field;
  *field = plat::CopyText(text);
}

// The kinds in the order they are registered, with their ids.
struct Kind {
  // Matched to the file's names without regard to case, but used as the exact key for CreateItem.
  const char* name;
  int id;
  COPT_Factory::Constructor construct;
};
const Kind kKinds[] = {
    {"TIME BOMB", 50, NewTimeBomb},  {"BARRICADE", 51, NewBarricade},
    {"MINE", 52, NewMine},           {"EX.COOLING", 53, NewCooler},
    {"RADAR", 54, NewRadar},         {"STEALTH", 55, NewStealth},
    {"E.M.P.", 56, NewEMP},          {"TELEPORT", 57, NewTeleport},
    {"KAMIKAZE", 58, NewKamikaze},   {"WEB", 60, NewWeb},
    {"BOOSTER", 59, NewBooster},     {"EXTENSION", 61, NewExtension},
    {"LIGHTNING", 63, NewLightning}, {"REPAIR STATION", 49, NewRepairStation},
    {"M.D.FIELD", 48, NewMDField},   {"A.B.C.", 47, NewABC},
};

}  // namespace

COPT_Factory::~COPT_Factory() {
  delete[] m_pszName;
  delete[] m_pszDesc;
  delete[] m_pszIcon;
  delete[] m_pszLargeIcon;
  delete m_pParams;
}

int COPT_Factory::SetDesc(const COPT_OptionDesc* desc) {
  if (!desc) return 0;
  ReplaceText(&m_pszName, desc->pszName);
  ReplaceText(&m_pszDesc, desc->pszDescription);
  ReplaceText(&m_pszIcon, desc->pszIcon);
  ReplaceText(&m_pszLargeIcon, desc->pszLargeIcon);
  delete m_pParams;
  // A clone, because the registry may replace or free its descriptions while the factory lives on.
  m_pParams = desc->pParamList ? desc->pParamList->Clone() : nullptr;
  return 1;
}

COPT_Option* COPT_Factory::Create(_WEAPON* weapon, unsigned long side) {
  std::unique_ptr<COPT_Option> item(m_pConstruct ? m_pConstruct(weapon) : nullptr);
  if (!item) return nullptr;
  item->SetName(m_pszName);
  item->SetDesc(m_pszDesc);
  item->SetIcon(m_pszIcon);
  item->SetLargeIcon(m_pszLargeIcon);
  COPT_ParamList empty;
  COPT_ParamList* params = m_pParams ? m_pParams : &empty;
  // All items of a kind read the same list, so it must start from the beginning for each one.
  params->Rewind();
  // An item whose models did not load is only partly set up and would fire
  // from a pole that is not there: it is not handed out.
  if (!item->LoadParam(params, side)) {
    TolvLog.WriteLog("Cannot set up %s\r\n", m_pszName ? m_pszName : "special equipment");
    return nullptr;
  }
  return item.release();
}

COPT_Registry::COPT_Registry() { ReadOptionFile(kOptionFilePath); }

int COPT_Registry::ReadOptionFile(const char* path) {
  char name[256];
  // The longest path accepted is 255 characters, which leaves room for the NUL in name.
  if (!path || std::strlen(path) >= sizeof name) return 0;
  std::strcpy(name, path);
  void* image = nullptr;
  unsigned long size = 0;
  if (!GetFileImageInDVA(name, &image, &size)) return 0;
  // The scanner reads up to a NUL: the text gets one.
  std::string text(static_cast<const char*>(image), size);
  ReleaseFileImage(image);
  return ReadOptionText(text.c_str());
}

int COPT_Registry::ReadOptionText(const char* text) {
  COPT_Scanner scanner(text);
  COPT_Parser parser(&scanner);
  std::unique_ptr<COPT_ParseNode> root = parser.Parse();
  if (!root || root->nSymbol == COPT_ParseNode::kErrorSymbol) return 0;
  // Reached only after a successful parse, so a text that fails leaves the earlier descriptions in
  // place.
  OPT_DeleteDescChain(m_pDescHead);
  m_pDescHead = OPT_EvaluateOptionTree(root.get());
  return 1;
}

int COPT_Registry::Register(COPT_Factory* factory, const char* name, int id) {
  // Takes ownership at once, so each early return frees the factory; release() hands it to the map
  // at the end.
  std::unique_ptr<COPT_Factory> owned(factory);
  if (!factory || !name) return 0;
  COPT_OptionDesc* d = m_pDescHead;
  while (d && (!d->pszName || strcasecmp(d->pszName, name) != 0)) d = d->pNext;
  if (!d) return 0;
  // A second kind of the same name would leave the first one's factory
  // unreachable; the first binding stands.
  if (m_Names.count(name)) return 0;
  d->nId = id;
  factory->SetDesc(d);
  m_Names.emplace(name, owned.release());
  return 1;
}

COPT_Option* COPT_Registry::CreateItem(const char* name, _WEAPON* weapon, unsigned long side) {
  if (!name) return nullptr;
  auto it = m_Names.find(name);
  return it == m_Names.end() ? nullptr : it->second->Create(weapon, side);
}

void COPT_Registry::Release() {
  OPT_DeleteDescChain(m_pDescHead);
  m_pDescHead = nullptr;
  for (auto& [name, factory] : m_Names) delete factory;
  m_Names.clear();
}

void OPT_InitOption() {
  if (pOptionRegistry) return;
  pOptionRegistry = new COPT_Registry();
  // The results are ignored: a kind the file does not describe is left out and the rest still
  // register.
  for (const Kind& k : kKinds) pOptionRegistry->Register(new COPT_Factory(k.construct), k.name, k.id);
}

void OPT_ReleaseOption() {
  delete pOptionRegistry;
  pOptionRegistry = nullptr;
}

COPT_OptionDesc* OPT_GetDescHead() { return pOptionRegistry ? pOptionRegistry->GetDescHead() : nullptr; }

void OPT_GetNameByID(int id, char* out, std::size_t size) {
  if (!out || size == 0) return;
  out[0] = 0;
  for (COPT_OptionDesc* d = OPT_GetDescHead(); d; d = d->pNext)
    if (d->nId == id) {
      const char* name = d->pszName ? d->pszName : "";
      std::size_t n = std::strlen(name);
      // Leaves room for the terminator: with size 4, "MINE" has n = 4, which becomes 3 and gives
      // "MIN".
      if (n >= size) n = size - 1;
      std::memcpy(out, name, n);
      out[n] = 0;
      return;
    }
}

unsigned long OPT_GetIDByName(const char* name) {
  if (!name) return 0;
  for (COPT_OptionDesc* d = OPT_GetDescHead(); d; d = d->pNext)
    if (d->pszName && std::strcmp(d->pszName, name) == 0) return static_cast<unsigned long>(d->nId);
  // 0 can stand for not found because no id in kKinds is 0.
  return 0;
}

COPT_Option* OPT_GetItem(const char* name, _WEAPON* weapon, unsigned long side) {
  return pOptionRegistry ? pOptionRegistry->CreateItem(name, weapon, side) : nullptr;
}
