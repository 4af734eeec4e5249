// CToss: the flight path of a thrown or bouncing thing (a grenade, thrown
// equipment, a flying part of a wreck): a point with a velocity and a
// constant acceleration, stepped once a frame against the ground's BSP and
// bounced off what it hits. It draws nothing; its owner reads the position
// each frame and places its model there.
#pragma once
#include "Engine/math/vector.h"
#include "platform/system/types.h"

struct _AABB_BSP;

class CToss {
 public:
  // Leaves every field as it is; Initialize sets them.
  CToss() {}

  // Copies the three vectors, keeps bounce and the leaf the path never hits
  // (the thrower's own; may be null) and clears the last normal. Returns 1.
  int Initialize(const __3DCOORD* position, const __3DCOORD* velocity, const __3DCOORD* acceleration, float bounce,
                 _AABB_BSP* skip);
  // One frame's step: the leaf hit within this step (the path then lies on
  // its surface and has bounced), or null after a free step.
  _AABB_BSP* Handler();

  // Moves the path to another point and velocity (a copy elsewhere follows
  // the original's flight); the acceleration and bounce stay.
  void Place(const __3DCOORD& position, const __3DCOORD& velocity) {
    m_Position = position;
    m_Velocity = velocity;
  }
  const __3DCOORD& Position() const { return m_Position; }
  const __3DCOORD& Velocity() const { return m_Velocity; }
  const __3DCOORD& LastNormal() const { return m_LastNormal; }

 private:
  void TakeNormal(const _AABB_BSP* leaf);

  __3DCOORD m_Acceleration;
  float m_fBounce;
  _AABB_BSP* m_pSkip;
  __3DCOORD m_Position;
  __3DCOORD m_Velocity;
  __3DCOORD m_LastNormal;
};

// The pool of ready paths in GlobalTossList (worldglobals.h).
// Pushes count new paths (as many as the pool has room for).
void MakeGlobalTossList(int count);
// Deletes every path in the pool and empties it. Paths lent out at that
// moment stay with whoever holds them.
void ReleaseGlobalTossList();
// Paths left in the pool.
int GetGlobalTossCount();
