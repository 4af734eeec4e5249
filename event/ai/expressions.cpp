// The questions an AI script asks about its own character, its target and
// the characters around it.
#include <cmath>
#include <string>

#include "Engine/collision/collision.h"
#include "Engine/container/list.h"
#include "Engine/handler/eventhandler.h"
#include "Engine/math/floathelp.h"
#include "Engine/math/vector.h"
#include "event/ai/aibind.h"
#include "event/ai/aiservices.h"
#include "event/builtins.h"
#include "event/compiler.h"
#include "event/function.h"
#include "event/services.h"

namespace {

// Both fields must be nonzero. The counting and nearest-character searches apply this test;
// get_attacker and can_see_chr do not, so those two can deal with a character the searches skip.
bool IsActiveCharacter(const SAICharacterInfo& c) { return c.nArmor != 0 && c.nShown != 0; }

// Returns the squared distance, so limits compared with it must be squared too. Only
// get_dist_from_target takes the root.
float Dist2(const __3DCOORD& a, const __3DCOORD& b) {
  float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

// Other characters are measured at the centre of their bounding box, while the owner is measured
// at the point its GetPosition gives, so the two ends of a distance are not the same spot on a
// body.
__3DCOORD CentreOf(CHARACTER* c) {
  __3DCOORD p = {0, 0, 0};
  GetBoundingBoxCentre(c, &p.x, &p.y, &p.z);
  return p;
}

// The base of every AI expression: the binding runs after the parameters
// are evaluated; Compute then sets the result.
class CEventAIExpression : public CEventExpression {
 public:
  // Seeds m_Result with a placeholder of the declared type, so the expression already carries a
  // value of that type before its first Evaluate. BOOLEAN takes the default branch.
  CEventAIExpression(const char* name, DWORD type) : CEventExpression(name) {
    switch (type) {
      case CEventValue::STRING: m_Result.SetString("str"); break;
      case CEventValue::INTEGER: m_Result.SetInt(1); break;
      case CEventValue::FLOAT: m_Result.SetFloat(1.0f); break;
      default: m_Result.SetBool(false); break;
    }
  }
  // The order matters: Compute reads the parameter members, m_Bind and m_Self, so all three are
  // brought up to date first. When the parameters or the binding fail, Compute is skipped and
  // m_Result keeps what it held before.
  bool Evaluate() override {
    if (!EvaluateParams()) return false;
    if (!m_Bind.Bind(m_pScheduler)) return false;
    GetAICharacterInfo(m_Bind.m_pCharacter, &m_Self);
    Compute();
    return true;
  }

 protected:
  virtual void Compute() = 0;
  // Needs a successful Bind, since it goes through m_pOwner unchecked; inside Compute that is
  // given.
  __3DCOORD OwnerPosition() {
    __3DCOORD p = {0, 0, 0};
    m_Bind.m_pOwner->GetPosition(&p.x, &p.y, &p.z);
    return p;
  }

  CEventAIBinding m_Bind;
  // Refilled by each Evaluate that gets past the binding, so Compute works on the character's
  // state of this evaluation and need not query it again.
  SAICharacterInfo m_Self = {};
};

// An expression with one parameter of the given type.
class CEventAIFloatParam : public CEventAIExpression {
 public:
  using CEventAIExpression::CEventAIExpression;
  EVENT_PARAMS(CEventValue::FLOAT)
  bool SetParam(int i, const CEventValue* v) override {
    // Only parameter 0 is stored; any other index is accepted and ignored.
    if (i == 0) m_fParam = v->GetFloat();
    return true;
  }

 protected:
  float m_fParam = 0.0f;
};

// The string counterpart of CEventAIFloatParam. The text is kept in a std::string of its own, so
// it stays valid from SetParam until Compute runs.
class CEventAIStringParam : public CEventAIExpression {
 public:
  using CEventAIExpression::CEventAIExpression;
  EVENT_PARAMS(CEventValue::STRING)
  bool SetParam(int i, const CEventValue* v) override {
    if (i == 0) m_Param = v->GetString();
    return true;
  }

 protected:
  std::string m_Param;
};

// ---- the character itself ----

class CIsCurAction : public CEventAIStringParam {
 public:
  CIsCurAction() : CEventAIStringParam("is_cur_action", CEventValue::BOOLEAN) {}
  void Compute() override {
    // This is equality, not a bit test: the named mask must be the whole current action. With
    // nAction 0x5, a name whose mask is 0x1 gives false although that bit is set.
    m_Result.SetBool(static_cast<int>(GetActionMask(m_Param.c_str())) == m_Self.nAction);
  }
};

class CGetArmor : public CEventAIExpression {
 public:
  CGetArmor() : CEventAIExpression("get_armor", CEventValue::INTEGER) {}
  void Compute() override { m_Result.SetInt(m_Self.nArmor); }
};

class CGetShield : public CEventAIExpression {
 public:
  CGetShield() : CEventAIExpression("get_shield", CEventValue::INTEGER) {}
  void Compute() override { m_Result.SetInt(m_Self.nShield); }
};

class CGetOhGauge : public CEventAIExpression {
 public:
  CGetOhGauge() : CEventAIExpression("get_ohgauge", CEventValue::INTEGER) {}
  // The cast drops the fraction: a gauge of 79.9 is reported as 79.
  void Compute() override { m_Result.SetInt(static_cast<int>(m_Self.fGauge)); }
};

class CIsOverheat : public CEventAIExpression {
 public:
  CIsOverheat() : CEventAIExpression("is_overheat", CEventValue::BOOLEAN) {}
  void Compute() override { m_Result.SetBool(m_Self.bOverheated); }
};

// True when someone hostile or neutral hit the character within the last given seconds. Only the
// last attacker is known, so a later hit by an ally hides an earlier one by an enemy.
class CIsDamaged : public CEventAIFloatParam {
 public:
  CIsDamaged() : CEventAIFloatParam("is_damaged", CEventValue::BOOLEAN) {}
  void Compute() override {
    CHARACTER* a = m_Self.pLastAttacker;
    // No attacker, damage done to oneself and damage by an ally all count as not damaged, whatever
    // the time.
    if (!a || a == m_Bind.m_pCharacter || CheckAllyRelation(a, m_Bind.m_pCharacter)) {
      m_Result.SetBool(false);
      return;
    }
    // dwLastDamage is in milliseconds and script time in seconds, hence the factor. The limit is
    // strict: with 3 seconds at time 10, a hit at 8000 gives 7 < 8, true, while one at 7000 gives
    // 7 < 7, false.
    m_Result.SetBool(GetScriptTime() - m_fParam < static_cast<float>(m_Self.dwLastDamage * 0.001));
  }
};

class CGetAttacker : public CEventAIExpression {
 public:
  CGetAttacker() : CEventAIExpression("get_attacker", CEventValue::STRING) {}
  // Unlike is_damaged this has no time limit and does not leave out allies or the character
  // itself. An attacker whose info can't be read gives the same text as having none.
  void Compute() override {
    SAICharacterInfo a;
    if (m_Self.pLastAttacker && GetAICharacterInfo(m_Self.pLastAttacker, &a))
      m_Result.SetString(a.szName);
    else
      m_Result.SetString("attacker not found");
  }
};

class CIsMarked : public CEventAIExpression {
 public:
  CIsMarked() : CEventAIExpression("is_marked", CEventValue::BOOLEAN) {}
  // Asks the owner object for its mark, whereas the nearest-character searches read bMarked from
  // each candidate's info.
  void Compute() override { m_Result.SetBool(m_Bind.m_pOwner->IsMarked()); }
};

// Picked up within the last `seconds` (pick-up time 0 means at time 0).
class CIsPickedUp : public CEventAIFloatParam {
 public:
  enum KIND { SHIELD, ARMOR, COOLING };
  // The derived classes differ only in the name and in the kind, which selects the time stamp that
  // Compute reads.
  CIsPickedUp(const char* name, KIND kind) : CEventAIFloatParam(name, CEventValue::BOOLEAN), m_eKind(kind) {}
  void Compute() override {
    DWORD t = m_eKind == SHIELD ? m_Self.dwShieldPicked : m_eKind == ARMOR ? m_Self.dwArmorPicked : m_Self.dwCoolingPicked;
    // The stamp is in milliseconds and the limit is inclusive: picked up at 10000 with 5 seconds
    // asked, the answer stays true up to and including time 15.
    m_Result.SetBool(GetScriptTime() <= static_cast<float>(t * 0.001) + m_fParam);
  }

 private:
  KIND m_eKind;
};
class CIsShieldPickedUp : public CIsPickedUp {
 public:
  CIsShieldPickedUp() : CIsPickedUp("is_shield_picked_up", SHIELD) {}
};
class CIsArmorPickedUp : public CIsPickedUp {
 public:
  CIsArmorPickedUp() : CIsPickedUp("is_armor_picked_up", ARMOR) {}
};
class CIsCoolingPickedUp : public CIsPickedUp {
 public:
  CIsCoolingPickedUp() : CIsPickedUp("is_cooling_picked_up", COOLING) {}
};

// ---- the characters around ----

// Counts the characters of PlayerList that pass the test and are closer
// than the radius (strictly; a negative radius counts as its size).
class CCountAround : public CEventAIFloatParam {
 public:
  enum KIND { ENEMY, ALLY, ANY };
  CCountAround(const char* name, KIND kind) : CEventAIFloatParam(name, CEventValue::INTEGER), m_eKind(kind) {}
  void Compute() override {
    __3DCOORD p = OwnerPosition();
    CHARACTER* self = m_Bind.m_pCharacter;
    // Squaring the radius once lets the loop compare squared distances without a root for each
    // character.
    float r2 = m_fParam * m_fParam;
    int n = 0;
    for (auto* node = PlayerList.GetHead(); node; node = node->next) {
      CHARACTER* c = node->value;
      SAICharacterInfo ci;
      // ci is uninitialised until this call succeeds, so a character without readable info is
      // skipped before any field is looked at.
      if (!GetAICharacterInfo(c, &ci)) continue;
      // Only ANY rules out the owner's own character and NPCs here; ENEMY and ALLY leave that to
      // the relation checks. The activity test applies to all three.
      bool pass = m_eKind == ENEMY  ? CheckEnemyRelation(c, self) && IsActiveCharacter(ci)
                  : m_eKind == ALLY ? CheckAllyRelation(c, self) && IsActiveCharacter(ci)
                                    : c != self && !ci.nNPC && IsActiveCharacter(ci);
      // With radius 100 the limit is 10000, so a character offset by (60, 80, 0) lies exactly on
      // it and is not counted. A radius of 0 therefore counts nobody.
      if (pass && Dist2(p, CentreOf(c)) < r2) ++n;
    }
    m_Result.SetInt(n);
  }

 private:
  KIND m_eKind;
};
class CGetEnemyAround : public CCountAround {
 public:
  CGetEnemyAround() : CCountAround("get_enemy_around", ENEMY) {}
};
class CGetAllyAround : public CCountAround {
 public:
  CGetAllyAround() : CCountAround("get_ally_around", ALLY) {}
};
class CGetChrAround : public CCountAround {
 public:
  CGetChrAround() : CCountAround("get_chr_around", ANY) {}
};

// The nearest qualifying character within a squared distance of 999999
// (about 1000 units); the first in list order on equal distances.
class CNearest : public CEventAIExpression {
 public:
  enum KIND { ENEMY, MARKED_ALLY, MARKED_ENEMY };
  CNearest(const char* name, KIND kind) : CEventAIExpression(name, CEventValue::STRING), m_eKind(kind) {}
  void Compute() override {
    if (m_eKind == ENEMY) m_Result.SetString("nearest enemy not found");
    if (m_eKind == MARKED_ENEMY) m_Result.SetString("nearest marked enemy not found");
    __3DCOORD p = OwnerPosition();
    CHARACTER* self = m_Bind.m_pCharacter;
    float best = 999999.0f;
    const char* nearest = nullptr;
    for (auto* node = PlayerList.GetHead(); node; node = node->next) {
      CHARACTER* c = node->value;
      SAICharacterInfo ci;
      // The activity test is the same for every kind, so it comes before the relation is asked;
      // the info call must come first because it fills ci.
      if (!GetAICharacterInfo(c, &ci) || !IsActiveCharacter(ci)) continue;
      bool pass = m_eKind == ENEMY         ? CheckEnemyRelation(c, self)
                  : m_eKind == MARKED_ALLY ? CheckAllyRelation(c, self) && ci.bMarked
                                           : CheckEnemyRelation(c, self) && ci.bMarked;
      if (!pass) continue;
      // Squared distances rank candidates just as real ones do: an offset of (30, 40, 0) gives
      // 2500 and beats one of (0, 0, 60) with 3600.
      float d2 = Dist2(p, CentreOf(c));
      if (d2 < best) {
        best = d2;
        nearest = ci.szName;
      }
    }
    if (nearest) m_Result.SetString(nearest);
  }

 private:
  KIND m_eKind;
};
class CGetNearestEnemy : public CNearest {
 public:
  CGetNearestEnemy() : CNearest("get_nearest_enemy", ENEMY) {}
};
class CGetNearestMarkedAlly : public CNearest {
 public:
  CGetNearestMarkedAlly() : CNearest("get_nearest_marked_ally", MARKED_ALLY) {}
};
class CGetNearestMarkedEnemy : public CNearest {
 public:
  CGetNearestMarkedEnemy() : CNearest("get_nearest_marked_enemy", MARKED_ENEMY) {}
};

class CCanSeeChr : public CEventAIStringParam {
 public:
  CCanSeeChr() : CEventAIStringParam("can_see_chr", CEventValue::BOOLEAN) {}
  // The named character is used as found: relation, armor and distance play no part, only the line
  // between the two positions.
  void Compute() override {
    CHARACTER* c = FindCharacterByNameSafe(m_Param.c_str());
    if (!c) {
      // An unknown name is reported on the script console and answered with false; the evaluation
      // itself still succeeds.
      GUI_ScriptMessage("'%s' not found", m_Param.c_str());
      m_Result.SetBool(false);
      return;
    }
    __3DCOORD p = OwnerPosition(), q = CentreOf(c);
    m_Result.SetBool(IsVisiblePosition(&p, &q));
  }
};

// ---- the target ----

class CTargetExpression : public CEventAIExpression {
 public:
  using CEventAIExpression::CEventAIExpression;

 protected:
  __3DCOORD PositionOf(CEventTarget* t) {
    __3DCOORD q = {0, 0, 0};
    t->GetPosition(&q.x, &q.y, &q.z);
    return q;
  }
};

// The targets' own GetPosition supplies the far end here, not a bounding box centre as in the
// searches around the character.
class CGetDistFromTarget : public CTargetExpression {
 public:
  CGetDistFromTarget() : CTargetExpression("get_dist_from_target", CEventValue::FLOAT) {}
  void Compute() override {
    CEventTarget* t = m_Bind.UsableTarget();
    // Without a usable target the result is a very large distance, so a script's "closer than"
    // test fails by itself. Here 999999 is a plain distance; in CNearest the same number limits a
    // squared one. An offset of (3, 4, 0) gives about 5.
    m_Result.SetFloat(t ? fastsqrt(Dist2(OwnerPosition(), PositionOf(t))) : 999999.0f);
  }
};

class CCanSeeTarget : public CTargetExpression {
 public:
  CCanSeeTarget() : CTargetExpression("can_see_target", CEventValue::BOOLEAN) {}
  void Compute() override {
    CEventTarget* t = m_Bind.UsableTarget();
    // No target counts as not seen, and the position is read only once the pointer is known to be
    // set.
    if (!t) {
      m_Result.SetBool(false);
      return;
    }
    __3DCOORD p = OwnerPosition(), q = PositionOf(t);
    m_Result.SetBool(IsVisiblePosition(&p, &q));
  }
};

class CIsTargetDestroyed : public CTargetExpression {
 public:
  CIsTargetDestroyed() : CTargetExpression("is_target_destroyed", CEventValue::BOOLEAN) {}
  void Compute() override {
    CEventTarget* t = m_Bind.UsableTarget();
    // The null test comes first, so a missing target answers false, just like one that still
    // stands. A script can't tell the two apart from this result alone.
    m_Result.SetBool(t && t->IsDestroyed());
  }
};

class CIsTargetMarked : public CTargetExpression {
 public:
  CIsTargetMarked() : CTargetExpression("is_target_marked", CEventValue::BOOLEAN) {}
  void Compute() override {
    CEventTarget* t = m_Bind.UsableTarget();
    // Same rule as for is_target_destroyed: false also means that there is no usable target.
    m_Result.SetBool(t && t->IsMarked());
  }
};

class CGetTargetName : public CTargetExpression {
 public:
  CGetTargetName() : CTargetExpression("get_target_name", CEventValue::STRING) {}
  void Compute() override {
    CEventTarget* t = m_Bind.UsableTarget();
    // The fallback text comes back as an ordinary string, so a script detects a missing target by
    // comparing with exactly these words.
    m_Result.SetString(t ? t->GetName() : "target not found");
  }
};

}  // namespace

// A new expression becomes known to scripts through a line here. The shared bases CIsPickedUp,
// CCountAround and CNearest are left out: their constructors need a name and a kind, which the
// listed classes supply.
void RegisterAIExpressions() {
  RegisterBuiltinClass<CIsCurAction>(EVT_FLAG_EXPRESSION);
  RegisterBuiltinClass<CGetNearestEnemy>(EVT_FLAG_EXPRESSION);
  RegisterBuiltinClass<CGetArmor>(EVT_FLAG_EXPRESSION);
  RegisterBuiltinClass<CGetShield>(EVT_FLAG_EXPRESSION);
  RegisterBuiltinClass<CGetOhGauge>(EVT_FLAG_EXPRESSION);
  RegisterBuiltinClass<CGetEnemyAround>(EVT_FLAG_EXPRESSION);
  RegisterBuiltinClass<CGetAllyAround>(EVT_FLAG_EXPRESSION);
  RegisterBuiltinClass<CGetChrAround>(EVT_FLAG_EXPRESSION);
  RegisterBuiltinClass<CIsDamaged>(EVT_FLAG_EXPRESSION);
  RegisterBuiltinClass<CIsOverheat>(EVT_FLAG_EXPRESSION);
  RegisterBuiltinClass<CGetAttacker>(EVT_FLAG_EXPRESSION);
  RegisterBuiltinClass<CGetDistFromTarget>(EVT_FLAG_EXPRESSION);
  RegisterBuiltinClass<CCanSeeTarget>(EVT_FLAG_EXPRESSION);
  RegisterBuiltinClass<CCanSeeChr>(EVT_FLAG_EXPRESSION);
  RegisterBuiltinClass<CIsTargetDestroyed>(EVT_FLAG_EXPRESSION);
  RegisterBuiltinClass<CIsMarked>(EVT_FLAG_EXPRESSION);
  RegisterBuiltinClass<CIsTargetMarked>(EVT_FLAG_EXPRESSION);
  RegisterBuiltinClass<CGetNearestMarkedAlly>(EVT_FLAG_EXPRESSION);
  RegisterBuiltinClass<CGetNearestMarkedEnemy>(EVT_FLAG_EXPRESSION);
  RegisterBuiltinClass<CIsShieldPickedUp>(EVT_FLAG_EXPRESSION);
  RegisterBuiltinClass<CIsArmorPickedUp>(EVT_FLAG_EXPRESSION);
  RegisterBuiltinClass<CIsCoolingPickedUp>(EVT_FLAG_EXPRESSION);
  RegisterBuiltinClass<CGetTargetName>(EVT_FLAG_EXPRESSION);
}
