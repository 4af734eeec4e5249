// Reading "tolv.2DT" through the file service into pAnimate.
#include <string>
#include <vector>

#include "Engine/anim2d/anim2d.h"
#include "Engine/anim2d/anim2dtable.h"
#include "Engine/log/tolvlog.h"
#include "Engine/sprite/spritedevice.h"
#include "Engine/texture/texture.h"

namespace {
void RegisterFrame(void* context, const char* name, TEXTURE** out) {
  RegisterNewTexture(static_cast<TEXTURE_PACKAGE*>(context), name, out, 0);
}
void ReleaseFrame(TEXTURE* texture) { ReleaseTexture(texture, 0); }
}  // namespace

int Load2DTexture(const char* file, TEXTURE_PACKAGE* package) {
  TolvLog.WriteLog("Load 2D-Textures\r\n");
  std::string bytes;
  if (!file || !ReadDataFile(file, 0, &bytes)) {
    F_ERROR("Cannot open 2D Texture File");
    return 0;
  }
  // The whole file is checked before any of it is used: a damaged file
  // leaves the table as it was.
  std::vector<ANIMFILE_ANIM> anims;
  std::string why;
  if (!ParseAnimFile(bytes.data(), bytes.size(), &anims, &why)) {
    F_ERROR("Invalid 2D Texture File %s : %s", file, why.c_str());
    return 0;
  }
  Set2DAnimations(anims, package ? RegisterFrame : nullptr, package, package ? ReleaseFrame : nullptr);
  return 1;
}
