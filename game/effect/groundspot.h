// CGroundSpot: the decal manager. Bullet holes and scorch marks are laid
// onto the scenery faces around an impact (one spot per face), drawn every
// frame and faded out by their fade handler, then given back. Spots, their
// decal objects and faders are made once; placing one only fills vertices.
#pragma once
#include <unordered_map>

#include "Engine/container/list.h"
#include "Engine/container/ring.h"
#include "Engine/math/vector.h"
#include "platform/system/types.h"

struct OBJECT;
struct OBJECT_PACKAGE;
struct TEXTURE;
struct ANIMATE;
struct _AABB_BSP;
class COH_FadeOut;

class CGroundSpot {
 public:
  // The kind of a spot: 0 bullet impacts, 1 explosions (projected alike);
  // any other value places nothing.
  enum SPOT_TYPE : int { SPOT_BULLET = 0, SPOT_EXPLOSION = 1 };

  struct SPOT {
    DWORD start;  // frame tick when placed
    DWORD life;   // frames until it is given back: hold + 10 + fade
    OBJECT* object;
    OBJECT_PACKAGE* package;  // the scenery it lies on
    DWORD spare;
    COH_FadeOut* fader;  // in the object's handler list
  };

  // count - 1 spots, each with its decal object and fader.
  explicit CGroundSpot(int count);
  ~CGroundSpot();
  CGroundSpot(const CGroundSpot&) = delete;
  CGroundSpot& operator=(const CGroundSpot&) = delete;

  // Lays spots of size around position, projected along direction, onto
  // the faces of the scenery drawn in the previous frame (onto the leaf's
  // plane when leaf is a ground face). 0 when decals are off or no spot is
  // free; else 1 (also when the spots ran out part of the way).
  unsigned long AddSpot(__3DCOORD* position, const __3DCOORD* direction, float size, TEXTURE* texture,
                        unsigned long hold, unsigned long fade, SPOT_TYPE type, _AABB_BSP* leaf,
                        unsigned long srcBlend, unsigned long dstBlend);
  // The same with the texture and blend factors of the animation's first
  // frame; 0 without one.
  unsigned long AddSpot(__3DCOORD* position, const __3DCOORD* direction, float size, ANIMATE* animation,
                        unsigned long hold, unsigned long fade, SPOT_TYPE type, _AABB_BSP* leaf);
  // Gives back expired spots and draws the others; 1.
  DWORD Handler();
  // Gives every placed spot back at once; 1.
  DWORD DeleteAllSpot();

  int GetActiveCount() const { return m_Active.GetCount(); }
  int GetFreeCount() const;
  CList<SPOT*>& GetActive() { return m_Active; }

  // Vertices of a spot polygon: a decal fan has at most 7.
  static constexpr int kSpotVertices = 10;

 private:
  bool IsEmpty() const;
  SPOT* Pop();
  void Push(SPOT* spot);

  CList<SPOT*> m_Active;
  CRing<SPOT*> m_Free;
  // The texture each spot object was made with: placed spots borrow the
  // weapons' textures, the object gives back its own when released.
  std::unordered_map<SPOT*, TEXTURE*> m_OwnTexture;
};

// The program's decal manager (null until start-up makes it).
extern CGroundSpot* pGroundSpot;
// Makes pGroundSpot with that many slots (count - 1 spots).
void CreateGroundSpot(int count);
// Deletes pGroundSpot and clears it.
void DeleteGroundSpot();
