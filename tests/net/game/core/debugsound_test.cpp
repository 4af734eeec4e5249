// The console's network debug command: sound 500 at slot 0's robot, heard
// through the game's sound system on the null output.
#include <gtest/gtest.h>

#include "Engine/camera/camera.h"
#include "game/world/character.h"
#include "net/game/ccmanager.h"
#include "net/game/chrport.h"
#include "net/game/csmanager.h"
#include "net/game/netquarn.h"
#include "tests/Engine/sound/soundfixture.h"
#include "tests/net/game/core/hostedgame.h"

namespace {

class NetDebugSound : public soundtest::SoundFixture {};

TEST_F(NetDebugSound, TheDebugCommandPlaysSound500AtSlotZerosRobot) {
  AddFile("data/sound/debug.wav", soundtest::Tone(5.0));
  Start(Header() + soundtest::Line(500, "data/sound/debug.wav", 1));
  NET_GlobalInit();
  // No game, then a game whose slot 0 has no robot yet: nothing to play at.
  NET_DebugOne();
  EXPECT_EQ(pSoundManager->IsPlaying(PlayId(500)), 0);
  ASSERT_TRUE(nettest::HostLocalGame(nettest::FreeUdpPort()));
  auto frame = [] {
    NET_BeginFrame();
    Server_Frame();
    Client_Read();
    Client_Write();
    NET_EndFrame();
  };
  ASSERT_TRUE(nettest::RunFramesUntil(
      [] {
        CC_Character* chr = Client_GetClientChr(0);
        return chr && chr->m_created;
      },
      frame, 10));
  NET_DebugOne();
  EXPECT_EQ(pSoundManager->IsPlaying(PlayId(500)), 0);
  // Its robot a few steps from the camera: the sound plays.
  Camera = {0.0f, 0.0f, 0.0f};
  nettest::BindBareRobots();
  Client_GetClientChr(0)->m_pCharacter->position = {3.0f, 0.0f, 5.0f};
  NET_DebugOne();
  EXPECT_EQ(pSoundManager->IsPlaying(PlayId(500)), 1);
  NET_Release();
  ReleaseAllCharacter();
  NET_GlobalRelease();
}

}  // namespace
