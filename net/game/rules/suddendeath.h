// Sharing armour (mode 6): the members of a team share one armour and one
// shield; a hit or a pick-up on one member sets the whole living team to
// the result, and when the shared armour runs out the whole team falls.
// Scores, the score table and the enemies' mark are team death match's.
#pragma once

#include "net/game/rules/teamdm.h"

class CGRS_SuddenDeath : public CGRS_TeamDM {
 public:
  bool ClientDamaged(int damage, int victim, int attacker, bool world) override;
  bool ClientItem(int id, int armor, int shield) override;
  bool ClientDestroyed(int victim, int killer) override;

 private:
  // Every valid, living teammate of the slot with a character takes the
  // slot's character's armour and shield.
  void ShareGauges(int id);
};

// The enemies' mark is square here: 0.04 of the screen each way.
class CGRC_SuddenDeath : public CGRC_TeamDM {
 public:
  CGRC_SuddenDeath() : CGRC_TeamDM(0.04f, 0.04f) {}
};
