// Loading "tolv.2DT" from the generated data archive.
#include <gtest/gtest.h>

#include <cstring>

#include "Engine/anim2d/anim2d.h"
#include "Engine/archive/dvamanager.h"
#include "Engine/file/fileservice.h"
#include "Engine/texture/texture.h"

namespace {

TEST(Load2DTexture, ReadsTheGeneratedTableAndRegistersItsFrames) {
  CDVA_Manager dva;
  ASSERT_TRUE(dva.Open(QUARN_GAME_DIR "/quarndata.dva", true));
  FileService::m_GlobalDVA = &dva;
  std::strcpy(FileService::sFS_GlobalFilePath, "data/");
  TEXTURE_PACKAGE package;
  InitTexturePackage(&package, "texture/effect/");
  ASSERT_EQ(Load2DTexture("tolv.2DT", &package), 1);
  EXPECT_EQ(wAnimateCount, 1100);
  ASSERT_GT(pAnimate[59].frameCount, 1);
  EXPECT_NE(pAnimate[59].frames[0].tex.texture, nullptr);
  EXPECT_STREQ(pAnimate[59].frames[0].name, pAnimate[59].frames[0].tex.texture->name);
  EXPECT_EQ(pAnimate[59].frames[0].tex.texture->userCount[0], 1);
  // A second load registers the frames of its table and gives back the
  // users the first table held.
  TEXTURE* first = pAnimate[59].frames[0].tex.texture;
  ASSERT_EQ(Load2DTexture("tolv.2DT", &package), 1);
  ProcessReleasedTexture();
  EXPECT_EQ(pAnimate[59].frames[0].tex.texture, first);
  EXPECT_EQ(first->userCount[0], 1);
  // A missing file leaves the table as it was.
  EXPECT_EQ(Load2DTexture("missing.2DT", &package), 0);
  EXPECT_EQ(wAnimateCount, 1100);
  ReleaseAll2DAnimate();
  UnloadTexture(&package);
  ReleaseTexturePackage(&package);
  FileService::m_GlobalDVA = nullptr;
}

}  // namespace
