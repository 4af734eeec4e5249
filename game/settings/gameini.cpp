/*
 * Carries start-up settings between the INI file, the option managers and the engine's globals.
 * ReadGameINI records which sections the file has and builds the options, and ApplyGraphicsOptions
 * copies the graphics values into the globals. WriteGameINI stores the mode in use and fills in
 * sections that were absent at reading time, so it relies on the flags set by ReadGameINI.
 */
#include "game/settings/gameini.h"

#include <cstdio>

#include "game/objhandler/factory.h"
#include "game/settings/options.h"
#include "game/settings/settingsfile.h"
#include "game/shell/shell.h"
#include "game/startup/archives.h"
#include "platform/files/profile.h"
#include "platform/window/window.h"

// WriteGameINI doesn't refresh these flags: a second call after the same read writes the defaults
// of an absent section again.
int bGraphicsSectionExists = 0, bSoundSectionExists = 0, bNetworkSectionExists = 0, bControlsSectionExists = 0;

namespace {

int SectionExists(const char* section) {
  // Only the length of the result counts, so it doesn't matter if a long section is cut to fit the
  // buffer.
  char text[1024];
  return plat::GetPrivateProfileSectionA(section, text, sizeof text, sINIFileName) > 0;
}

// Limits v before the cast, since a WORD would wrap: with lo 320, 100 gives 320 and 9000 gives
// 8192.
WORD Side(int v, int lo) { return static_cast<WORD>(v < lo ? lo : v > 8192 ? 8192 : v); }

}  // namespace

void ReadGameINI() {
  // Defaults to 1 while the key is absent. WriteGameINI stores 0, so later starts read 0 unless
  // the key is changed.
  bPlayIntro = plat::GetPrivateProfileIntA("QUARN", "play_intro", 1, sINIFileName);
  DebugMode = plat::GetPrivateProfileIntA("project tesmar", "DEBUG", 0, sINIFileName);
  if (plat::GetPrivateProfileIntA("DVA", "AUTO_UPDATE", 0, sINIFileName) != 0) UpdateDVA();
  bGraphicsSectionExists = SectionExists("GRAPHICS");
  bSoundSectionExists = SectionExists("SOUND");
  bNetworkSectionExists = SectionExists("NETWORK");
  bControlsSectionExists = SectionExists("CONTROLS");
  InitOption();
}

void ApplyGraphicsOptions() {
  COptionItem* resolution = OptionGraphicsManager ? OptionGraphicsManager->FindItem("resolution") : nullptr;
  COptionItem* colordepth = OptionGraphicsManager ? OptionGraphicsManager->FindItem("colordepth") : nullptr;
  COptionItem* detail = OptionGraphicsManager ? OptionGraphicsManager->FindItem("texture_detail") : nullptr;
  // Width sits in the low 16 bits and height in the next 16, the packing that
  // COptionResolutionItem uses. Without the item the mode is 800 by 600.
  unsigned long v = resolution ? resolution->GetValue() : 800 | (600ul << 16);
  SCREEN_X = static_cast<WORD>(v & 0xFFFF);
  SCREEN_Y = static_cast<WORD>((v >> 16) & 0xFFFF);
  if (!bV3DFullScreen) {
    SCREEN_LEFT = SCREEN_TOP = 50;
    RECT rect{};
    GetWindowPlacementRect(&rect);
    // MoveWindow takes a width and a height, not the far corner, hence the subtractions.
    plat::MoveWindow(hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  }
  COLOR = static_cast<WORD>(colordepth ? colordepth->GetValue() : 16);
  TEXTURE_COMPRESS = detail ? static_cast<int>(detail->GetValue()) : 0;
  // The fall-backs when the display refuses the mode: bounded like the mode.
  COLOR_OLD = static_cast<WORD>(NormalColorDepth(plat::GetPrivateProfileIntA("GRAPHICS", "colordepth_old", 16, sINIFileName)));
  SCREEN_X_OLD = Side(plat::GetPrivateProfileIntA("GRAPHICS", "resolution_x_old", 800, sINIFileName), 320);
  SCREEN_Y_OLD = Side(plat::GetPrivateProfileIntA("GRAPHICS", "resolution_y_old", 600, sINIFileName), 200);
  // Before any mesh is loaded, so that every handler chunk gets its class.
  InstallObjectHandlerFactory();
}

void WriteGameINI() {
  // Some fifty keys: written to the file in one go.
  plat::CProfileBatch batch(sINIFileName);
  char text[64];
  std::snprintf(text, sizeof text, "%6.4f", APPLICATION_VERSION);
  plat::WritePrivateProfileStringA("QUARN", "VERSION", text, sINIFileName);
  plat::WritePrivateProfileStringA("QUARN", "play_intro", "0", sINIFileName);
  if (OptionGraphicsManager) {
    if (COptionItem* r = OptionGraphicsManager->FindItem("resolution")) {
      // The mode in use goes into the item first, because Write stores what the item holds.
      r->SetValue(SCREEN_X | (static_cast<unsigned long>(SCREEN_Y) << 16));
      r->Write();
    }
    if (COptionItem* c = OptionGraphicsManager->FindItem("colordepth")) {
      c->SetValue(COLOR);
      c->Write();
    }
  }
  // The flag dates from the read, so the keys just written above don't count as an existing
  // section. In that case the defaults replace the resolution and colour depth set above.
  if (!bGraphicsSectionExists) {
    SetDefaultOptionGraphics();
    WriteOptionGraphics();
  }
  if (!bSoundSectionExists) {
    SetDefaultOptionSound();
    WriteOptionSound();
  }
  if (!bNetworkSectionExists) {
    SetDefaultOptionNetwork();
    WriteOptionNetwork();
  }
  if (!bControlsSectionExists) {
    AssignDefaultOptionControls();
    WriteOptionControlINI();
  } else if (RepairOptionControls()) {
    // The section held the mouse keys only: the player had no keys at all.
    WriteOptionControlINI();
  }
}
