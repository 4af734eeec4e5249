// The things an AI script looks at, goes to or steers (targets: a
// character, a position, a point dummy) and the behaviours a target links
// to (the path follower and the face behaviour). Every target is made with
// new and handed to the object registry, which deletes it at EVT_Release.
#pragma once

struct CHARACTER;
struct POINT_DUMMY;
class CEventPathFollower;
class CEventAIBehaviour;

class CEventTarget {
 public:
  CEventTarget() = default;
  virtual ~CEventTarget() = default;
  CEventTarget(const CEventTarget&) = delete;
  CEventTarget& operator=(const CEventTarget&) = delete;

  // The name the script console shows; valid until the next call for a
  // position target (one shared buffer), else as long as the object.
  virtual const char* GetName() = 0;
  // Steers toward the point (characters) or stores it (positions).
  virtual void MoveTo(float x, float y, float z) = 0;
  virtual void GetPosition(float* x, float* y, float* z) = 0;
  virtual void SetDirection(float x, float y, float z) = 0;
  virtual void GetDirection(float* x, float* y, float* z) = 0;
  virtual void* GetTargetObject() = 0;
  virtual bool IsValid() = 0;
  virtual bool IsDestroyed() { return false; }
  virtual bool IsMarked() { return false; }
  // The point dummy of the ground near the target's position, or null.
  virtual POINT_DUMMY* FindNearPointDummy();

  CEventPathFollower* m_pPathLink = nullptr;
  CEventAIBehaviour* m_pFaceLink = nullptr;
};

// Something a target links to; its back link is the target it is attached
// to, null when detached (it then stops working at its next update).
class CEventAIBehaviour {
 public:
  CEventAIBehaviour() = default;
  virtual ~CEventAIBehaviour() = default;
  CEventAIBehaviour(const CEventAIBehaviour&) = delete;
  CEventAIBehaviour& operator=(const CEventAIBehaviour&) = delete;
  // True while still working.
  virtual bool Update() = 0;

  CEventTarget* m_pBackLink = nullptr;
};

// Replace the target's path follower or face behaviour: the one linked so
// far is detached, the new one (null: none) attached to the target.
void SetPathFollower(CEventTarget* target, CEventPathFollower* follower);
void SetFaceBehaviour(CEventTarget* target, CEventAIBehaviour* behaviour);

// A character of the scene; its MoveTo is the default steering.
class CEventCharacterTarget : public CEventTarget {
 public:
  explicit CEventCharacterTarget(CHARACTER* character) : m_pCharacter(character) {}
  const char* GetName() override;
  void MoveTo(float x, float y, float z) override;
  void GetPosition(float* x, float* y, float* z) override;
  void SetDirection(float x, float y, float z) override;
  void GetDirection(float* x, float* y, float* z) override;
  void* GetTargetObject() override { return m_pCharacter; }
  bool IsValid() override;
  bool IsDestroyed() override;
  bool IsMarked() override;

 protected:
  CHARACTER* m_pCharacter;
};

// A unit that lands and never jumps: walks the four straight codes only.
class CEventLandingTarget : public CEventCharacterTarget {
 public:
  explicit CEventLandingTarget(CHARACTER* character) : CEventCharacterTarget(character) {}
  void MoveTo(float x, float y, float z) override;
};

// A flying unit: changes height through its rise and descent motions.
class CEventFlyingTarget : public CEventCharacterTarget {
 public:
  explicit CEventFlyingTarget(CHARACTER* character) : CEventCharacterTarget(character) {}
  void MoveTo(float x, float y, float z) override;
};

// A fixed point; undefined until its first MoveTo.
class CEventPositionTarget : public CEventTarget {
 public:
  const char* GetName() override;
  void MoveTo(float x, float y, float z) override;
  void GetPosition(float* x, float* y, float* z) override;
  void SetDirection(float, float, float) override {}
  void GetDirection(float*, float*, float*) override {}
  void* GetTargetObject() override { return nullptr; }
  bool IsValid() override { return true; }

 private:
  float m_fX = 0.0f, m_fY = 0.0f, m_fZ = 0.0f;
};

// A point dummy of the ground.
class CEventPointTarget : public CEventTarget {
 public:
  explicit CEventPointTarget(POINT_DUMMY* dummy) : m_pDummy(dummy) {}
  const char* GetName() override;
  void MoveTo(float, float, float) override {}
  void GetPosition(float* x, float* y, float* z) override;
  void SetDirection(float, float, float) override {}
  void GetDirection(float*, float*, float*) override {}
  void* GetTargetObject() override { return m_pDummy; }
  bool IsValid() override { return true; }
  POINT_DUMMY* FindNearPointDummy() override { return m_pDummy; }

 private:
  POINT_DUMMY* m_pDummy;
};
