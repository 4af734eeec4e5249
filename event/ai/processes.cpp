// The AI processes: facing, firing at and walking to the target, to a point
// dummy or through an item link, one step per update.
#include <strings.h>

#include <cstdio>
#include <set>
#include <string>

#include "Engine/handler/eventhandler.h"
#include "Engine/math/vector.h"
#include "Engine/waypoint/pdummygraph.h"
#include "event/ai/aibind.h"
#include "event/ai/aiservices.h"
#include "event/ai/pathfollower.h"
#include "event/builtins.h"
#include "event/compiler.h"
#include "event/function.h"
#include "event/registry.h"
#include "event/services.h"

namespace {

// The code Stop hands to the controller. get_item gets its own stop code from GetActionMask
// instead.
constexpr int kStop = 0x10000000;

// Keeps its owner facing its target while attached.
class CEventFaceTarget : public CEventAIBehaviour {
 public:
  // False means the behaviour is detached or the target is missing or no longer valid. The
  // direction is the plain offset to the target, height included, and is not normalised here.
  bool Update() override {
    if (!m_pBackLink || !m_pTarget || !m_pTarget->IsValid()) return false;
    float tx = 0, ty = 0, tz = 0, ox = 0, oy = 0, oz = 0;
    m_pTarget->GetPosition(&tx, &ty, &tz);
    m_pBackLink->GetPosition(&ox, &oy, &oz);
    m_pBackLink->SetDirection(tx - ox, ty - oy, tz - oz);
    return true;
  }
  // Not owned. It is set before the behaviour is attached, and its validity is tested again at
  // each update.
  CEventTarget* m_pTarget = nullptr;
};

class CEventAIProcess : public CEventProcess {
 public:
  explicit CEventAIProcess(const char* name) : CEventProcess(name) {}
  // Binds afresh at each update. A process that can't be bound reports itself done, so Step may
  // use m_Bind without testing it.
  bool Update(DWORD count) override {
    if (!m_Bind.Bind(m_pScheduler)) return true;
    return Step(count);
  }

 protected:
  // One update of a bound process; true: done.
  virtual bool Step(DWORD count) = 0;
  // Does nothing when the character has no controller.
  void Stop() {
    if (CCharacterHandler* c = GetAICharacterController(m_Bind.m_pCharacter)) c->Action(kStop);
  }
  CEventAIBinding m_Bind;
};

class CSeeTarget : public CEventAIProcess {
 public:
  CSeeTarget() : CEventAIProcess("see_target") {}
  bool SetParam(int, const CEventValue*) override { return true; }
  bool Step(DWORD count) override {
    // The target is taken once, at the first update; choosing another target later does not turn a
    // running see_target toward it.
    if (count == 0) {
      CEventTarget* t = m_Bind.UsableTarget();
      if (!t) return true;
      m_Face.m_pTarget = t;
      SetFaceBehaviour(m_Bind.m_pOwner, &m_Face);
    }
    // The process turns the owner itself and lasts until the facing reports false, so it has no
    // end of its own while the target stays valid.
    return !m_Face.Update();
  }
  void Finish() override {
    CEventProcess::Finish();
    // Whatever faces the owner now is let go, also a later see_target's.
    SetFaceBehaviour(m_Bind.m_pOwner, nullptr);
  }

 private:
  CEventFaceTarget m_Face;
};

class CAttackTarget : public CEventAIProcess {
 public:
  CAttackTarget() : CEventAIProcess("attack_target") {}
  bool SetParam(int, const CEventValue*) override { return true; }
  // Looks the target up at each update, so it follows a change of target, and ends only when there
  // is no usable one.
  bool Step(DWORD) override {
    CEventTarget* t = m_Bind.UsableTarget();
    if (!t) return true;
    __3DCOORD p = {0, 0, 0};
    t->GetPosition(&p.x, &p.y, &p.z);
    // An attached face behaviour has the say over direction; the character is turned here only
    // when there is none, so that see_target and this process don't compete.
    if (!m_Bind.m_pOwner->m_pFaceLink) {
      float ox = 0, oy = 0, oz = 0;
      m_Bind.m_pOwner->GetPosition(&ox, &oy, &oz);
      __3DCOORD d = {p.x - ox, p.y - oy, p.z - oz};
      SetCharacterDirection(m_Bind.m_pCharacter, &d);
    }
    FireWeapon(m_Bind.m_pCharacter, &p);
    return false;
  }
};

// The base of the walking processes: an embedded follower that is detached
// from the owner when the process finishes.
class CEventAIMove : public CEventAIProcess {
 public:
  using CEventAIProcess::CEventAIProcess;
  void Finish() override {
    // Detaches only if the owner still holds this very follower; otherwise a newer move's follower
    // would be dropped. This is done before Reset clears the follower's mover and destination.
    if (m_Bind.m_pOwner && m_Bind.m_pOwner->m_pPathLink == &m_Follower) SetPathFollower(m_Bind.m_pOwner, nullptr);
    CEventProcess::Finish();
    m_Follower.Reset();
  }

 protected:
  // Follows; at the end (arrived or no route) the character stops.
  bool Follow() {
    if (m_Follower.Update()) return false;
    Stop();
    return true;
  }
  CEventPathFollower m_Follower;
};

class CMoveToNp : public CEventAIMove {
 public:
  CMoveToNp() : CEventAIMove("move_to_np") {}
  EVENT_PARAMS(CEventValue::STRING)
  bool SetParam(int i, const CEventValue* v) override {
    if (i == 0) m_Name = v->GetString();
    return true;
  }
  bool Step(DWORD count) override {
    if (count == 0) {
      POINT_DUMMY* d = FindPointDummyByName(nullptr, m_Name.c_str());
      if (!d) {
        GUI_ScriptMessage("pointdummy '%s' not found", m_Name.c_str());
        return true;
      }
      // Interval 0 lets the follower look for a route at any update where it holds none and the
      // destination is out of sight. The name is resolved only once, at count 0.
      m_Follower.Init(m_Bind.m_pOwner, RegisterObject(new CEventPointTarget(d)), 0.0f);
      // Must come before Follow: without a back link the follower's Update returns false, which
      // Follow would take for the end of the walk.
      SetPathFollower(m_Bind.m_pOwner, &m_Follower);
    }
    return Follow();
  }

 private:
  std::string m_Name;
};

class CMoveToTarget : public CEventAIMove {
 public:
  CMoveToTarget() : CEventAIMove("move_to_target") {}
  bool SetParam(int, const CEventValue*) override { return true; }
  bool Step(DWORD count) override {
    // Tested at each update, so losing the target stops the character at once. The follower itself
    // keeps the target given at count 0.
    CEventTarget* t = m_Bind.UsableTarget();
    if (!t) {
      Stop();
      return true;
    }
    if (count == 0) {
      m_Follower.Init(m_Bind.m_pOwner, t, 0.0f);
      SetPathFollower(m_Bind.m_pOwner, &m_Follower);
    }
    return Follow();
  }
};

// ---- item links ----

bool IsItemLink(const PDUMMY_LINK* link, const std::string& prefix) {
  // Only the first prefix.size() characters are compared, ignoring case: "item a" matches "Item
  // A01" as well as "item a".
  return link && strncasecmp(link->name, prefix.c_str(), prefix.size()) == 0;
}

// Carries the prefix in and the match out through the single integer argument the graph walk
// passes on.
struct SItemSearch {
  const std::string* prefix;
  PDUMMY_LINK* found;
};

// Returns 0 on a match to end the walk and 1 to go on, which keeps the first match from being
// overwritten.
int FindItemLinkStep(POINT_DUMMY* d, unsigned long user) {
  auto* s = reinterpret_cast<SItemSearch*>(user);
  for (int i = 0; i < d->linkCount; ++i) {
    if (IsItemLink(d->links[i], *s->prefix)) {
      s->found = d->links[i];
      return 0;
    }
  }
  return 1;
}

// The first matching outgoing link of the dummies in graph-walk order from
// d (from the root when d is null).
PDUMMY_LINK* FindItemLink(POINT_DUMMY* d, const std::string& prefix) {
  SItemSearch s{&prefix, nullptr};
  // s lives on this stack frame and is read right after the call. The cast needs an unsigned long
  // wide enough for a pointer.
  TraversePDummyGraph(d, FindItemLinkStep, reinterpret_cast<unsigned long>(&s));
  return s.found;
}

// The next matching link along the item chain after link; null when the
// chain ends or comes round again without one.
PDUMMY_LINK* NextItemLink(PDUMMY_LINK* link, const std::string& prefix) {
  // Starts with the link itself, so a ring leading back to it ends the search. In a chain A, B, C,
  // B without a match, the second B fails to insert and gives null.
  std::set<const PDUMMY_LINK*> seen{link};
  for (PDUMMY_LINK* l = link->nextItem; l; l = l->nextItem) {
    if (!seen.insert(l).second) return nullptr;
    if (IsItemLink(l, prefix)) return l;
  }
  return nullptr;
}

// Works in phases: 0 picks an item link and heads for its start, 1 walks there, 2 walks along the
// link to its end and checks for the pick-up. A miss returns to phase 0 for the next link.
class CGetItem : public CEventAIProcess {
 public:
  CGetItem() : CEventAIProcess("get_item") {}
  EVENT_PARAMS(CEventValue::STRING)
  bool SetParam(int i, const CEventValue* v) override {
    if (i == 0) m_Kind = v->GetString();
    return true;
  }
  bool Step(DWORD count) override {
    // A null m_pLink makes FindLink search from the nearest dummy; a set one makes it continue
    // along the item chain.
    if (count == 0) {
      m_dwPhase = 0;
      m_pLink = nullptr;
    }
    switch (m_dwPhase) {
      case 0: return FindLink();
      case 1:
        if (m_Follower.Update()) return false;
        m_dwPhase = 2;
        // Taken before the link is walked, in milliseconds like the pick-up stamps, so a pick-up
        // made on the way along the link is not older than it: 12.5 seconds becomes 12500.
        m_dwArrival = static_cast<DWORD>(GetScriptTime() * 1000.0);
        // Init gives back the old route but leaves the back link, so the follower stays attached
        // for the second leg.
        m_Follower.Init(m_Bind.m_pOwner, RegisterObject(new CEventPointTarget(m_pLink->to)), 0.0f);
        return false;
      default: return CheckPickUp();
    }
  }
  void Finish() override {
    CEventProcess::Finish();
    m_Follower.Reset();
  }

 private:
  bool FindLink() {
    m_dwPhase = 1;
    std::string prefix = "item " + m_Kind;
    m_pLink = m_pLink ? NextItemLink(m_pLink, prefix) : FindItemLink(m_Bind.m_pOwner->FindNearPointDummy(), prefix);
    if (!m_pLink) {
      GUI_ScriptMessage("can't find item link around me");
      return true;
    }
    m_Follower.Init(m_Bind.m_pOwner, RegisterObject(new CEventPointTarget(m_pLink->from)), 0.0f);
    SetPathFollower(m_Bind.m_pOwner, &m_Follower);
    GUI_ScriptMessage("go to item link '%s'", m_pLink->name);
    return false;
  }

  bool CheckPickUp() {
    if (m_Follower.Update()) return false;
    GUI_ScriptMessage("arrived at item link%s", m_pLink->name);
    SAICharacterInfo info = {};
    GetAICharacterInfo(m_Bind.m_pCharacter, &info);
    bool picked = false;
    // The whole kind must equal one of the three letters, ignoring case. With arrival at 12500, a
    // stamp of 12500 or 14000 counts as picked up and 9000 does not.
    if (strcasecmp(m_Kind.c_str(), "a") == 0) picked = m_dwArrival <= info.dwArmorPicked;
    if (strcasecmp(m_Kind.c_str(), "s") == 0) picked = m_dwArrival <= info.dwShieldPicked;
    if (strcasecmp(m_Kind.c_str(), "c") == 0) picked = m_dwArrival <= info.dwCoolingPicked;
    if (!picked) {
      GUI_ScriptMessage("retry!");
      // m_pLink is kept on purpose: the next update moves on from it, and the process ends when
      // the chain has no further match.
      m_dwPhase = 0;
      return false;
    }
    if (CCharacterHandler* c = GetAICharacterController(m_Bind.m_pCharacter))
      c->Action(static_cast<int>(GetActionMask("stop")));
    if (m_Bind.m_pOwner->m_pPathLink == &m_Follower) SetPathFollower(m_Bind.m_pOwner, nullptr);
    return true;
  }

  CEventPathFollower m_Follower;
  std::string m_Kind;
  PDUMMY_LINK* m_pLink = nullptr;
  DWORD m_dwPhase = 0;
  DWORD m_dwArrival = 0;
};

}  // namespace

// Only classes that implement Step are listed; CEventAIProcess and CEventAIMove leave it pure
// virtual.
void RegisterAIProcesses() {
  RegisterBuiltinClass<CSeeTarget>(EVT_FLAG_PROCESS);
  RegisterBuiltinClass<CAttackTarget>(EVT_FLAG_PROCESS);
  RegisterBuiltinClass<CMoveToNp>(EVT_FLAG_PROCESS);
  RegisterLocateOnNp();
  RegisterBuiltinClass<CMoveToTarget>(EVT_FLAG_PROCESS);
  RegisterBuiltinClass<CGetItem>(EVT_FLAG_PROCESS);
}

void RegisterAIBuiltins() {
  RegisterAIExpressions();
  RegisterAICommands();
  RegisterAIProcesses();
}
