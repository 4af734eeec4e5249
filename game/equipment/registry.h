// The special-equipment registry: reads the definition file once at start-up,
// joins each of the sixteen built-in kinds to its description by name, makes
// items by name for the character code, and answers the program's and the
// GUI library's questions about names, ids and descriptions (OPT_ functions).
#pragma once
#include <cstddef>
#include <map>
#include <string>

#include "gui/framework/services.h"

struct _WEAPON;
class COPT_Option;
class COPT_ParamList;

// The path of the definition file in the data archive.
constexpr const char* kOptionFilePath = "data/script/option/option.txt";

// Makes the items of one kind, each with the texts and a fresh read of the
// parameters of the kind's description.
class COPT_Factory {
 public:
  using Constructor = COPT_Option* (*)(_WEAPON*);
  explicit COPT_Factory(Constructor construct) : m_pConstruct(construct) {}
  virtual ~COPT_Factory();
  COPT_Factory(const COPT_Factory&) = delete;
  COPT_Factory& operator=(const COPT_Factory&) = delete;

  // A new item for the weapon and side (0 left, 1 right) with the kind's
  // texts and parameters; null when the kind cannot be made or its
  // parameters name a model that cannot be loaded (nothing is then kept).
  // The caller owns the item.
  virtual COPT_Option* Create(_WEAPON* weapon, unsigned long side);
  // Takes copies of the description's texts and parameters (replacing
  // earlier ones); 1.
  int SetDesc(const COPT_OptionDesc* desc);

  const char* GetName() const { return m_pszName; }
  const COPT_ParamList* GetParams() const { return m_pParams; }

 private:
  Constructor m_pConstruct;
  char* m_pszName = nullptr;
  char* m_pszDesc = nullptr;
  char* m_pszIcon = nullptr;
  char* m_pszLargeIcon = nullptr;
  COPT_ParamList* m_pParams = nullptr;
};

class COPT_Registry {
 public:
  // Reads the definition file at kOptionFilePath (no descriptions when it
  // is missing or does not parse).
  COPT_Registry();
  // Frees the descriptions and the factories.
  ~COPT_Registry() { Release(); }
  COPT_Registry(const COPT_Registry&) = delete;
  COPT_Registry& operator=(const COPT_Registry&) = delete;

  // Reads and parses the file from the data archive; 1 with the
  // descriptions kept, 0 when it is missing or does not parse.
  int ReadOptionFile(const char* path);
  // Parses a definition text in place of the file's (same results).
  int ReadOptionText(const char* text);
  // Binds the factory (which the registry then owns) to the first
  // description whose name equals name ignoring letter case, stores id in
  // it and maps name to the factory: 1, or 0 when no description has the
  // name (the factory is freed).
  int Register(COPT_Factory* factory, const char* name, int id);
  // The item made by the factory mapped to name (exact, case-sensitive);
  // null for a name without one.
  COPT_Option* CreateItem(const char* name, _WEAPON* weapon, unsigned long side);
  void Release();

  COPT_OptionDesc* GetDescHead() const { return m_pDescHead; }

 private:
  std::map<std::string, COPT_Factory*> m_Names;
  COPT_OptionDesc* m_pDescHead = nullptr;
};

// The registry between OPT_InitOption and OPT_ReleaseOption, else null.
extern COPT_Registry* pOptionRegistry;

// Builds the registry and registers the sixteen kinds (start-up).
void OPT_InitOption();
// Frees the registry (shutdown); nothing when there is none.
void OPT_ReleaseOption();
// The first description of the file; null when there is none. (Declared
// for the GUI library in gui/framework/services.h.)
COPT_OptionDesc* OPT_GetDescHead();
// Copies the name of the first description with that id into out (size
// bytes, always terminated, cut to fit); an empty name when no description
// has the id.
void OPT_GetNameByID(int id, char* out, std::size_t size);
// The id of the first description named exactly name; 0 when none.
unsigned long OPT_GetIDByName(const char* name);
// A new item of the kind named exactly name for the weapon, on side 0
// (left) or 1 (right); null when there is no such kind or it cannot be
// made. The weapon's owner deletes it.
COPT_Option* OPT_GetItem(const char* name, _WEAPON* weapon, unsigned long side);
