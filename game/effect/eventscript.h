// Event scripts: per-frame handlers that run a short scripted effect (a
// knock-back, an explosion, a colour pulse, the wreck of a destroyed robot,
// a spectator camera, a delayed item respawn, a timed motion rate). Each
// script has its own Step() and may own child handlers that it starts and
// runs after every step. Whoever holds a script (GlobalScriptList, one of a
// character's handler lists, pSpectator, a parent script) calls Handler()
// once a frame and deletes the script when it answers 0.
#pragma once
#include "Engine/handler/eventhandler.h"
#include "Engine/math/vector.h"
#include "platform/graphics/d3dtypes.h"
#include "platform/system/types.h"

struct CHARACTER;
struct OBJECT_PACKAGE;
class CObjectList;
class CEH_Timer;
class CToss;

class CEventScript : public CEventHandler {
 public:
  CEventScript() = default;
  // Deletes every child, running or finished.
  ~CEventScript() override;

  // 0 once the finished mark is set. Otherwise r = Step(), then every
  // running child runs once; the result is 1 while a child still runs,
  // else r. Step() therefore runs every frame the script lives.
  DWORD Handler() override;
  // Answers 1; no script changes it.
  virtual int Query() { return 1; }
  // The script's own work for this frame: 0 when it is done, else go on.
  virtual DWORD Step() = 0;

  // Appends a child at the tail of the running list and owns it from then
  // on; the same pointer. A null child is not added.
  CEventHandler* AddChild(CEventHandler* child);
  int RunningChildCount() const { return m_Running.GetCount(); }
  int FinishedChildCount() const { return m_Finished.GetCount(); }

 protected:
  // -1 until the first step has run.
  int m_nState = -1;

 private:
  void RunChildren();
  CList<CEventHandler*> m_Running;
  CList<CEventHandler*> m_Finished;
};

// Does nothing and ends at its first step.
class CES_Nothing : public CEventScript {
 public:
  DWORD Step() override { return 0; }
};

// Returns to the main menu: at construction enters the mouse-cursor mode
// and, when the interface script compiles, opens "MAINMENU". Ends at once.
class CES_ReturnToMenu : public CEventScript {
 public:
  CES_ReturnToMenu();
  DWORD Step() override { return 0; }
};

// A spark: two 2D animations (at the position and one direction behind it)
// and a short particle trail along the direction. Its own work ends on the
// 10th step after the first; it lives on until the children finish.
class CES_PathEffect : public CEventScript {
 public:
  CES_PathEffect(const __3DCOORD* pos, const __3DCOORD* dir, int anim);
  ~CES_PathEffect() override;
  DWORD Step() override;

 private:
  CPH_Point* m_pPath;
  int m_nAnim;
  int m_nCounter = 0;
};

// A knock-back: the character is pushed, cannot act and plays motion 31
// until it lands or frames steps have passed.
class CES_Splash : public CEventScript {
 public:
  CES_Splash(CHARACTER* character, const __3DCOORD* push, int frames);
  DWORD Step() override;
  const __3DCOORD& GetPush() const { return m_Push; }
  int GetFrames() const { return m_nFrames; }

 private:
  CHARACTER* m_pCharacter;
  __3DCOORD m_Push;
  int m_nFrames;
  int m_nCounter = 0;
};

// One group of pooled effect objects shown at a position. With frames
// non-zero the objects are told to disappear once frames have passed; the
// script ends when no object of the group is visible any more (or at once
// when the pool had nothing to lend) and gives the group back.
class CES_Effect : public CEventScript {
 public:
  CES_Effect(CObjectList* pool, const __3DCOORD* pos, DWORD frames) : CES_Effect(pool, *pos, frames) {}
  ~CES_Effect() override;
  DWORD Step() override;
  // The lent group (null when the pool was empty) and its package count.
  OBJECT_PACKAGE* Group() const { return m_pGroup; }
  unsigned long GroupCount() const { return m_dwCount; }

 protected:
  CES_Effect(CObjectList* pool, __3DCOORD pos, DWORD frames);
  CObjectList* m_pPool;
  OBJECT_PACKAGE* m_pGroup = nullptr;
  unsigned long m_dwCount = 0;
  DWORD m_dwFrames;
  DWORD m_dwStartTick;
};

// A CES_Effect placed by a whole matrix. With a followed matrix the effect
// moves with it every step (local matrix x followed matrix).
class CES_MatrixEffect : public CES_Effect {
 public:
  CES_MatrixEffect(CObjectList* pool, const D3DMATRIX* matrix, DWORD frames, const D3DMATRIX* followed);
  DWORD Step() override;

 private:
  D3DMATRIX m_Local;
  const D3DMATRIX* m_pFollowed;
};

// An explosion from pBigBoomList.
class CES_BigBoom : public CES_Effect {
 public:
  CES_BigBoom(const __3DCOORD* pos, DWORD frames);
};

// A colour pulse on a character's materials: from -> to over rise frames,
// back over fall frames, repeated for frames frames or until its armor is
// gone. A newer pulse on the same character ends the older one.
class CES_CharacterColor : public CEventScript {
 public:
  CES_CharacterColor(CHARACTER* character, DWORD frames, float fr, float fg, float fb, float tr, float tg, float tb,
                     int rise, int fall);
  // Leaves the colour as it is.
  ~CES_CharacterColor() override;
  DWORD Step() override;
  CHARACTER* Character() const { return m_pCharacter; }

 private:
  CHARACTER* m_pCharacter;
  DWORD m_dwFrames;
  float m_From[3], m_To[3];
  float m_Rise[3], m_Fall[3];
  int m_nRise, m_nFall;
  DWORD m_dwStartTick;
  bool m_bSuperseded = false;  // a newer pulse on the same character
};
// Every live colour pulse in creation order.
extern CList<CES_CharacterColor*> _CHRCOLOR_List;

// The wreck of a destroyed robot: sparks and explosions, the robot broken
// into flying parts on pooled paths (GlobalTossList), then faded out. It
// never ends by itself; its holder deletes it, and the destructor gives
// the paths back and, for a character still in the scene, shows it again.
class CES_ChrDestroyed : public CEventScript {
 public:
  static constexpr int kParts = 50;
  explicit CES_ChrDestroyed(CHARACTER* character);
  ~CES_ChrDestroyed() override;
  DWORD Step() override;
  int State() const { return m_nState; }
  bool Flying() const { return m_bFlying; }
  CToss* PartToss(int i) const { return m_pToss[i]; }

 private:
  void Spark(float dx, float dy, float dz, int anim);
  void Wait(int frames);
  bool Waiting() const;
  void BreakApart();
  void FlyParts();
  int PartCount() const;

  CHARACTER* m_pCharacter;
  float m_fFade = 1.0f;
  CToss* m_pToss[kParts] = {};
  int m_nReshow[kParts];
  int m_nSavedShown = 0;
  bool m_bBroken = false;
  bool m_bFlying = false;
  CEH_Timer* m_pTimer = nullptr;
};

// A free-flying spectator camera steered by the frame keys and the mouse.
class CES_FreeCamera : public CEventScript {
 public:
  DWORD Step() override;

 private:
  float m_fSpeed = 2.0f;
};

// A spectator camera that follows a character, turned by the mouse.
class CES_FollowCamera : public CEventScript {
 public:
  explicit CES_FollowCamera(CHARACTER* character);
  DWORD Step() override;

 private:
  CHARACTER* m_pCharacter;
  float m_fHeight;
};

// Respawns a pick-up item's object after frames steps.
class CES_ItemRespawn : public CEventScript {
 public:
  CES_ItemRespawn(OBJECT_PACKAGE* package, DWORD frames) : m_pPackage(package), m_dwFrames(frames) {}
  DWORD Step() override;

 private:
  OBJECT_PACKAGE* m_pPackage;
  DWORD m_dwFrames;
};

// Multiplies a character's motion rate by rate for ms milliseconds of frame
// time; at the end clears the option flag flagId.
class CES_MotionRate : public CEventScript {
 public:
  CES_MotionRate(int flagId, CHARACTER* character, float rate, DWORD ms);
  DWORD Step() override;

 private:
  void Publish();
  int m_nFlagId;
  CHARACTER* m_pCharacter;
  unsigned long m_dwHandle;
  DWORD m_dwDuration;
  DWORD m_dwStartTick;
};

// A new script of a numbered kind: 0 CES_Nothing, 10 CES_ReturnToMenu;
// null for every other id. The caller owns it.
CEventScript* GetEventScript(int id);
// Knocks the character back by push for up to frames frames (a CES_Splash
// at the tail of its effect-handler list), unless it is kinematic, static
// or aligned to the ground.
void AddES_Splash(CHARACTER* character, __3DCOORD* push, int frames);
