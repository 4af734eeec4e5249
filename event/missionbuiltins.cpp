// The mission built-ins that build a scene: load the arena and characters,
// place them, give the player control and show the scene. Messages go to
// the script console.
#include <strings.h>

#include <cstdio>
#include <memory>
#include <string>

#include "event/builtins.h"
#include "event/compiler.h"
#include "event/function.h"
#include "event/services.h"

namespace {

// Longest arena path "ms/<map>" the ground loader takes.
constexpr int kMapPathSize = 256;

const char* Text(const char* s) { return s ? s : ""; }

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
    if (std::snprintf(path, sizeof path, "ms/%s", Text(m_pMap)) >= static_cast<int>(sizeof path)) {
      GUI_ScriptMessage("map name too long : '%.32s...'", Text(m_pMap));
      return;
    }
    CLoadGround loader(path);
    loader.Load();
    dwCurrentTime = GetRealTime();
  }

 private:
  const char* m_pMap = nullptr;
};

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
    std::string type = Text(m_pType);
    int id = GetCharacterID(type.data());
    CHARACTER* character = nullptr;
    if (id == -1) {
      character = LoadCharacter(type.data());
      if (!character) {
        GUI_ScriptMessage("can't found type '%s'", type.c_str());
        return;
      }
    } else {
      CLoadCharacter loader(id, -1, -1, -1);
      if (loader.Load()) character = loader.m_pCharacter;
      if (!character) {
        GUI_ScriptMessage("failed to load '%s'", type.c_str());
        return;
      }
    }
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
    if (!SetCharacterStartPosition(character, m_nIndex)) GUI_ScriptMessage("invalid start point : %d", m_nIndex);
  }

 private:
  const char* m_pName = nullptr;
  int m_nIndex = 0;
};

}  // namespace

void RegisterMissionBuiltins() {
  RegisterBuiltinClass<CEventLoadMap>(EVT_FLAG_COMMAND);
  RegisterBuiltinClass<CEventActivateScene>(EVT_FLAG_COMMAND);
  RegisterBuiltinClass<CEventLoadChr>(EVT_FLAG_COMMAND);
  RegisterBuiltinClass<CEventSetControl>(EVT_FLAG_COMMAND);
  RegisterBuiltinClass<CEventMoveObjToStartpoint>(EVT_FLAG_COMMAND);
}
