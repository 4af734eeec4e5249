#include "game/world/damage.h"

#include <gtest/gtest.h>

#include "Engine/sound/sound.h"
#include "Engine/sound/soundmanager.h"
#include "Engine/timing/frameclock.h"
#include "game/world/character.h"
#include "game/world/charsound.h"
#include "game/world/worldglobals.h"
#include "platform/system/clock.h"
#include "tests/Engine/sound/soundfixture.h"

namespace {

struct Record {
  CHARACTER c;
  Record(int armor, int shield, float defence = 1.0f) {
    c.armor = armor;
    c.shield = shield;
    c.defence = defence;
    c.shown = 1;
  }
};

}  // namespace

TEST(Damage, ArmourAndShieldShareTheDamage) {
  struct Case {
    float damage, defence;
    int shield, armorLoss, shieldLoss;
  } cases[] = {
      {50, 1, 40, 30, 20},  // the shield takes its share, the rest hits the armour
      {10, 1, 100, 0, 10},  // a full shield keeps the armour whole
      {0.5f, 1, 0, 1, 0},   // a graze without shield costs one armour point
      {0.5f, 1, 30, 0, 1},  // a graze with shield costs one shield point
      {40, 2, 50, 10, 10},  // defence divides first
      {0, 1, 50, 0, 0},     // nothing
  };
  for (const Case& k : cases) {
    Record r(100, k.shield, k.defence);
    ApplyDamageToChr(&r.c, nullptr, k.damage);
    EXPECT_EQ(100 - r.c.armor, k.armorLoss) << k.damage << " at shield " << k.shield;
    EXPECT_EQ(k.shield - r.c.shield, k.shieldLoss) << k.damage << " at shield " << k.shield;
  }
}

TEST(Damage, DestroyedClearsBothAndNothingCarriesOver) {
  Record r(20, 10);
  CHARACTER attacker;
  dwV3DCurrentFrameTick = 4242;
  ApplyDamageToChr(&r.c, &attacker, 500);
  EXPECT_EQ(r.c.armor, 0);
  EXPECT_EQ(r.c.shield, 0);
  EXPECT_EQ(r.c.lastAttacker, &attacker);
  EXPECT_EQ(r.c.lastDamage, 4242u);
  // A destroyed or invincible character takes nothing more.
  r.c.lastAttacker = nullptr;
  ApplyDamageToChr(&r.c, &attacker, 5);
  EXPECT_EQ(r.c.lastAttacker, nullptr);
  Record god(100, 0);
  god.c.invincible = true;
  ApplyDamageToChr(&god.c, nullptr, 90);
  EXPECT_EQ(god.c.armor, 100);
}

TEST(Damage, KillRule) {
  // Kill clears invincibility and the full shield; a full shield of 100
  // takes the first blow whole, the second destroys.
  Record r(100, 100);
  r.c.invincible = true;
  r.c.fullShield = true;
  KillCharacter(&r.c, nullptr);
  EXPECT_EQ(r.c.armor, 100);
  EXPECT_EQ(r.c.shield, 0);
  KillCharacter(&r.c, nullptr);
  EXPECT_EQ(r.c.armor, 0);

  Record low(100, 50);
  low.c.invincible = true;
  KillCharacter(&low.c, nullptr);
  EXPECT_EQ(low.c.armor, 0);

  // With the full-shield mark each hit costs one armour point.
  Record full(100, 100);
  full.c.fullShield = true;
  ApplyDamageToChr(&full.c, nullptr, 80);
  EXPECT_EQ(full.c.armor, 99);
  EXPECT_EQ(full.c.shield, 100);
}

TEST(Damage, CharacterDamageSkipsHiddenAndNegativeAndDoublesReinforced) {
  Record victim(100, 0);
  Record attacker(100, 0);
  attacker.c.reinforced = true;
  EXPECT_EQ(CharacterDamage(&victim.c, -5, nullptr, false), 1);
  EXPECT_EQ(victim.c.armor, 100);
  CharacterDamage(&victim.c, 10, &attacker.c, false);
  EXPECT_EQ(victim.c.armor, 80);
  victim.c.shown = 0;
  CharacterDamage(&victim.c, 10, nullptr, false);
  EXPECT_EQ(victim.c.armor, 80);
}

TEST(Damage, ItemsAreClampedAndStamped) {
  Record r(40, 10);
  dwV3DCurrentFrameTick = 900;
  ApplyItemToChr(&r.c, 250, -3);
  EXPECT_EQ(r.c.armor, GetCharacterMaxArmor());
  EXPECT_EQ(r.c.shield, 0);
  EXPECT_EQ(r.c.armorRaised, 900u);
  EXPECT_EQ(r.c.shieldRaised, 0u);
  Record dead(0, 0);
  ApplyItemToChr(&dead.c, 50, 50);
  EXPECT_EQ(dead.c.armor, 0);
  EXPECT_EQ(dead.c.shield, 0);
}

TEST(Damage, HurtSoundTableIsBoundsChecked) {
  EXPECT_EQ(GetCharacterHurtSound(1), 30060);
  EXPECT_EQ(GetCharacterHurtSound(9), 30111);
  EXPECT_EQ(GetCharacterHurtSound(10), 0);
  EXPECT_EQ(GetCharacterHurtSound(-1), 0);
  EXPECT_EQ(GetCharacterHurtSound(5000), 0);
}

// The controlled robot's hurt sound plays at most once a second, however
// often it is hit; hits on other robots make no hurt sound.
class HurtSound : public soundtest::SoundFixture {};

TEST_F(HurtSound, PlaysForTheControlledRobotAtMostOnceASecond) {
  // A clock far from any reading an earlier hit in this process took.
  plat::FakeClock clock(plat::TimeGetTime() + 0x40000000u);
  plat::ScopedClock scoped(&clock);
  AddFile("data/sound/hurt.wav", soundtest::Tone(30));
  Start(Header() + soundtest::Line(30060, "data/sound/hurt.wav", 1));
  ASSERT_TRUE(pSoundManager->IsDeviceAvailable());
  Record own(100, 0), other(100, 0);
  own.c.characterId = other.c.characterId = 1;  // hurt sound 30060
  CHARACTER* saved = pControlCharacter;
  pControlCharacter = &own.c;
  // Each step: the milliseconds since the step before, the robot hit, and
  // whether the hurt sound starts.
  struct Step {
    std::uint32_t after;
    CHARACTER* victim;
    bool plays;
    const char* what;
  } steps[] = {
      {100, &own.c, true, "the first hit"},  // the sound timer's start lies 100 ms back
      {1, &own.c, false, "a hit 1 ms later"},
      {998, &own.c, false, "a hit 999 ms after the sound"},
      {1, &own.c, true, "a hit a second after the sound"},
      {1000, &other.c, false, "another robot's hit, a second later"},
      {1, &own.c, true, "an own hit 1 ms after it: the other robot's hit took no turn"},
  };
  for (const Step& s : steps) {
    clock.Advance(s.after);
    CharacterDamage(s.victim, 1, nullptr, false);
    EXPECT_EQ(pSoundManager->IsPlaying(PlayId(30060)), s.plays ? 1 : 0) << s.what;
    StopSound(30060);
  }
  EXPECT_LT(own.c.armor, 100) << "every hit still costs armour";
  EXPECT_LT(other.c.armor, 100);
  pControlCharacter = saved;
}

TEST(MoveSounds, TablesAreBoundsChecked) {
  EXPECT_EQ(GetCharacterMoveSound(CMS_FOOTSTEP, 0, 0), 80140);
  EXPECT_EQ(GetCharacterMoveSound(CMS_FOOTSTEP, 1, 4), 80244);
  EXPECT_EQ(GetCharacterMoveSound(CMS_DASH, 2, 3), 80310);
  EXPECT_EQ(GetCharacterMoveSound(CMS_LANDING, 3, 0), 0);
  EXPECT_EQ(GetCharacterMoveSound(CMS_JUMP, -1, 0), 0);
  EXPECT_EQ(GetCharacterMoveSound(CMS_JUMP, 0, 5), 0);
  EXPECT_EQ(GetCharacterMoveSound(9, 0, 0), 0);
}
