// The AI commands: changes to the character, its target or its controller,
// made once when the command runs.
#include <string>

#include "Engine/handler/eventhandler.h"
#include "Engine/math/vector.h"
#include "Engine/waypoint/pdummygraph.h"
#include "event/ai/aibind.h"
#include "event/ai/aiservices.h"
#include "event/builtins.h"
#include "event/compiler.h"
#include "event/registry.h"
#include "event/services.h"

namespace {

// Implements the script commands as small classes that share two bases. SetParam stores the
// arguments in members, Execute binds the command to its script and character, and Act then makes
// the change from those members. Commands on the character run only when the binding succeeds;
// commands on the target receive the script itself and may be allowed to run without a live owner.
// The binding stays in the command object between runs, so script and owner are looked up once
// while the character is fetched again at each run.
constexpr int kSelectWeapon = 0x40000;

// A command that acts on its bound character; nothing without one.
class CEventAICommand : public CEventCommand {
 public:
  using CEventCommand::CEventCommand;
  void Execute() override {
    // Binding is repeated at every run because the character may have left since the last one. Act
    // can rely on m_pCharacter having been set in this run, and on the script and owner being
    // non-null.
    if (m_Bind.Bind(m_pScheduler)) Act();
  }

 protected:
  virtual void Act() = 0;
  // Null for a character without a controller, so each caller tests the result.
  CCharacterHandler* Controller() { return GetAICharacterController(m_Bind.m_pCharacter); }
  CEventAIBinding m_Bind;
};

class CEventAIIntCommand : public CEventAICommand {
 public:
  using CEventAICommand::CEventAICommand;
  // SetParam reads each position with the getter of the type declared here, so the two must be
  // changed together.
  EVENT_PARAMS(CEventValue::INTEGER)
  bool SetParam(int i, const CEventValue* v) override {
    if (i == 0) m_nValue = v->GetInt();
    return true;
  }

 protected:
  int m_nValue = 0;
};

class CEventAITextCommand : public CEventAICommand {
 public:
  using CEventAICommand::CEventAICommand;
  EVENT_PARAMS(CEventValue::STRING)
  bool SetParam(int i, const CEventValue* v) override {
    // The member holds its own copy of the text, so Act does not depend on the value object.
    if (i == 0) m_Text = v->GetString();
    return true;
  }

 protected:
  std::string m_Text;
};

class CSetArmor : public CEventAIIntCommand {
 public:
  CSetArmor() : CEventAIIntCommand("set_armor") {}
  void Act() override { SetAICharacterArmor(m_Bind.m_pCharacter, m_nValue); }
};

class CSetShield : public CEventAIIntCommand {
 public:
  CSetShield() : CEventAIIntCommand("set_shield") {}
  void Act() override { SetAICharacterShield(m_Bind.m_pCharacter, m_nValue); }
};

class CSetOhGauge : public CEventAIIntCommand {
 public:
  CSetOhGauge() : CEventAIIntCommand("set_ohgauge") {}
  // The script gives a whole number, which becomes the gauge's float heat. The call also clears
  // the overheated mark, so even a high value leaves the character not marked as overheated.
  void Act() override { SetAICharacterOverheat(m_Bind.m_pCharacter, static_cast<float>(m_nValue)); }
};

class CSelWeapon : public CEventAIIntCommand {
 public:
  CSelWeapon() : CEventAIIntCommand("sel_weapon") {}
  void Act() override {
    // The weapon number travels as the action's second argument. Unlike set_action, this does not
    // ask IsReady first.
    if (CCharacterHandler* c = Controller()) c->Action(kSelectWeapon, m_nValue);
  }
};

class CSetAction : public CEventAITextCommand {
 public:
  CSetAction() : CEventAITextCommand("set_action") {}
  void Act() override {
    int code = static_cast<int>(GetActionMask(m_Text.c_str()));
    CCharacterHandler* c = Controller();
    // An action that is not ready at this moment is dropped, not kept for later; a script that
    // needs it must run the command again.
    if (c && c->IsReady(code)) c->Action(code);
  }
};

class CMeleeAttack : public CEventAICommand {
 public:
  CMeleeAttack() : CEventAICommand("melee_attack") {}
  // Accepts and ignores whatever is passed, since the attack takes nothing but the character.
  bool SetParam(int, const CEventValue*) override { return true; }
  void Act() override { MeleeAttack(m_Bind.m_pCharacter); }
};

class CSetMotion : public CEventAICommand {
 public:
  CSetMotion() : CEventAICommand("set_motion") {}
  EVENT_PARAMS(CEventValue::INTEGER, CEventValue::BOOLEAN)
  bool SetParam(int i, const CEventValue* v) override {
    if (i == 0) m_nMotion = v->GetInt();
    if (i == 1) m_bFlag = v->GetBool();
    return true;
  }
  void Act() override {
    SetAICharacterMotionMode(m_Bind.m_pCharacter, m_bFlag ? 1 : 0);
    // The motion number is narrowed to 16 bits, so 65537 would select motion 1.
    SetCharacterMotion(m_Bind.m_pCharacter, static_cast<unsigned short>(m_nMotion), 1, nullptr, 1);
  }

 private:
  int m_nMotion = 0;
  bool m_bFlag = false;
};

class CSay : public CEventAICommand {
 public:
  CSay() : CEventAICommand("say") {}
  EVENT_PARAMS(CEventValue::STRING, CEventValue::INTEGER)
  bool SetParam(int i, const CEventValue* v) override {
    if (i == 0) m_Text = v->GetString();
    if (i == 1) m_nTeam = v->GetInt();
    return true;
  }
  void Act() override {
    SAICharacterInfo info;
    if (!GetAICharacterInfo(m_Bind.m_pCharacter, &info)) return;
    // GUI_ChatMessage takes non-const text, so it gets a copy of the name and the character's own
    // buffer is left alone.
    std::string sender = info.szName;
    GUI_ChatMessage(GetChatColor(m_nTeam), m_Text.data(), sender.data());
  }

 private:
  std::string m_Text;
  int m_nTeam = 0;
};

// ---- targets ----

// Sets the script's target; set_target_chr works without a live owner.
class CEventAITargetCommand : public CEventCommand {
 public:
  CEventAITargetCommand(const char* name, bool needsOwner) : CEventCommand(name), m_bNeedsOwner(needsOwner) {}
  void Execute() override {
    bool bound = m_Bind.Bind(m_pScheduler);
    // Bind finds the script before it checks the owner, so the script can be present although Bind
    // returned false. With the owner gone, set_target_chr still acts, while set_target_pos and
    // set_target_np do nothing.
    if (m_Bind.m_pScript && (bound || !m_bNeedsOwner)) Act(m_Bind.m_pScript);
  }

 protected:
  virtual void Act(CEventAIFSM* script) = 0;
  CEventAIBinding m_Bind;
  bool m_bNeedsOwner;
};

class CSetTargetChr : public CEventAITargetCommand {
 public:
  CSetTargetChr() : CEventAITargetCommand("set_target_chr", false) {}
  EVENT_PARAMS(CEventValue::STRING)
  bool SetParam(int i, const CEventValue* v) override {
    if (i == 0) m_Name = v->GetString();
    return true;
  }
  void Act(CEventAIFSM* script) override {
    CHARACTER* c = FindCharacterByNameSafe(m_Name.c_str());
    // An unknown name clears the current target, whereas set_target_np keeps the old one when its
    // point is not found.
    script->SetTarget(c ? RegisterObject(new CEventCharacterTarget(c)) : nullptr);
  }

 private:
  std::string m_Name;
};

class CSetTargetPos : public CEventAITargetCommand {
 public:
  CSetTargetPos() : CEventAITargetCommand("set_target_pos", true) {}
  EVENT_PARAMS(CEventValue::FLOAT, CEventValue::FLOAT, CEventValue::FLOAT)
  bool SetParam(int i, const CEventValue* v) override {
    // Positions 0, 1 and 2 fill x, y and z; the range test keeps any other index out of the array.
    if (i >= 0 && i < 3) m_af[i] = v->GetFloat();
    return true;
  }
  void Act(CEventAIFSM* script) override {
    // Each run makes a new target object and places it before the script sees it, so the previous
    // target is not moved.
    auto* t = RegisterObject(new CEventPositionTarget);
    t->MoveTo(m_af[0], m_af[1], m_af[2]);
    script->SetTarget(t);
  }

 private:
  float m_af[3] = {};
};

class CSetTargetNp : public CEventAITargetCommand {
 public:
  CSetTargetNp() : CEventAITargetCommand("set_target_np", true) {}
  EVENT_PARAMS(CEventValue::STRING)
  bool SetParam(int i, const CEventValue* v) override {
    if (i == 0) m_Name = v->GetString();
    return true;
  }
  void Act(CEventAIFSM* script) override {
    POINT_DUMMY* d = FindPointDummyByName(nullptr, m_Name.c_str());
    if (!d) {
      GUI_ScriptMessage("pointdummy '%s' not found", m_Name.c_str());
      // Leaving here keeps the script's previous target.
      return;
    }
    // A point dummy may have no name, and a null pointer must not reach %s.
    GUI_ScriptMessage("set np to target(%s)", d->name ? d->name : "");
    script->SetTarget(RegisterObject(new CEventPointTarget(d)));
  }

 private:
  std::string m_Name;
};

// Placed as a process but runs once, as a command.
class CLocateOnNp : public CEventAITextCommand {
 public:
  CLocateOnNp() : CEventAITextCommand("locate_on_np") {}
  void Act() override {
    POINT_DUMMY* d = FindPointDummyByName(nullptr, m_Text.c_str());
    if (!d) {
      GUI_ScriptMessage("pointdummy '%s' not found", m_Text.c_str());
      return;
    }
    // SetCharacterPosition takes a non-const pointer, so it works on a copy and the dummy's own
    // position stays as it is.
    __3DCOORD p = d->position;
    SetCharacterPosition(m_Bind.m_pCharacter, &p);
    // The facing is set through the owner target, which a successful Bind guarantees to be
    // non-null.
    m_Bind.m_pOwner->SetDirection(d->vector2.x, d->vector2.y, d->vector2.z);
  }
};

}  // namespace

// A new command class needs its own line here; CLocateOnNp is left out because RegisterLocateOnNp
// adds it under the process flag.
void RegisterAICommands() {
  RegisterBuiltinClass<CSetArmor>(EVT_FLAG_COMMAND);
  RegisterBuiltinClass<CSetShield>(EVT_FLAG_COMMAND);
  RegisterBuiltinClass<CSetOhGauge>(EVT_FLAG_COMMAND);
  RegisterBuiltinClass<CSetTargetChr>(EVT_FLAG_COMMAND);
  RegisterBuiltinClass<CSetTargetPos>(EVT_FLAG_COMMAND);
  RegisterBuiltinClass<CSetTargetNp>(EVT_FLAG_COMMAND);
  RegisterBuiltinClass<CSetAction>(EVT_FLAG_COMMAND);
  RegisterBuiltinClass<CSelWeapon>(EVT_FLAG_COMMAND);
  RegisterBuiltinClass<CMeleeAttack>(EVT_FLAG_COMMAND);
  RegisterBuiltinClass<CSetMotion>(EVT_FLAG_COMMAND);
  RegisterBuiltinClass<CSay>(EVT_FLAG_COMMAND);
}

// locate_on_np is registered with the processes (the same key as a command).
void RegisterLocateOnNp() { RegisterBuiltinClass<CLocateOnNp>(EVT_FLAG_PROCESS); }
