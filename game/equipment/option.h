// COPT_Option: the base of the sixteen special-equipment kinds. Each item is
// an always-active weapon handler of a robot, shown by a pole model on the
// robot's left or right option pole and used with that side's option key.
// The base keeps what every kind shares: the texts and icons of its
// definition, the pole model, the fire key, the E.M.P. disable, a stock
// counter and the HUD block the GUI library reads to draw the item.
#pragma once
#include <cstddef>

#include "Engine/cache/objectresource.h"
#include "game/controls/commandbits.h"
#include "game/weapon/weaponhandler.h"

struct OBJECT_PACKAGE;
class COPT_ParamList;

// HUD colours (ARGB) the kinds put into their HUD block.
constexpr DWORD OPT_COLOR_READY = 0xFF1EBDFF;     // light blue: ready, normal
constexpr DWORD OPT_COLOR_SECOND = 0xFF2822FF;    // deep blue: a second state
constexpr DWORD OPT_COLOR_ACTIVE = 0xFFFF601E;    // orange: active, counting
constexpr DWORD OPT_COLOR_DISABLED = 0xFF966464;  // dull red: E.M.P. hit

// The command bits of the two option keys.
constexpr DWORD OPT_KEY_RIGHT = CMD_RIGHT_OPTION;
constexpr DWORD OPT_KEY_LEFT = CMD_LEFT_OPTION;

// What the HUD icon and text controls read from an item (all zero after
// construction; each kind fills it in LoadParam and keeps it current).
struct SOPT_HudBlock {
  const char* pszLargeIcon;  // the image of the icon (the item's large icon)
  float fFill;               // 0..1, how much of the icon gauge is filled
  DWORD dwIconColor;         // ARGB tint of the icon
  char szText[16];           // short text under the icon
  DWORD dwTextColor;         // ARGB of the text
};

class COPT_Option : public CWeaponHandler {
 public:
  // The handler type is the kind's id (47..63). The item starts enabled,
  // with no texts, no pole and a count of 0.
  COPT_Option(_WEAPON* weapon, int id);
  // Frees the texts; for the controlled character's item also clears the
  // HUD radar's disabled mark. Kinds detach their pole before this runs.
  ~COPT_Option() override;
  COPT_Option(const COPT_Option&) = delete;
  COPT_Option& operator=(const COPT_Option&) = delete;

  int Reset() override;

  // Hangs the pole model "geom/option/<fileName>" at the owner's option
  // pole of that side: 1, or 0 when a pole is already attached, the model
  // cannot be loaded or the owner has no such pole point (nothing is then
  // kept).
  virtual int AttachOptionObject(CHARACTER* owner, const char* fileName, int side);
  // Takes the pole model off the owner and frees it; 1.
  virtual int DetachOptionObject(CHARACTER* owner);
  // Reads the kind's parameters (from the list's start, in the kind's order)
  // and loads its models; 1 when the item is ready for use, 0 when a model
  // is missing (the registry then mounts nothing).
  virtual int LoadParam(COPT_ParamList* params, unsigned long side) = 0;
  // The capacity that an EXTENSION on the other side multiplies; 0 here.
  virtual int GetMaxCount();
  // count += n; the new count.
  virtual int AddCount(int n);

  // Owned copies; SetName also names the handler, SetLargeIcon also points
  // the HUD block at the large icon.
  void SetName(const char* name);
  void SetDesc(const char* desc);
  void SetIcon(const char* icon);
  void SetLargeIcon(const char* largeIcon);
  const char* GetOptionName() const { return m_pszName; }
  const char* GetDesc() const { return m_pszDesc; }
  const char* GetIcon() const { return m_pszIcon; }
  const char* GetLargeIcon() const { return m_pszLargeIcon; }

  // Sets the fire key of the side (side 1 right: 0x10, side 0 left: 0x20)
  // and attaches the pole "<modelName>_right.pak" or "<modelName>_left.pak";
  // 1 when attached. modelName is not changed.
  int LoadPoleObject(const char* modelName, int side);
  int IsEnabled() const { return m_bEnabled; }
  // The per-frame E.M.P. check every kind's Update calls first (and the
  // copy of the published motion rate); 1.
  int UpdateDisable();
  void SetDisableTime(unsigned long frames) { m_dwDisableTime = static_cast<DWORD>(frames); }
  // The disable time in frames; the frames since the disable began into
  // elapsedFrames (when not null).
  DWORD GetDisableTime(int* elapsedFrames) const;
  // 1 while the owner's STEALTH is working (option flag 55 non-zero).
  int IsStealthOn() const;

  DWORD GetFireKey() const { return m_dwFireKey; }
  OBJECT_PACKAGE* GetPoleModel() const { return m_pPoleModel; }
  int GetCount() const { return m_nCount; }

  SOPT_HudBlock m_Hud = {};

 protected:
  // Sets the HUD text (truncated to fit).
  void SetHudText(const char* format, ...) __attribute__((format(printf, 2, 3)));

  char* m_pszName = nullptr;
  char* m_pszDesc = nullptr;
  char* m_pszIcon = nullptr;
  char* m_pszLargeIcon = nullptr;
  DWORD m_dwFireKey = 0;
  OBJECT_PACKAGE* m_pPoleModel = nullptr;
  CResourceCache<PAK_OBJECTS>::Entry* m_pPoleResource = nullptr;
  DWORD m_dwDisableTime = 0;
  DWORD m_dwDisableStart = 0;
  int m_bEnabled = 1;
  // Words the base leaves alone: BOOSTER and KAMIKAZE keep their
  // motion-rate multiplier handle in one, EXTENSION its other-side item and
  // side mark in two.
  int m_nSpare[3] = {};
  int m_nCount = 0;
};
