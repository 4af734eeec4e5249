// The robot controller CCH_Robot: turns numbered actions (from the local
// player's input, the network library and scripts) into motions, air
// movement, jumping and landing, boosters, the weapon overheat gauge,
// destruction, respawn and gestures; and the character-handler factory.
#pragma once
#include "Engine/handler/eventhandler.h"
#include "platform/system/types.h"

struct CHARACTER;
struct MOTION_CONTAINER;
struct MOTION_BUFFER;
struct OBJECT;
struct _PARTICLE;
class COverheatGauge;

// Action codes of CCharacterHandler::Action and IsReady.
constexpr int ROBOT_MOVE_LEFT = 1;
constexpr int ROBOT_MOVE_RIGHT = 2;
constexpr int ROBOT_MOVE_FORWARD = 4;
constexpr int ROBOT_MOVE_BACKWARD = 8;
constexpr int ROBOT_MOVE_FORWARD_LEFT = 0x10000001;
constexpr int ROBOT_MOVE_FORWARD_RIGHT = 0x10000002;
constexpr int ROBOT_MOVE_BACKWARD_LEFT = 0x10000004;
constexpr int ROBOT_MOVE_BACKWARD_RIGHT = 0x10000008;
constexpr int ROBOT_DASH_LEFT = 16;
constexpr int ROBOT_DASH_RIGHT = 32;
constexpr int ROBOT_DASH_FORWARD = 64;
constexpr int ROBOT_DASH_BACKWARD = 128;
constexpr int ROBOT_DASH_FORWARD_LEFT = 0x10000010;
constexpr int ROBOT_DASH_FORWARD_RIGHT = 0x10000020;
constexpr int ROBOT_DASH_BACKWARD_LEFT = 0x10000040;
constexpr int ROBOT_DASH_BACKWARD_RIGHT = 0x10000080;
constexpr int ROBOT_JUMP = 4096;
constexpr int ROBOT_AIM = 8192;
constexpr int ROBOT_SET_PITCH = 0x4000;
constexpr int ROBOT_SET_HEADING = 0x8000;
// IsReady only: whether the robot may use a weapon or an item now (it can
// act and its motion may be interrupted).
constexpr int ROBOT_WEAPON_READY = 0x10000;
constexpr int ROBOT_SELECT_WEAPON = 0x40000;
constexpr int ROBOT_QUERY_GAUGE = 0x80000;
constexpr int ROBOT_DESTROYED = 0x1000000;
constexpr int ROBOT_RESPAWN = 0x2000000;
constexpr int ROBOT_HIT_SPARK = 0x4000000;
constexpr int ROBOT_WIN_GESTURE = 0x8000000;
constexpr int ROBOT_LOST_GESTURE = 0x9000000;
constexpr int ROBOT_STOP = 0x10000000;

// The motion a move (1, 2, 4, 8, diagonals) or dash code plays; -1 for any
// other code.
int GetRobotActionMotion(int code);
// True for the eight move codes, the eight dash codes.
bool IsRobotMoveAction(int code);
bool IsRobotDashAction(int code);

class CCH_Robot : public CCharacterHandler {
 public:
  explicit CCH_Robot(CHARACTER* character);
  ~CCH_Robot() override;

  // Always 1.
  DWORD Handler() override;
  using CEventHandler::Initialize;
  // Six 32-bit values: landing height, air frames, heat rate, overheat
  // threshold, speed, defence. 1; 0 (nothing changes) without a block.
  int Initialize(void* data) override;
  // 0 at once when the character has no armour left.
  DWORD InputHandler() override;
  // 1 when handled, the gauge's answer for the query, 0 for an unknown code.
  int Action(int code, ...) override;
  int IsReady(int code, ...) override;

  void BoosterOn();
  void BoosterOff();
  // 1 when the shot may go (and, committed on the deciding side, the heat
  // was added); 0 while overheated.
  int QueryWeaponGauge(float heat, int commit);
  // The container that plays weapon index's motions (index 0 or 1): the
  // character's second or third container; null for any other index.
  MOTION_CONTAINER* GetWeaponMotionContainer(int index);
  MOTION_CONTAINER* GetBodyContainer();
  COverheatGauge* GetGauge() const { return m_pGauge; }
  bool IsOverheated() const;

  float m_fSpeed = 2.0f;
  float m_fLandingHeight = 10.0f;
  int m_nAirFrames = 10;
  int m_nTailAnimation = 57;
  int m_nTailParam[3] = {0, 2, 0};
  float m_fDiagonalSpeed = 2.0f * 0.70710677f;
  bool m_bJumpStarted = false;
  bool m_bLeftGround = false;
  bool m_bAirborne = false;
  bool m_bShakePhase = false;
  int m_nOffGroundCount = 0;
  float m_fTakeOffHeight = 0;
  _PARTICLE* m_pTail = nullptr;
  DWORD m_dwTailWord = 0;
  int m_nAction = 0;
  int m_bBoosters = 1;
  int m_nBoosterCount = 0;
  OBJECT* m_pBooster[4] = {};
  MOTION_BUFFER* m_pAimEntry = nullptr;
  float m_fGaugeMax = 1000.0f;
  float m_fHeatRate = -1.5f;
  float m_fOverheatThreshold = 600.0f;

 private:
  int DoAction(int code, va_list args);
  int CheckReady(int code, int arg);
  void PlayMotion(int n, int blend);
  void Aim(int pitch, int heading);
  void SelectWeapon(int index);
  void Destroyed();
  void Respawn();
  void Gesture(int code);
  void Stop();
  void MoveStep();
  void AirStep();
  void BoosterTail();
  void ControlSounds();
  void Shake();

  COverheatGauge* m_pGauge = nullptr;
  DWORD m_dwLastOverheatSound = 0;
  DWORD m_dwLowArmorSoundEnd = 0;
};

// A CCH_Nothing for type 0, a CCH_Robot for type 2, null for any other type.
CCharacterHandler* CreateCharacterHandler(CHARACTER* character, unsigned long type);
// The robot controller's weapon container; null for another controller or
// an index other than 0 and 1.
MOTION_CONTAINER* GetWeaponMotionContainer(CCharacterHandler* controller, int index);
// True when the character's controller is a robot whose gauge is overheated.
bool IsCharacterOverheated(CHARACTER* character);
