// AI machines: their update gate, their owners, and attaching, replacing,
// stopping and restarting a character's machine from the console.
#include "event/ai/aifsm.h"

#include <cstdio>
#include <set>

#include "event/ai/aiservices.h"
#include "event/ai/target.h"
#include "event/builtins.h"
#include "event/compiler.h"
#include "event/exports.h"
#include "event/library.h"
#include "event/message.h"
#include "event/registry.h"

namespace {

// The machines alive now, so that a dictionary value can be told to be one.
std::set<const CEventAIFSM*>& LiveMachines() {
  // A function-local static is built at the first call, so the set exists before the first machine
  // enters it, whatever the order of static initialisation.
  static std::set<const CEventAIFSM*> machines;
  return machines;
}

template <class T>
T* NewTarget(CHARACTER* character) {
  return RegisterObject(new T(character));
}

}  // namespace

CEventAIFSM::CEventAIFSM(const char* type) : CEventFSM(type) { LiveMachines().insert(this); }

CEventAIFSM::~CEventAIFSM() { LiveMachines().erase(this); }

CEventAIFSM* CEventAIFSM::FromObject(void* object) {
  auto* machine = static_cast<CEventAIFSM*>(object);
  // The address is only compared with the set's entries and not read through, so a dictionary
  // value of another kind gives null. The destructor removes a machine's entry, so a stale pointer
  // is not taken for a live one.
  return object && LiveMachines().count(machine) ? machine : nullptr;
}

bool CEventAIFSM::Start(CEventScheduler* scheduler, float delay, float duration) {
  m_pTarget = nullptr;
  return CEventFSM::Start(scheduler, delay, duration);
}

bool CEventAIFSM::Update(DWORD count) {
  // True ends the machine, also when no owner was set, so SetOwner must come before the first
  // update.
  if (!m_pOwner || !m_pOwner->IsValid()) return true;
  CEventState* state = GetCurrentState();
  DebugMsg("AI'%s' State : %s", m_pOwner->GetName(), state ? state->GetName() : "NONE");
  SAICharacterInfo info;
  // False keeps the machine alive with its states idle; they go on once the flag is nonzero again.
  // The debug line above is written in either case.
  if (!GetAICharacterInfo(static_cast<CHARACTER*>(m_pOwner->GetTargetObject()), &info) || info.dwAIFlag == 0)
    return false;
  return CEventFSM::Update(count);
}

void CEventAIDefaultFSM::SetOwner(CHARACTER* character) { m_pOwner = NewTarget<CEventCharacterTarget>(character); }
void CEventAILandingFSM::SetOwner(CHARACTER* character) { m_pOwner = NewTarget<CEventLandingTarget>(character); }
void CEventAIFlyingFSM::SetOwner(CHARACTER* character) { m_pOwner = NewTarget<CEventFlyingTarget>(character); }

const char* AIScriptPath(const char* script) {
  static char s_szPath[260];
  int n = std::snprintf(s_szPath, sizeof s_szPath, "data/script/ai/%s.txt", script ? script : "");
  // snprintf returns the full length it needed, so a cut path shows as 260 or more. The fixed
  // parts take 19 characters: a name of 240 gives 259 and fits, one of 241 gives null.
  return n >= 0 && n < static_cast<int>(sizeof s_szPath) ? s_szPath : nullptr;
}

void RegisterAITypes() {
  RegisterBuiltinClass<CEventAIDefaultFSM>(EVT_FLAG_SCRIPT_TYPE);
  RegisterBuiltinClass<CEventAILandingFSM>(EVT_FLAG_SCRIPT_TYPE);
  RegisterBuiltinClass<CEventAIFlyingFSM>(EVT_FLAG_SCRIPT_TYPE);
}

void AttachAIScript(const char* character, const char* script) {
  if (!character) {
    EventMessage("invalid param");
    return;
  }
  CHARACTER* found = FindCharacterByNameSafe(character);
  if (!found) {
    EventMessage("can't found CHARACTER '%s'", character);
    return;
  }
  // The entry under the character's name may be something other than an AI machine, and then it is
  // not stopped here. The old machine goes before the new script is compiled, so a failed compile
  // does not bring it back. A null script ends after this step, which makes it the way to only
  // stop a machine.
  if (void* old = EVT_LookAtDictionary(character)) {
    if (CEventAIFSM* machine = CEventAIFSM::FromObject(old)) {
      EventMessage("terminate '%s' of '%s'...", machine->GetName(), character);
      machine->RequestStop();
      EVT_EraseDictionary(character);
    }
  }
  if (!script) return;
  // Update runs no state while this flag is 0.
  SetAICharacterFlag(found, 1);
  const char* path = AIScriptPath(script);
  if (!path) {
    EventMessage("ai script name too long : '%.32s...'", script);
    return;
  }
  CEventFSM* compiled = CompileFile(path);
  if (!compiled) return;
  // Only the three AI types know an owner; any other script type would run
  // with none, so it is refused and left unstarted.
  CEventAIFSM* machine = dynamic_cast<CEventAIFSM*>(compiled);
  if (!machine) {
    EventMessage("'%s' is not an ai script", path);
    return;
  }
  EVT_UpdateDictionary(character, machine);
  // The owner is set before Start because Update ends a machine that has none.
  machine->SetOwner(found);
  EventMessage("execute '%s' of '%s'...", script, character);
  machine->Start(&EventGlobalScheduler(), 0.0f, 0.0f);
}

void ResetAIScript(char* character) {
  if (!character) {
    EventMessage("invalid param");
    return;
  }
  if (!FindCharacterByNameSafe(character)) {
    EventMessage("can't found CHARACTER '%s'", character);
    return;
  }
  // Lower-cases A to Z in the caller's own buffer, which must be writable and stays changed:
  // "Bot_A" is looked up as "bot_a".
  for (char* p = character; *p; ++p) {
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
  }
  CEventAIFSM* machine = CEventAIFSM::FromObject(EVT_LookAtDictionary(character));
  if (!machine) {
    EventMessage("ai script of '%s' not found", character);
    return;
  }
  EventMessage("reset '%s' of '%s'...", machine->GetName(), character);
  machine->Restart();
}

const char* GetAIScriptTargetName(void* object) {
  CEventAIFSM* machine = CEventAIFSM::FromObject(object);
  if (!machine) return nullptr;
  CEventTarget* target = machine->GetTarget();
  return target && target->IsValid() ? target->GetName() : nullptr;
}
