// The path follower of the AI move processes: each update it picks one goal
// (the destination when it can be seen, else the next waypoint of a route
// over the ground's point-dummy graph) and steers the mover toward it.
#pragma once

#include "event/ai/target.h"

struct POINT_DUMMY;
struct PDUMMY_PATH;

class CEventPathFollower : public CEventAIBehaviour {
 public:
  CEventPathFollower() = default;
  ~CEventPathFollower() override { ReleasePath(); }

  // Reset, then the mover, the destination and the re-plan interval in
  // seconds; the back link is left alone.
  void Init(CEventTarget* mover, CEventTarget* destination, float interval);
  // Gives the path back; no mover or destination.
  void Reset();
  void ReleasePath();
  // True while under way; false when arrived, detached, the destination is
  // gone or no route exists.
  bool Update() override;

  PDUMMY_PATH* GetPath() const { return m_pPath; }
  int GetWaypointIndex() const { return m_nIndex; }

 private:
  // The waypoint walked to at that index of the held route: the start of
  // link 0, then the ends of links 1, 2, ...
  POINT_DUMMY* Goal(int index) const;

  CEventTarget* m_pMover = nullptr;
  CEventTarget* m_pDestination = nullptr;
  PDUMMY_PATH* m_pPath = nullptr;  // owned; from the engine's path pool
  int m_nIndex = 0;
  int m_nFirstIndex = 0;
  POINT_DUMMY* m_pStart = nullptr;
  POINT_DUMMY* m_pEnd = nullptr;
  float m_fInterval = 0.0f;
  float m_fLastCheck = 0.0f;
};
