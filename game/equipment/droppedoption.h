// The common part of the equipment kinds that drop a charge from the option
// pole which falls, lands and stays in the arena until it goes off (mine,
// time bomb): the pool of models the charges are drawn with, the interval
// between two drops, and each charge's way from the muzzle to the ground
// and back into the pool.
#pragma once
#include <memory>

#include "game/equipment/placedoption.h"

class CObjectList;
class CToss;

class COPT_DroppedOption : public COPT_PlacedOption {
 public:
  // A dropped charge as the kinds share it; each kind adds its own fields
  // and numbers its own states (the falling state is 0 in every kind).
  struct SDropped {
    int drawn = 1;
    int state = 0;
    OBJECT_PACKAGE* group = nullptr;  // lent by the pool; its first package is the charge
    unsigned long groupCount = 0;
    __3DCOORD normal = {0, 1, 0};     // of the ground it landed on
    std::unique_ptr<CToss> path;
    unsigned generation = 0;
    bool inTree = false;
  };

  ~COPT_DroppedOption() override;

  // The interval since the last drop has passed and the robot's controller
  // is ready to fire.
  int IsReady(int, ...) override;

 protected:
  using COPT_PlacedOption::COPT_PlacedOption;

  // Reads the charge's model and the pole's names from the parameters (the
  // next two texts), then loads the stock and the pole (LoadStockAndPole,
  // logged under the kind's name) and a pool of capacity copies of the
  // model (none for capacity 0). False, with no pool made, when the stock or
  // the pole does not load.
  bool LoadChargesAndPole(COPT_ParamList* params, const char* kind, int capacity, int load, unsigned long side);
  // Starts the charge falling from the muzzle with a model from the pool,
  // playing the drop sound, and counts it as fired. False, with nothing
  // drawn from the pool, when the item is not ready, has no pool or muzzle,
  // or the pool is empty.
  bool Drop(SDropped* charge, int dropSound);
  // Draws a falling charge where its path has it.
  static void ShowFalling(SDropped* charge, const __3DCOORD& at);
  // A charge that has just landed: stood up on the ground it landed on,
  // drawn, the landing sound and the ground's shock effect, and put into
  // the world's object tree.
  void ShowLanded(SDropped* charge, const __3DCOORD& at, int landingSound);
  // The charge's model out of the object tree and back into the pool.
  void PutBack(SDropped* charge);

  int m_nInterval = 0;  // frames between two drops
  CObjectList* m_pPool = nullptr;
};
