// The mission built-ins: load the arena and characters, place them, show
// the scene, move the camera, give characters their AI scripts, talk to the
// player, open further missions and end the mission. Messages go to the
// script console.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "Engine/camera/camera.h"
#include "Engine/math/floathelp.h"
#include "Engine/waypoint/pdummygraph.h"
#include "event/builtins.h"
#include "event/compiler.h"
#include "event/dictionary.h"
#include "event/function.h"
#include "event/gameaccount.h"
#include "event/missionfsm.h"
#include "event/scheduler.h"
#include "event/services.h"

namespace {

// Longest arena path "ms/<map>" the ground loader takes.
constexpr int kMapPathSize = 256;

// Turns null into an empty text. The stored pointers are null until SetParam fills them, and
// neither "%s" nor std::string may be given null.
const char* Text(const char* s) { return s ? s : ""; }

// SetParam keeps the pointer it gets from the value without copying the text, so that text must
// stay alive until Execute. The other commands here that store text parameters work the same way.
class CEventLoadMap : public CEventCommand {
 public:
  CEventLoadMap() : CEventCommand("load_map") {}
  EVENT_PARAMS(CEventValue::STRING)
  bool SetParam(int i, const CEventValue* v) override {
    if (i == 0) m_pMap = v->GetString();
    return true;
  }
  void Execute() override {
    char path[kMapPathSize];
    // snprintf returns the length the full text needs, so a result of 256 or more means the path
    // was cut, and a cut path could name another map. With 3 characters for "ms/" and one for the
    // terminator, map names of up to 252 characters fit.
    if (std::snprintf(path, sizeof path, "ms/%s", Text(m_pMap)) >= static_cast<int>(sizeof path)) {
      GUI_ScriptMessage("map name too long : '%.32s...'", Text(m_pMap));
      return;
    }
    CLoadGround loader(path);
    loader.Load();
    // Loading can take long, so the global time is read anew afterwards and does not lag behind by
    // the length of the load. load_chr and load_obj do the same.
    dwCurrentTime = GetRealTime();
  }

 private:
  const char* m_pMap = nullptr;
};

// Ends the loading phase of a mission: it marks the scene active and replaces the MISSIONLOADING
// dialog, which CEventMissionFSM::Start creates, with the chat dialog. It takes no parameters, so
// SetParam accepts and ignores whatever it gets.
class CEventActivateScene : public CEventCommand {
 public:
  CEventActivateScene() : CEventCommand("activate_scene") {}
  bool SetParam(int, const CEventValue*) override { return true; }
  void Execute() override {
    bSceneActive = 1;
    GUI_DestroyDialog("MISSIONLOADING");
    GUI_CreateDialog("PLAYCHAT");
    PlayCharacterBGM();
  }
};

class CEventLoadChr : public CEventCommand {
 public:
  CEventLoadChr() : CEventCommand("load_chr") {}
  EVENT_PARAMS(CEventValue::STRING, CEventValue::STRING, CEventValue::INTEGER)
  bool SetParam(int i, const CEventValue* v) override {
    if (i == 0) m_pName = v->GetString();
    if (i == 1) m_pType = v->GetString();
    if (i == 2) m_nTeam = v->GetInt();
    return true;
  }
  void Execute() override {
    // The local copy gives the calls below a writable buffer through data() and keeps the script's
    // own string out of their reach.
    std::string type = Text(m_pType);
    int id = GetCharacterID(type.data());
    CHARACTER* character = nullptr;
    // An id of -1 means the type has no character id, so the text itself is passed to
    // LoadCharacter. Any other id goes through the CLoadCharacter loader. Both branches return on
    // failure, so the character is not null after them.
    if (id == -1) {
      character = LoadCharacter(type.data());
      if (!character) {
        GUI_ScriptMessage("can't found type '%s'", type.c_str());
        return;
      }
    } else {
      // The last two arguments are the left and right option ids, as in
      // CEventMissionFSM::LoadPlayer, where -1 stands for no option.
      CLoadCharacter loader(id, -1, -1, -1);
      if (loader.Load()) character = loader.m_pCharacter;
      if (!character) {
        GUI_ScriptMessage("failed to load '%s'", type.c_str());
        return;
      }
    }
    // The script's name is given only after a successful load. Later commands such as set_control
    // and show_obj find the character by it.
    SetCharacterName(character, Text(m_pName));
    SetCharacterTeam(character, m_nTeam);
    dwCurrentTime = GetRealTime();
  }

 private:
  const char* m_pName = nullptr;
  const char* m_pType = nullptr;
  int m_nTeam = 0;
};

class CEventSetControl : public CEventCommand {
 public:
  CEventSetControl() : CEventCommand("set_control") {}
  EVENT_PARAMS(CEventValue::STRING)
  bool SetParam(int i, const CEventValue* v) override {
    if (i == 0) m_pName = v->GetString();
    return true;
  }
  void Execute() override {
    // The word "camera", in upper or lower case, is reserved: it takes control away from any
    // character. A character with that name therefore cannot be chosen here.
    if (strcasecmp(Text(m_pName), "camera") == 0) {
      ChangeControlCharacter(nullptr);
      return;
    }
    CHARACTER* character = FindCharacterByNameSafe(m_pName);
    if (!character) {
      GUI_ScriptMessage("can't found CHR '%s'", Text(m_pName));
      return;
    }
    ChangeControlCharacter(character);
  }

 private:
  const char* m_pName = nullptr;
};

class CEventMoveObjToStartpoint : public CEventCommand {
 public:
  CEventMoveObjToStartpoint() : CEventCommand("move_obj_to_startpoint") {}
  EVENT_PARAMS(CEventValue::STRING, CEventValue::INTEGER)
  bool SetParam(int i, const CEventValue* v) override {
    if (i == 0) m_pName = v->GetString();
    if (i == 1) m_nIndex = v->GetInt();
    return true;
  }
  void Execute() override {
    CHARACTER* character = FindCharacterByNameSafe(m_pName);
    if (!character) {
      GUI_ScriptMessage("can't found chr '%s'", Text(m_pName));
      return;
    }
    // The index is not checked here. SetCharacterStartPosition decides whether the start point
    // exists, and a false result only leads to a console message.
    if (!SetCharacterStartPosition(character, m_nIndex)) GUI_ScriptMessage("invalid start point : %d", m_nIndex);
  }

 private:
  const char* m_pName = nullptr;
  int m_nIndex = 0;
};

// The script that runs on `scheduler` ("g_fsm" in its dictionary) when it
// is a mission.
CEventMissionFSM* MissionOf(CEventScheduler* scheduler) {
  if (!scheduler) return nullptr;
  // The dictionary holds untyped values, so the entry must have been stored as a CEventProcess
  // pointer. The dynamic_cast then answers null for a running script that is not a mission, which
  // the callers report as being outside a mission.
  auto* p = reinterpret_cast<CEventProcess*>(scheduler->GetDictionary()->Lookup("g_fsm"));
  return p ? dynamic_cast<CEventMissionFSM*>(p) : nullptr;
}

POINT_DUMMY* FindPoint(const char* name) { return name ? FindPointDummyByName(nullptr, name) : nullptr; }

// A built-in whose parameters are all texts, stored in order.
template <int N>
class TTextCommand : public CEventCommand {
 public:
  explicit TTextCommand(const char* name) : CEventCommand(name) {}
  // N sets the parameter count, the accepted indexes and the array size together, so a derived
  // class only picks N and reads m_apText by position. With N = 2 the valid indexes are 0 and 1,
  // and any other index has type VOID and is ignored by SetParam.
  int GetParamCount() override { return N; }
  DWORD GetParamType(int i) override { return i >= 0 && i < N ? CEventValue::STRING : CEventValue::VOID; }
  bool SetParam(int i, const CEventValue* v) override {
    if (i >= 0 && i < N) m_apText[i] = v->GetString();
    return true;
  }

 protected:
  const char* m_apText[N] = {};
};

class CEventMessageCmd : public CEventCommand {
 public:
  CEventMessageCmd() : CEventCommand("message") {}
  EVENT_PARAMS(CEventValue::STRING, CEventValue::STRING, CEventValue::INTEGER)
  bool SetParam(int i, const CEventValue* v) override {
    if (i == 0) m_pText = v->GetString();
    if (i == 1) m_pSender = v->GetString();
    if (i == 2) m_nTeam = v->GetInt();
    return true;
  }
  void Execute() override {
    DWORD colour = GetChatColor(m_nTeam);
    std::string text = Text(m_pText);
    // An empty message is sent without a sender and skips the key expansion.
    if (text.empty()) {
      GUI_ChatMessage(colour, text.data(), nullptr);
      return;
    }
    std::string sender = Text(m_pSender);
    // Only the message text has its key references expanded; the sender is shown as the script
    // gave it.
    GUI_ChatMessage(colour, ExpandKeyReferences(text.c_str()), sender.data());
  }

 private:
  const char* m_pText = nullptr;
  const char* m_pSender = nullptr;
  int m_nTeam = 0;
};

// The first parameter is the new object's name and the second its type. Unlike load_chr, it loads
// by type text only, sets no team and marks the character as an NPC.
class CEventLoadObj : public TTextCommand<2> {
 public:
  CEventLoadObj() : TTextCommand("load_obj") {}
  void Execute() override {
    std::string type = Text(m_apText[1]);
    CHARACTER* character = LoadCharacter(type.data());
    if (!character) {
      GUI_ScriptMessage("failed to load '%s'", type.c_str());
      return;
    }
    SetCharacterName(character, Text(m_apText[0]));
    SetCharacterToNPC(character, true);
    dwCurrentTime = GetRealTime();
  }
};

class CEventShowObj : public CEventCommand {
 public:
  CEventShowObj() : CEventCommand("show_obj") {}
  EVENT_PARAMS(CEventValue::STRING, CEventValue::BOOLEAN)
  bool SetParam(int i, const CEventValue* v) override {
    if (i == 0) m_pName = v->GetString();
    if (i == 1) m_bShow = v->GetBool();
    return true;
  }
  void Execute() override {
    CHARACTER* character = FindCharacterByNameSafe(m_pName);
    if (!character) {
      GUI_ScriptMessage("can't found obj '%s'", Text(m_pName));
      return;
    }
    // The flag is passed on as it is, so the one command both shows and hides.
    ShowCharacter(character, m_bShow);
  }

 private:
  const char* m_pName = nullptr;
  bool m_bShow = false;
};

class CEventSetCamera : public CEventCommand {
 public:
  CEventSetCamera() : CEventCommand("set_camera") {}
  EVENT_PARAMS(CEventValue::FLOAT, CEventValue::FLOAT, CEventValue::FLOAT, CEventValue::FLOAT, CEventValue::FLOAT,
               CEventValue::FLOAT)
  bool SetParam(int i, const CEventValue* v) override {
    // Parameters 0 to 2 are the eye position and 3 to 5 the point looked at. For example, 0, 10,
    // -20, 0, 0, 0 puts the eye at (0, 10, -20) and looks at the origin.
    if (i >= 0 && i < 6) m_af[i] = v->GetFloat();
    return true;
  }
  void Execute() override {
    __3DCOORD eye = {m_af[0], m_af[1], m_af[2]};
    __3DCOORD target = {m_af[3], m_af[4], m_af[5]};
    // The up vector is fixed to the Y axis, so scripts cannot roll the camera.
    __3DCOORD up = {0.0f, 1.0f, 0.0f};
    SetCameraLookAt(&eye, &target, &up);
  }

 private:
  float m_af[6] = {};
};

class CEventSetCameraMotion : public CEventCommand {
 public:
  CEventSetCameraMotion() : CEventCommand("set_camera_motion") {}
  EVENT_PARAMS(CEventValue::INTEGER, CEventValue::FLOAT, CEventValue::FLOAT, CEventValue::FLOAT)
  bool SetParam(int i, const CEventValue* v) override {
    if (i == 0) m_nMotion = v->GetInt();
    // Parameter 0 is the motion number, so the coordinates are shifted down by one: parameter 3 is
    // stored in m_af[2].
    if (i >= 1 && i <= 3) m_af[i - 1] = v->GetFloat();
    return true;
  }
  void Execute() override { SetCameraMotionHandler(m_nMotion, m_af[0], m_af[1], m_af[2], false); }

 private:
  int m_nMotion = 0;
  float m_af[3] = {};
};

class CEventSetCameraMotionRel : public CEventCommand {
 public:
  CEventSetCameraMotionRel() : CEventCommand("set_camera_motion_rel") {}
  EVENT_PARAMS(CEventValue::INTEGER, CEventValue::STRING)
  bool SetParam(int i, const CEventValue* v) override {
    if (i == 0) m_nMotion = v->GetInt();
    if (i == 1) m_pTarget = v->GetString();
    return true;
  }
  void Execute() override {
    __3DCOORD point = {0.0f, 0.0f, 0.0f};
    // The target is tried as a character first and as a point dummy second, so a character wins
    // when both share a name. The lookup result goes in without a null test, so GetCharacterCenter
    // has to answer false for a missing character. When neither exists, no motion is started.
    if (!GetCharacterCenter(FindCharacterByNameSafe(m_pTarget), &point)) {
      POINT_DUMMY* dummy = FindPoint(m_pTarget);
      if (!dummy) {
        GUI_ScriptMessage("target '%s' not found", Text(m_pTarget));
        return;
      }
      point = dummy->position;
    }
    SetCameraMotionHandler(m_nMotion, point.x, point.y, point.z, false);
  }

 private:
  int m_nMotion = 0;
  const char* m_pTarget = nullptr;
};

class CEventSetObjScript : public TTextCommand<2> {
 public:
  CEventSetObjScript() : TTextCommand("set_obj_script") {}
  void Execute() override {
    std::string name = Text(m_apText[0]);
    std::string script = Text(m_apText[1]);
    // Text has turned null parameters into empty ones, so two real strings are passed on in every
    // case.
    AttachAIScript(name.c_str(), script.c_str());
  }
};

class CEventLocateObjOnNp : public TTextCommand<2> {
 public:
  CEventLocateObjOnNp() : TTextCommand("locate_obj_on_np") {}
  void Execute() override {
    CHARACTER* character = FindCharacterByNameSafe(m_apText[0]);
    if (!character) {
      GUI_ScriptMessage("can't found chr '%s'", Text(m_apText[0]));
      return;
    }
    POINT_DUMMY* dummy = FindPoint(m_apText[1]);
    if (!dummy) {
      GUI_ScriptMessage("pointdummy '%s' not found", Text(m_apText[1]));
      return;
    }
    // Both the character and the point have been found by now, so a wrong name leaves the
    // character where it was. The point supplies the position and, through vector2, the facing
    // direction.
    SetCharacterPosition(character, &dummy->position);
    SetCharacterDirection(character, &dummy->vector2);
  }
};

class CEventEnableMission : public TTextCommand<1> {
 public:
  CEventEnableMission() : TTextCommand("enable_mission") {}
  void Execute() override {
    CMissionAccount* account = GetCurAccount();
    const char* name = Text(m_apText[0]);
    // An existing record means the mission is already open. Leaving it alone keeps its counts and
    // times, so enabling a mission twice changes nothing the second time.
    if (!account || account->GetMissionAchievement(name)) return;
    SMissionAchievement* record = account->CreateMissionAchievement();
    // snprintf cuts a name longer than the field and still terminates it.
    if (record) std::snprintf(record->szMissionName, sizeof record->szMissionName, "%s", name);
  }
};

class CEventMissionSuccess : public CEventCommand {
 public:
  CEventMissionSuccess() : CEventCommand("mission_success") {}
  bool SetParam(int, const CEventValue*) override { return true; }
  // Updates the achievement record, then sets the result and asks the mission to stop. The record
  // is changed only in memory here; CEventMissionFSM::Finish writes the account and picks the
  // result screen from the stored result.
  void Execute() override {
    CEventMissionFSM* mission = MissionOf(m_pScheduler);
    if (!mission) {
      GUI_ScriptMessage("mission_success outside a mission");
      return;
    }
    // Once the mission is ending (its states are finishing) a result is
    // set no more.
    if (!mission->IsRunning() || mission->IsStopRequested()) return;
    if (SMissionAchievement* record = CEventMissionFSM::CurrentAchievement()) {
      // Whole seconds of play, kept in milliseconds by the account.
      float elapsed = mission->GetElapsed();
      // The cast comes before the multiplication, so fractions of a second are dropped: 83.7 s
      // becomes 83 and is stored as 83000. A negative time, which GetElapsed gives before the
      // first update, becomes 0 and is not converted to an unsigned number.
      std::uint32_t ms = elapsed > 0.0f ? static_cast<std::uint32_t>(elapsed) * 1000u : 0u;
      record->dwLastTime = ms;
      // A best time of 0 means that none has been recorded yet, so the first win is taken as it
      // is. After that only a shorter time replaces it: with 90000 stored, 83000 is taken and
      // 95000 is not.
      if (record->dwBestTime == 0 || ms < record->dwBestTime) record->dwBestTime = ms;
      ++record->dwSuccessCount;
    }
    mission->SetResult(CEventMissionFSM::RESULT_WON);
    mission->RequestStop();
  }
};

class CEventMissionFailed : public CEventCommand {
 public:
  CEventMissionFailed() : CEventCommand("mission_failed") {}
  bool SetParam(int, const CEventValue*) override { return true; }
  void Execute() override {
    CEventMissionFSM* mission = MissionOf(m_pScheduler);
    if (!mission) {
      GUI_ScriptMessage("mission_failed outside a mission");
      return;
    }
    // The same guard as in mission_success, so the first result stands: a mission_failed that runs
    // after mission_success in the same list does not turn the win into a loss.
    if (!mission->IsRunning() || mission->IsStopRequested()) return;
    mission->SetResult(CEventMissionFSM::RESULT_LOST);
    mission->RequestStop();
  }
};

// ---- expressions ----

class CEventIsObjScriptRunning : public CEventExpression {
 public:
  // The constructor sets a result, so the expression has a value of the right type before its
  // first evaluation. The other expressions here do the same.
  CEventIsObjScriptRunning() : CEventExpression("is_obj_script_running") { m_Result.SetBool(false); }
  EVENT_PARAMS(CEventValue::STRING)
  bool SetParam(int i, const CEventValue* v) override {
    // Expressions copy their text parameters into std::string, so the text does not depend on the
    // parameter's value staying unchanged after SetParam.
    if (i == 0) m_Name = v->GetString();
    return true;
  }
  bool Evaluate() override {
    // When the parameters cannot be evaluated, the failure is passed on and the previous result
    // stays as it was. The other expressions with parameters begin the same way.
    if (!EvaluateParams()) return false;
    // The global dictionary also holds the built-in factories ("si_" keys),
    // which are not processes.
    CEventDictionary& names = EventGlobalDictionary();
    // The prefix is compared without regard to case, as the dictionary also ignores case. Such
    // names must be ruled out before the cast below, which would otherwise treat a factory as a
    // process and call IsRunning on it.
    bool machine = strncasecmp(m_Name.c_str(), "si_", 3) != 0 && names.Contains(m_Name.c_str());
    if (!machine) {
      GUI_ScriptMessage("script of obj '%s' is not found", m_Name.c_str());
      m_Result.SetBool(false);
      // An unknown name is still a completed evaluation: the script gets false and a console
      // message, and goes on.
      return true;
    }
    auto* process = reinterpret_cast<CEventProcess*>(names.Lookup(m_Name.c_str()));
    m_Result.SetBool(process && process->IsRunning());
    return true;
  }

 private:
  std::string m_Name;
};

class CEventIsCameraWorking : public CEventExpression {
 public:
  CEventIsCameraWorking() : CEventExpression("is_cameraworking") { m_Result.SetBool(false); }
  bool SetParam(int, const CEventValue*) override { return true; }
  bool Evaluate() override {
    // Asks the engine anew at each evaluation, so a script can test this repeatedly to wait for
    // the end of a camera motion.
    m_Result.SetBool(IsCameraMotionPlaying());
    return true;
  }
};

class CEventGetDistFromNp : public CEventExpression {
 public:
  CEventGetDistFromNp() : CEventExpression("get_dist_from_np") { m_Result.SetFloat(999999.0f); }
  EVENT_PARAMS(CEventValue::STRING, CEventValue::STRING)
  bool SetParam(int i, const CEventValue* v) override {
    if (i == 0) m_Name = v->GetString();
    if (i == 1) m_Point = v->GetString();
    return true;
  }
  bool Evaluate() override {
    if (!EvaluateParams()) return false;
    // The result is set back to the large distance first, so a missing point or character does not
    // leave an old distance standing. A script that tests for a distance below 50 then gets false
    // until both exist.
    m_Result.SetFloat(999999.0f);
    POINT_DUMMY* dummy = FindPoint(m_Point.c_str());
    if (!dummy) {
      GUI_ScriptMessage("pointdummy '%s' not found", m_Point.c_str());
      return true;
    }
    __3DCOORD centre;
    // centre has no initial value, so it may be read only after GetCharacterCenter has succeeded.
    if (!GetCharacterCenter(FindCharacterByNameSafe(m_Name.c_str()), &centre)) {
      GUI_ScriptMessage("can't found obj '%s'", m_Name.c_str());
      return true;
    }
    float dx = centre.x - dummy->position.x, dy = centre.y - dummy->position.y, dz = centre.z - dummy->position.z;
    // The distance is the straight line in all three axes, height included, measured from the
    // character's centre. Differences of 3, 0 and 4 give a sum of 25 and a distance of about 5.
    m_Result.SetFloat(fastsqrt(dx * dx + dy * dy + dz * dz));
    return true;
  }

 private:
  std::string m_Name;
  std::string m_Point;
};

class CEventGetMyName : public CEventExpression {
 public:
  CEventGetMyName() : CEventExpression("get_my_name") { m_Result.SetString(""); }
  bool SetParam(int, const CEventValue*) override { return true; }
  bool Evaluate() override {
    CMissionAccount* account = GetCurAccount();
    // The name is read from the current account at each evaluation. Without an account a fixed
    // text is used, so the missing account is not touched.
    m_Result.SetString(account ? account->GetName() : "");
    return true;
  }
};

class CEventGetKey : public CEventExpression {
 public:
  CEventGetKey() : CEventExpression("get_key") { m_Result.SetString("not found"); }
  EVENT_PARAMS(CEventValue::STRING)
  bool SetParam(int i, const CEventValue* v) override {
    if (i == 0) m_Item = v->GetString();
    return true;
  }
  bool Evaluate() override {
    if (!EvaluateParams()) return false;
    const char* key = GetControlKeyName(m_Item.c_str());
    // Only an unknown control item is reported on the console. An item that exists but has an
    // empty key name also yields "not found", without a message.
    if (!key) GUI_ScriptMessage("ctrl item '%s' not found", m_Item.c_str());
    m_Result.SetString(key && *key ? key : "not found");
    return true;
  }

 private:
  std::string m_Item;
};

class CEventGetNumChr : public CEventExpression {
 public:
  CEventGetNumChr() : CEventExpression("get_num_chr") { m_Result.SetInt(0); }
  EVENT_PARAMS(CEventValue::INTEGER)
  bool SetParam(int i, const CEventValue* v) override {
    if (i == 0) m_nTeam = v->GetInt();
    return true;
  }
  bool Evaluate() override {
    if (!EvaluateParams()) return false;
    // Counts at the moment of evaluation, so a script can wait for a team to be beaten by testing
    // for 0. The team number is the kind that load_chr assigns.
    m_Result.SetInt(CountLiveTeamCharacters(m_nTeam));
    return true;
  }

 private:
  int m_nTeam = 0;
};

}  // namespace

// A new built-in has to be added to this list as well as defined above. Classes derived from
// CEventCommand are registered with the command flag, those derived from CEventExpression with the
// expression flag.
void RegisterMissionBuiltins() {
  RegisterBuiltinClass<CEventMessageCmd>(EVT_FLAG_COMMAND);
  RegisterBuiltinClass<CEventLoadMap>(EVT_FLAG_COMMAND);
  RegisterBuiltinClass<CEventActivateScene>(EVT_FLAG_COMMAND);
  RegisterBuiltinClass<CEventLoadChr>(EVT_FLAG_COMMAND);
  RegisterBuiltinClass<CEventLoadObj>(EVT_FLAG_COMMAND);
  RegisterBuiltinClass<CEventShowObj>(EVT_FLAG_COMMAND);
  RegisterBuiltinClass<CEventSetControl>(EVT_FLAG_COMMAND);
  RegisterBuiltinClass<CEventSetCamera>(EVT_FLAG_COMMAND);
  RegisterBuiltinClass<CEventSetCameraMotion>(EVT_FLAG_COMMAND);
  RegisterBuiltinClass<CEventSetCameraMotionRel>(EVT_FLAG_COMMAND);
  RegisterBuiltinClass<CEventSetObjScript>(EVT_FLAG_COMMAND);
  RegisterBuiltinClass<CEventMoveObjToStartpoint>(EVT_FLAG_COMMAND);
  RegisterBuiltinClass<CEventLocateObjOnNp>(EVT_FLAG_COMMAND);
  RegisterBuiltinClass<CEventEnableMission>(EVT_FLAG_COMMAND);
  RegisterBuiltinClass<CEventMissionSuccess>(EVT_FLAG_COMMAND);
  RegisterBuiltinClass<CEventMissionFailed>(EVT_FLAG_COMMAND);
  RegisterBuiltinClass<CEventIsObjScriptRunning>(EVT_FLAG_EXPRESSION);
  RegisterBuiltinClass<CEventIsCameraWorking>(EVT_FLAG_EXPRESSION);
  RegisterBuiltinClass<CEventGetDistFromNp>(EVT_FLAG_EXPRESSION);
  RegisterBuiltinClass<CEventGetMyName>(EVT_FLAG_EXPRESSION);
  RegisterBuiltinClass<CEventGetKey>(EVT_FLAG_EXPRESSION);
  RegisterBuiltinClass<CEventGetNumChr>(EVT_FLAG_EXPRESSION);
}

// The mission is registered apart from the commands and expressions because it is a type of
// script, not something called inside one.
void RegisterMissionType() { RegisterBuiltinClass<CEventMissionFSM>(EVT_FLAG_SCRIPT_TYPE); }
