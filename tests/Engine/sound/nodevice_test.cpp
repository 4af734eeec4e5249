// Without a sound output the game says so once and runs silent.
#include <gtest/gtest.h>

#include "platform/window/msgbox.h"
#include "soundfixture.h"

namespace {
// OpenAL reads its backend list once, at its first use: no backend exists
// under this name, so no device opens.
struct NoBackend {
  NoBackend() { ::setenv("ALSOFT_DRIVERS", "no-such-backend", 1); }
} g_noBackend;

std::vector<std::string> g_boxes;
void Collect(const char* line) { g_boxes.push_back(line); }
}  // namespace

class NoDeviceTest : public soundtest::SoundFixture {};

TEST_F(NoDeviceTest, NoSoundDriverOnceThenSilence) {
  plat::SetMessageBoxLogSink(Collect);
  AddFile("data/sound/a.wav", soundtest::Tone(1));
  Start(Header() + soundtest::Line(40010, "data/sound/a.wav", 1));
  plat::SetMessageBoxLogSink(nullptr);
  EXPECT_FALSE(pSoundManager->IsDeviceAvailable());
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_NE(g_boxes[0].find("No Sound Driver"), std::string::npos) << g_boxes[0];
  EXPECT_EQ(pSoundManager->GetItemCount(), 0) << "no list is read without a device";
  PlaySoundA(40010);
  PlayMainBGM();
  SetBGMVolume(50);
  EXPECT_EQ(CurrentBGMPlayID, -1);
}
