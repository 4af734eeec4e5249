// The base of every per-frame handler of the game world, and the path
// handlers of moving things. An owner calls Handler() once a frame and
// deletes the handler when it returns 0.
#pragma once
#include <cstdarg>

#include "Engine/container/list.h"
#include "Engine/math/vector.h"
#include "platform/system/types.h"

struct OBJECT;
struct FACE;
struct CHARACTER;

class CEventHandler {
 public:
  CEventHandler() = default;
  virtual ~CEventHandler();
  CEventHandler(const CEventHandler&) = delete;
  CEventHandler& operator=(const CEventHandler&) = delete;

  // 0: finished (the owner deletes the handler); anything else keeps it.
  virtual DWORD Handler() = 0;
  // Keeps a copy of the size-byte block, then lets the class read the
  // caller's block; 0 without reading when size is 0.
  virtual int Initialize(int size, void* data);
  // The class's own reading of its block; the base reads nothing.
  virtual int Initialize(void* data);

  void Finish() { m_dwStatus |= 1; }
  bool IsFinished() const { return (m_dwStatus & 1) != 0; }
  int GetInitDataSize() const { return m_nInitDataSize; }
  void* GetInitData() const { return m_pInitData; }

 protected:
  DWORD m_dwStatus = 0;
  DWORD m_dwReserved = 0;
  int m_nInitDataSize = 0;
  void* m_pInitData = nullptr;  // owned copy of the initialisation block
};

// The handler of one ground object.
class CObjectHandler : public CEventHandler {
 public:
  CObjectHandler(OBJECT* object, unsigned long type, int deferred);

  // Display state 1 (shown).
  virtual int Appear();
  // Display state 3 (gone).
  virtual int Disappear();
  // Something touched a face of the object; the base says go on (1).
  virtual int Collide(int kind, void* what, FACE* face);
  // A numbered request with its further arguments; the base does nothing.
  // From the variadic form, args is the address of a va_list (read with
  // va_arg(*reinterpret_cast<va_list*>(args), ...)) valid during the call.
  virtual int Action(int code, char* args);
  // Forwards the code and its variable arguments to Action(int, char*).
  int Action(int code, ...);

  void SetCustomData(int index, DWORD value) { m_dwCustom[index] = value; }
  DWORD GetCustomData(int index) const { return m_dwCustom[index]; }

  OBJECT* m_pObject;
  int m_bDeferred;
  int m_nState = 1;  // 0 arriving, 1 shown, 2 leaving, 3 gone
  DWORD m_dwType;
  int m_nFlag = 0;
  int m_bCollide = 0;  // nonzero: collision queries call Collide
  DWORD m_dwCustom[5] = {};
};

// The controller of one character.
class CCharacterHandler : public CEventHandler {
 public:
  CCharacterHandler(CHARACTER* character, unsigned long type) : m_pCharacter(character), m_dwType(type) {}
  virtual DWORD InputHandler() = 0;
  virtual int Action(int code, ...);
  virtual int IsReady(int code, ...);

  CHARACTER* m_pCharacter;
  DWORD m_dwType;  // 0 nothing, 2 robot
};

constexpr DWORD CCH_NOTHING = 0;
constexpr DWORD CCH_ROBOT = 2;

// The controller of characters nothing moves: never finishes, does nothing.
class CCH_Nothing : public CCharacterHandler {
 public:
  explicit CCH_Nothing(CHARACTER* character) : CCharacterHandler(character, CCH_NOTHING) {}
  DWORD Handler() override { return 1; }
  DWORD InputHandler() override { return 1; }
  int Action(int, ...) override { return 1; }
  int IsReady(int, ...) override { return 1; }
};

// The path of a moving thing.
class CPathHandler {
 public:
  // Nonzero to go on.
  virtual DWORD Handler(unsigned long value) = 0;
  virtual ~CPathHandler() = default;
};

class CPH_Nothing : public CPathHandler {
 public:
  DWORD Handler(unsigned long) override { return 1; }
};

class CPH_Point : public CPathHandler {
 public:
  CPH_Point(const __3DCOORD* point, const __3DCOORD* vector) : m_Point(*point), m_Vector(*vector) {}
  DWORD Handler(unsigned long) override { return 1; }
  __3DCOORD m_Point;
  __3DCOORD m_Vector;
};

// World-level handlers such as the camera motion handler.
extern CList<CEventHandler*> GlobalScriptList;
// Every character of the scene in creation order.
extern CList<CHARACTER*> PlayerList;
