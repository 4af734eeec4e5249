// The pick-up item kinds: each reads its own block layout, has its own pick
// condition (always on the deciding machine only) and its own effect and
// HUD message. Made by NewItemHandler from the mesh file's type.
#pragma once
#include "game/objhandler/items.h"

// Type 21: block +0 amount (default 100; negative cools), +4 respawn frames.
// Picked by a robot whose weapon heat gauge is above 0.
class COH_CoolingItem : public COH_Item {
 public:
  explicit COH_CoolingItem(OBJECT* object);
  void Touched(CHARACTER* c) override;
  void Picked(CHARACTER* c) override;

 protected:
  void ReadBlock(const CInitBlock& block) override;
};

// Type 23: block +0 amount (default 100), +4 respawn frames. Picked by a
// character below its maximum armour; adds the amount to the armour.
class COH_ArmorItem : public COH_Item {
 public:
  explicit COH_ArmorItem(OBJECT* object);
  void Touched(CHARACTER* c) override;
  void Picked(CHARACTER* c) override;

 protected:
  void ReadBlock(const CInitBlock& block) override;
};

// Type 24: block +0 amount (default 100), +4 respawn frames. Picked by a
// character with shield below 100; adds the amount to the shield.
class COH_ShieldItem : public COH_Item {
 public:
  explicit COH_ShieldItem(OBJECT* object);
  void Touched(CHARACTER* c) override;
  void Picked(CHARACTER* c) override;

 protected:
  void ReadBlock(const CInitBlock& block) override;
};

// Type 27: block +0 duration ms, +4 respawn frames. Picked without a full
// shield running; keeps the shield and fills it to 100 for the duration.
class COH_FullShieldItem : public COH_Item {
 public:
  explicit COH_FullShieldItem(OBJECT* object);
  void Touched(CHARACTER* c) override;
  void Picked(CHARACTER* c) override;

 protected:
  void ReadBlock(const CInitBlock& block) override;
};

// Type 28: block +0 duration ms, +4 amount, +8 interval ms, +12 respawn
// frames. Adds the amount to the armour each interval for the duration.
class COH_ArmorRestorationItem : public COH_Item {
 public:
  explicit COH_ArmorRestorationItem(OBJECT* object);
  void Picked(CHARACTER* c) override;

 protected:
  void ReadBlock(const CInitBlock& block) override;
};

// Type 29: the block of type 28. Gives the amount to the weapon heat gauge
// each interval for the duration.
class COH_CoolingDurationItem : public COH_Item {
 public:
  explicit COH_CoolingDurationItem(OBJECT* object);
  void Picked(CHARACTER* c) override;

 protected:
  void ReadBlock(const CInitBlock& block) override;
};

// Type 30: block +0 duration ms, +4 respawn frames. Picked without
// insulation running; insulates for the duration.
class COH_InsulationItem : public COH_Item {
 public:
  explicit COH_InsulationItem(OBJECT* object);
  void Touched(CHARACTER* c) override;
  void Picked(CHARACTER* c) override;

 protected:
  void ReadBlock(const CInitBlock& block) override;
};

// Type 31: block +0 duration ms, +4 respawn frames. Picked without
// reinforcement running; reinforces for the duration.
class COH_ReinforcedItem : public COH_Item {
 public:
  explicit COH_ReinforcedItem(OBJECT* object);
  void Touched(CHARACTER* c) override;
  void Picked(CHARACTER* c) override;

 protected:
  void ReadBlock(const CInitBlock& block) override;
};

// Type 32: block +0 respawn frames. Refills the magazines of the local
// player's always-active weapons.
class COH_MagazineItem : public COH_Item {
 public:
  explicit COH_MagazineItem(OBJECT* object);
  void Picked(CHARACTER* c) override;

 protected:
  void ReadBlock(const CInitBlock& block) override;
};

// Type 33: block +0 duration ms, +4 unused, +8 shield cost, +12 respawn
// frames. Picked without invincibility running; invincible for the
// duration, which costs shield at its end.
class COH_InvincibleItem : public COH_Item {
 public:
  explicit COH_InvincibleItem(OBJECT* object);
  void Touched(CHARACTER* c) override;
  void Picked(CHARACTER* c) override;

 protected:
  void ReadBlock(const CInitBlock& block) override;
};

// Type 34: block +0 respawn frames. Only vanishes and comes back; no sound
// and no message.
class COH_PlainItem : public COH_Item {
 public:
  explicit COH_PlainItem(OBJECT* object);

 protected:
  void ReadBlock(const CInitBlock& block) override;
};
