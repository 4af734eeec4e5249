/*
 * Builds the managers for graphics, sound, network and macro options and connects their values to
 * engine globals and setter calls. An item's callback runs on both Read and SetValue, so reading a
 * manager or setting its defaults takes effect at once where a callback was given. Items exist
 * between a group's Init and Release calls. InitOption sets up the groups and ReleaseOption frees
 * them, with the control options handled by their own functions.
 */
#include "game/settings/options.h"
#include <cstdio>

#include "game/settings/settingsfile.h"
#include "platform/files/profile.h"

// These four are null until their Init function runs and again after Release. Running Init again
// deletes the old manager with its items, so don't keep item pointers across it.
COptionManager* OptionGraphicsManager = nullptr;
COptionManager* OptionSoundManager = nullptr;
COptionManager* OptionNetworkManager = nullptr;
COptionManager* OptionMacroManager = nullptr;

namespace {

void ApplyLightmap(long v) { dwV3DMaxTextureStage = v ? 8 : 1; }
// Runs after the item has stored its value. Bounds turns other numbers from the file into 0, so
// the early return matters for values that come through SetValue.
void ApplyTextureFilter(long v) {
  if (v != 0 && v != 1) return;  // another value is only stored
  MipFilter = v == 0 ? 2 : 3;
  TextureMag = TextureMin = 2;
}
void ApplyDecals(long v) { bBulletMark = v != 0; }
void ApplyBrightness(long v) { SetBrightness(static_cast<int>(v)); }
void ApplyContrast(long v) { SetContrast(static_cast<int>(v)); }
void ApplyCameraWorking(long v) { CameraWorking = v != 0; }
// The sense is reversed: a nonzero value turns fog off.
void ApplyFog(long v) { bDisableFog = v != 0; }
void ApplyMusic(long v) { SetBGMVolume(static_cast<int>(v)); }
void ApplyEffects(long v) { SetEffectVolume(static_cast<int>(v)); }

COptionNumberItem* Number(const char* section, const char* key, long readDefault,
                          COptionNumberItem::Apply apply = nullptr) {
  return new COptionNumberItem(section, key, readDefault, apply);
}

// Does nothing without a manager, and UpdateItem ignores unknown names, so a misspelt name here
// fails silently.
void Set(COptionManager* m, const char* name, unsigned long value) {
  if (m) m->UpdateItem(name, value);
}

}  // namespace

// The names given here are the file's keys and also the lookup names used by
// SetDefaultOptionGraphics and FindItem, so a change must be made in each place.
void InitOptionGraphics() {
  delete OptionGraphicsManager;
  COptionManager* m = OptionGraphicsManager = new COptionManager;
  m->RegisterItem(new COptionResolutionItem);
  m->RegisterItem(new COptionColorDepthItem);
  m->RegisterItem(Number("GRAPHICS", "lightmap", 1, ApplyLightmap));
  // The texture reduction level is a shift of texture sizes: kept small.
  m->RegisterItem(Number("GRAPHICS", "texture_detail", 0)->Bounds(0, 4, true, 0));
  m->RegisterItem(Number("GRAPHICS", "texture_filter", 0, ApplyTextureFilter)->Bounds(0, 1, false, 0));
  m->RegisterItem(Number("GRAPHICS", "decals", 1, ApplyDecals));
  m->RegisterItem(Number("GRAPHICS", "brightness", 500, ApplyBrightness));
  m->RegisterItem(Number("GRAPHICS", "contrast", 500, ApplyContrast));
  m->RegisterItem(Number("GRAPHICS", "cameraworking", 1, ApplyCameraWorking));
  // The spelling "diable_fog" is the key itself and must match the one in
  // SetDefaultOptionGraphics.
  m->RegisterItem(Number("GRAPHICS", "diable_fog", 0, ApplyFog));
}

void ReleaseOptionGraphics() {
  delete OptionGraphicsManager;
  OptionGraphicsManager = nullptr;
}

// Items with a callback act on the engine during these calls. Resolution, colour depth and texture
// detail have none: they are only stored until ApplyGraphicsOptions copies them to the globals.
void SetDefaultOptionGraphics() {
  COptionManager* m = OptionGraphicsManager;
  Set(m, "resolution", 800 | (600ul << 16));
  Set(m, "colordepth", 16);
  Set(m, "lightmap", 1);
  Set(m, "texture_detail", 0);
  Set(m, "texture_filter", 0);
  Set(m, "decals", 1);
  Set(m, "brightness", 500);
  Set(m, "contrast", 500);
  Set(m, "cameraworking", 1);
  Set(m, "diable_fog", 0);
}

void ReadOptionGraphics() {
  if (OptionGraphicsManager) OptionGraphicsManager->Read();
}

void WriteOptionGraphics() {
  // A null key removes the whole section, which also drops keys that no item owns. It must come
  // before Write, or the new values would be deleted.
  plat::WritePrivateProfileStringA("GRAPHICS", nullptr, nullptr, sINIFileName);
  if (OptionGraphicsManager) OptionGraphicsManager->Write();
  SetRenderState(lpD3Ddevice7);
}

void InitOptionSound() {
  delete OptionSoundManager;
  OptionSoundManager = new COptionManager;
  // The 50 applies when the key is absent from the file, while SetDefaultOptionSound sets 100.
  // Values from the file are clamped, so 150 is read as 100.
  OptionSoundManager->RegisterItem(Number("SOUND", "music_volume", 50, ApplyMusic)->Bounds(0, 100, true, 0));
  OptionSoundManager->RegisterItem(Number("SOUND", "effect_volume", 50, ApplyEffects)->Bounds(0, 100, true, 0));
}

void ReleaseOptionSound() {
  delete OptionSoundManager;
  OptionSoundManager = nullptr;
}

void SetDefaultOptionSound() {
  Set(OptionSoundManager, "music_volume", 100);
  Set(OptionSoundManager, "effect_volume", 100);
}

void ReadOptionSound() {
  if (OptionSoundManager) OptionSoundManager->Read();
}

void WriteOptionSound() {
  plat::WritePrivateProfileStringA("SOUND", nullptr, nullptr, sINIFileName);
  if (OptionSoundManager) OptionSoundManager->Write();
}

void InitOptionNetwork() {
  delete OptionNetworkManager;
  OptionNetworkManager = new COptionManager;
  // WriteOnSet makes a change reach the file at once, so SetDefaultOptionNetwork already writes
  // the key before WriteOptionNetwork is called.
  OptionNetworkManager->RegisterItem(Number("NETWORK", "net_bandwidth_level", 2)->WriteOnSet());
}

void ReleaseOptionNetwork() {
  delete OptionNetworkManager;
  OptionNetworkManager = nullptr;
}

void SetDefaultOptionNetwork() { Set(OptionNetworkManager, "net_bandwidth_level", 2); }

void ReadOptionNetwork() {
  if (OptionNetworkManager) OptionNetworkManager->Read();
}

void WriteOptionNetwork() {
  // [NETWORK] is shared with the network library (its server addresses and
  // rates): only this manager's keys are written, the others stay.
  if (OptionNetworkManager) OptionNetworkManager->Write();
}

void InitOptionMacro() {
  delete OptionMacroManager;
  OptionMacroManager = new COptionManager;
  for (int i = 0; i < 12; ++i) OptionMacroManager->RegisterItem(new COptionMacroItem(i));
}

void ReleaseOptionMacro() {
  delete OptionMacroManager;
  OptionMacroManager = nullptr;
}

void SetDefaultOptionMacro() {
  if (!OptionMacroManager) return;
  static const char empty[] = "";
  for (int i = 0; i < 12; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "macro%d", i);
    // The address travels as a number, and the macro item copies the text into its own buffer.
    OptionMacroManager->UpdateItem(name, reinterpret_cast<unsigned long>(empty));
  }
}

void ReadOptionMacro() {
  if (OptionMacroManager) OptionMacroManager->Read();
}

void WriteOptionMacro() {
  plat::WritePrivateProfileStringA("MACRO", nullptr, nullptr, sINIFileName);
  if (OptionMacroManager) OptionMacroManager->Write();
}

// Graphics and macro values are read here, but the sound and network items are only created and
// hold 0. They need ReadOptionSound and ReadOptionNetwork, or their defaults, before they are
// written.
void InitOption() {
  InitOptionGraphics();
  ReadOptionGraphics();
  InitOptionSound();
  InitOptionNetwork();
  InitOptionControls();
  InitOptionMacro();
  ReadOptionMacro();
}

void ReleaseOption() {
  ReleaseOptionGraphics();
  ReleaseOptionSound();
  ReleaseOptionNetwork();
  ReleaseOptionControls();
  ReleaseOptionMacro();
}
