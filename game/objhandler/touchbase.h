// The base of handlers whose Collide hands the touch to a callback: it keeps
// the last toucher and the frame of its touch, so the callback runs at most
// once per frame for the same character, and answers the collision query
// with a fixed value.
#pragma once
#include "Engine/handler/eventhandler.h"

struct CHARACTER;

class COH_Touch : public CObjectHandler {
 public:
  // Called with the user data, the handler's object, the collision kind and
  // the character of a touch.
  using TouchCallback = void (*)(void* user, OBJECT* object, int kind, CHARACTER* who);

  // answer: what every Collide returns. The collide flag is set.
  COH_Touch(OBJECT* object, DWORD type, int answer);

  void SetCallback(TouchCallback callback, void* user) {
    m_pCallback = callback;
    m_pUserData = user;
  }
  // The first call in a frame for a character runs the callback; a second
  // one in the same frame for the same character only answers.
  int Collide(int kind, void* who, FACE* face) override;

  DWORD GetLastTouch() const { return m_dwLastTouch; }
  CHARACTER* GetLastToucher() const { return m_pLastToucher; }

 private:
  int m_nAnswer;
  void* m_pUserData = nullptr;
  TouchCallback m_pCallback = nullptr;
  DWORD m_dwLastTouch = 0;
  CHARACTER* m_pLastToucher = nullptr;
  // Set by the first touch: before it, no toucher and tick are known.
  bool m_bTouched = false;
};
