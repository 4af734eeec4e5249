/*
 * Handles a dropped charge's model from the pool to the ground and back. A derived kind calls Drop
 * to borrow a model and start its path, ShowFalling while it falls, ShowLanded once at the ground
 * and PutBack when it is finished. The SDropped record carries the borrowed group and whether it
 * is in the object tree, and PutBack relies on both.
 */
#include "game/equipment/droppedoption.h"

#include "Engine/cache/objectresource.h"
#include "Engine/collision/objecttree.h"
#include "Engine/object/object.h"
#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "game/effect/effectpools.h"
#include "game/effect/eventscript.h"
#include "game/effect/toss.h"
#include "game/equipment/optkinds.h"
#include "game/equipment/optparamlist.h"
#include "game/world/character.h"
#include "game/world/charload.h"
#include "game/world/ground.h"
#include "game/world/robot.h"
#include "game/world/worldglobals.h"

// Derived destructors have run by now, so their charges must no longer use models lent by this
// pool.
COPT_DroppedOption::~COPT_DroppedOption() {
  delete m_pPool;
  DetachOptionObject(m_pCharacter);
}

int COPT_DroppedOption::IsReady(int, ...) {
  if (GetFrameGap(m_dwLastFire, dwV3DCurrentFrameTick) < m_nInterval) return 0;
  return m_pController && m_pController->IsReady(ROBOT_WEAPON_READY) ? 1 : 0;
}

bool COPT_DroppedOption::LoadChargesAndPole(COPT_ParamList* params, const char* kind, int capacity, int load,
                                            unsigned long side) {
  // Both names are read before anything is loaded because the parameters are taken in sequence. An
  // existing pool is replaced only after the stock and pole have loaded.
  char model[128], pole[128];
  params->GetString(model, sizeof model);
  params->GetString(pole, sizeof pole);
  if (!LoadStockAndPole(kind, capacity, load, pole, side)) return false;
  delete m_pPool;
  m_pPool = capacity > 0 ? new CObjectList(GetOptionPAKPath(model), &OptionTexture, capacity) : nullptr;
  return true;
}

bool COPT_DroppedOption::Drop(SDropped* c, int dropSound) {
  if (!IsReady(0) || !m_pPool || !m_pMuzzle || m_pPool->GetAvailableCount() == 0) return false;
  c->group = m_pPool->GetObjectA(&c->groupCount);
  if (!c->group || c->groupCount == 0) return false;
  __3DCOORD muzzle = PoleDummyPosition(m_pPoleModel, m_pMuzzle);
  const __3DCOORD still = {0, 0, 0};
  c->path = std::make_unique<CToss>();
  c->path->Initialize(&muzzle, &still, &ExternalForce, 0.5f, m_pCharacter ? &m_pCharacter->leaf : nullptr);
  PlayOptionSound(dropSound, muzzle);
  OBJECT_PACKAGE* p = c->group;
  // The charge takes its orientation from the pole and its position from the muzzle; the
  // translation is overwritten after the copy.
  p->world = m_pPoleModel->world;
  p->world._41 = muzzle.x, p->world._42 = muzzle.y, p->world._43 = muzzle.z;
  if (p->objects) ObjectAppear(p->objects);
  c->generation = m_Stock.Fired();
  // Set only once the drop has succeeded, so a refused attempt does not start a new interval.
  m_dwLastFire = dwV3DCurrentFrameTick;
  RefreshText();
  return true;
}

void COPT_DroppedOption::ShowFalling(SDropped* c, const __3DCOORD& at) {
  OBJECT_PACKAGE* p = c->group;
  p->world._41 = at.x, p->world._42 = at.y, p->world._43 = at.z;
  QueuePackage(p);
}

void COPT_DroppedOption::ShowLanded(SDropped* c, const __3DCOORD& at, int landingSound) {
  OBJECT_PACKAGE* p = c->group;
  // The matrix comes first, since the drawing, the shock effect and the tree entry below all use
  // the package's world matrix.
  MakeStandMatrix(c->normal, at, &p->world);
  QueuePackage(p);
  PlayOptionSound(landingSound, at);
  if (m_pCharacter) m_pCharacter->eventHandlers.AddTail(new CES_MatrixEffect(pLandShockList, &p->world, 3, nullptr));
  if (aGObject) c->inTree = AddObjectToTree(aGObject, p, &p->world) != 0;
}

void COPT_DroppedOption::PutBack(SDropped* c) {
  // The model leaves the tree before it returns to the pool; otherwise the tree would still hold a
  // package that another charge may borrow. Clearing inTree and group makes a second call do
  // nothing.
  if (c->inTree && c->group) RemoveObjectFromTree(c->group, 0);
  c->inTree = false;
  if (c->group && m_pPool) {
    if (c->group->objects) ObjectDisappear(c->group->objects);
    m_pPool->ReturnObject(c->group, c->groupCount);
  }
  c->group = nullptr;
}
