// WEAPON_KIND_LASER, the laser: an instant beam. A shot is a 500-unit line test
// from the muzzle along the aim, resolved in the frame it is fired, shown as
// a CLaser beam and as a chain of pooled segment objects thick at the
// muzzle and thinning towards the end, each fading by its own handlers. An
// enemy hit is damaged where this machine decides the game, knocked back
// and marked with an impact sprite.
#pragma once
#include <vector>

#include "Engine/container/list.h"
#include "game/weapon/aimedshot.h"

struct OBJECT_PACKAGE;
struct POINT_DUMMY;
class CObjectList;
class CLaser;

class CWH_Laser : public CAimedShotHandler {
 public:
  static constexpr int kBlockHead = 40;
  static constexpr float kRange = 500.0f;
  // The 2D animation of the beam and of the impact sprite on a character.
  static constexpr int kBeamAnimation = 79;
  static constexpr int kImpactAnimation = 218;
  // A segment: the group lent by the segment pool and its package count.
  struct SEGMENT {
    OBJECT_PACKAGE* group;
    unsigned long count;
  };

  explicit CWH_Laser(_WEAPON* weapon);
  ~CWH_Laser() override;

  using CWeaponHandler::Initialize;
  // Numbers, then the display name, the muzzle dummy, the segment and the
  // hit-effect packages. 0 when the block is short, or the part or the
  // muzzle dummy is missing.
  int Initialize(void* data) override;
  // One beam along the unit direction.
  int FireAt(const __3DCOORD* unitDirection) override;
  // Draws the segments (giving back the faded ones) and runs the beam; 1.
  int Update() override;

  // The muzzle dummy through the laser part's matrix.
  __3DCOORD GetMuzzlePoint() const;
  const CList<SEGMENT>& Segments() const { return m_Segments; }
  CLaser* Beam() const { return m_pBeam; }
  int SegmentCount() const { return m_nSegmentCount; }
  CObjectList* SegmentPool() const { return m_pSegmentPool; }

  float m_fSpacing = 10.0f;
  int m_nDamage = 30;

 protected:
  // The unit direction from the muzzle to the aimed point (the aim
  // direction when the point is on the muzzle).
  __3DCOORD ShotTarget(const __3DCOORD& point, const __3DCOORD& direction) override;

 private:
  void ReleaseSegments();
  void RetireBeam();

  POINT_DUMMY* m_pMuzzle = nullptr;
  [[maybe_unused]] int m_nSpare = 0;
  OBJECT_PACKAGE* m_pPart = nullptr;
  int m_bBeamActive = 0;
  CLaser* m_pBeam = nullptr;
  int m_nSegmentCount = 0;
  CList<SEGMENT> m_Segments;
  CObjectList* m_pSegmentPool = nullptr;
  CObjectList* m_pHitPool = nullptr;
  // Beams that ended or were replaced: their vertices may still be queued
  // for this frame's drawing, so they are deleted in a later frame.
  struct RETIRED {
    CLaser* beam;
    DWORD tick;
  };
  std::vector<RETIRED> m_Retired;
};
