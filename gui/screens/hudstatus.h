// The robot's status on the HUD "PLAYINTERFACE", read from the controlled
// character every frame: the overheat bar and number, the armour and shield
// numbers (pulsing red while armour is low), the current weapon's name, and
// the left and right option weapons' icons and texts.
#pragma once

#include "gui/framework/skinstatic.h"
#include "gui/screens/gaugebitmap.h"
#include "platform/system/types.h"

struct CHARACTER;
class COPT_Option;

// The overheat colour (ARGB) of the bar and the number: insulation, then
// overheated, then at or above the threshold, else normal.
DWORD OverheatStateColor(bool insulation, bool overheated, int gauge, float threshold);
// The controlled robot's gauge value truncated to an integer, its mark and
// threshold; false without a robot controller.
bool ReadOverheat(CHARACTER* character, int* gauge, bool* overheated, float* threshold);
// Armour below 30.
bool IsArmorLow(CHARACTER* character);

// The pulse shared by the armour and shield numbers.
struct SHudBlink {
  DWORD dwNormalArmor = 0;
  DWORD dwNormalShield = 0;
  BYTE abyA[4] = {};  // R, G, B, A
  BYTE abyB[4] = {};
  float fPeriod = 0;  // seconds
  BYTE abyCurrent[4] = {};
  DWORD dwLegStart = 0;
  bool bDirection = false;
  bool bBlinking = false;
  // One step at now while armour is low: the current colour between B and
  // A (direction false) or A and B.
  void Step(DWORD now);
};
SHudBlink& HudBlink();

class COverheatFrontBitmap : public CGaugeBitmap {
 public:
  // Fill = gauge / 1000 (full above 1000) in the overheat colour; the
  // picture only shapes the fill. Nothing without a controlled character.
  bool OnDraw() override;
};

class COverheatStatic : public CGUI_SkinStatic {
 public:
  bool OnDraw() override;
};

class CArmorPointStatic : public CGUI_SkinStatic {
 public:
  // Takes the normal colour (first creation of the run) and hides the
  // number with its label "IDC_STATIC_ARMOR" in game type 7.
  bool OnCreate() override;
  bool OnDraw() override;
};

class CShieldPointStatic : public CGUI_SkinStatic {
 public:
  bool OnCreate() override;
  // Blinks with the armour number, only because of low armour.
  bool OnDraw() override;
};

class CWeaponNameStatic : public CGUI_SkinStatic {
 public:
  // "OVERHEAT" while overheated, else the current weapon's name, "NONE"
  // without one.
  bool OnDraw() override;
};

class CPlayOptionIconBitmap : public CGaugeBitmap {
 public:
  // The option's icon with its gauge fill; nothing without an option.
  bool OnDraw() override;
  COPT_Option* pOption = nullptr;
};

class CPlayOptionStatic : public CGUI_SkinStatic {
 public:
  bool OnDraw() override;
  COPT_Option* pOption = nullptr;
};
