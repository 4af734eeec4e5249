// The game's six texture packages and the three bitmap fonts that live on the
// interface package.
#include "Engine/text/font.h"
#include "Engine/texture/texture.h"
#include "game/shell/shell.h"

// InitGame calls this before any font, 2D texture or cursor is loaded, because those calls are
// handed the addresses of these packages.
void InitAllTexturePackage() {
  InitTexturePackage(&GNDTexture, "texture/ground/");
  InitTexturePackage(&CharTexture, "texture/char/");
  InitTexturePackage(&EffectTexture, "texture/effect/");
  InitTexturePackage(&ItemTexture, "texture/item/");
  InitTexturePackage(&OptionTexture, "texture/option/");
  InitTexturePackage(&InterfaceTexture, "texture/interface/");
}

// ReleaseGame calls this after ReleasePrecache and ReleaseCursorTexture, which still hold textures
// registered in the effect and interface packages.
void ReleaseAllTexturePackage() {
  ReleaseTexturePackage(&CharTexture);
  ReleaseTexturePackage(&GNDTexture);
  ReleaseTexturePackage(&EffectTexture);
  ReleaseTexturePackage(&ItemTexture);
  ReleaseTexturePackage(&OptionTexture);
  ReleaseTexturePackage(&InterfaceTexture);
}

int InitFont() {
  if (!LoadFont("gfont_normal.dat", 0, &GFontNormal, &InterfaceTexture)) return 0;
  if (!LoadFont("gfont_blur.dat", 0, &GFontBlur, &InterfaceTexture)) return 0;
  if (!LoadFont("gfont_digit.dat", 0, &GFontDigit, &InterfaceTexture)) return 0;
  // Set only when all three fonts have loaded; after a failure DefaultFont keeps its earlier
  // value, while fonts loaded before the failing one stay loaded.
  DefaultFont = &GFontNormal;
  return 1;
}
