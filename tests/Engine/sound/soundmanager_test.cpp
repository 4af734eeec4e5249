// Play ids and slots, duplicates, the repeat gap, stopping and releasing,
// volumes, and positions relative to the listener, on OpenAL's null output
// (it plays in real time, so "playing" is real). The sounds are long enough
// to be still playing while each test looks.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "Engine/camera/camera.h"
#include "Engine/math/matrixops.h"
#include "Engine/render/renderstate.h"
#include "platform/sound/audio.h"
#include "platform/system/clock.h"
#include "platform/window/msgbox.h"
#include "platform/window/winmsg.h"
#include "soundfixture.h"

using soundtest::Line;
using soundtest::Tone;

class SoundManagerTest : public soundtest::SoundFixture {};

TEST_F(SoundManagerTest, DuplicatesAndTheRepeatGapLimitInstances) {
  plat::FakeClock clock(1000);
  plat::ScopedClock scoped(&clock);
  AddFile("data/sound/long.wav", Tone(6));
  Start(Header() + Line(500, "data/sound/long.wav", 1, 2, 0.1));
  ASSERT_TRUE(pSoundManager->IsDeviceAvailable());
  WORD id = PlayId(500);
  ASSERT_EQ(id, 1);
  clock.Advance(200);  // past the gap from the timer's start
  for (int i = 0; i < 5; ++i) pSoundManager->PlaySoundA(id);
  WORD slot = pSoundManager->GetStaticSlotOf(id);
  ASSERT_EQ(slot, 1);
  EXPECT_EQ(Sounding(slot), 1) << "the gap gates every later start in the same moment";
  for (int expect : {2, 3, 3}) {
    clock.Advance(200);
    pSoundManager->PlaySoundA(id);
    EXPECT_EQ(Sounding(slot), expect) << "1 + 2 duplicates at most";
  }
  EXPECT_EQ(pSoundManager->IsPlaying(id), 1);
}

TEST_F(SoundManagerTest, TwentyStaticSlotsThenNoMore) {
  std::string list = Header();
  for (int i = 0; i < 21; ++i) {
    std::string file = "data/sound/s" + std::to_string(i) + ".wav";
    AddFile(file, Tone(6, 200 + i * 10));
    list += Line(1000 + i, file, 1, 1);
  }
  Start(list);
  for (int i = 0; i < 20; ++i) pSoundManager->PlaySoundA(PlayId(1000 + i));
  for (int i = 0; i < 20; ++i) EXPECT_EQ(pSoundManager->GetStaticSlotOf(PlayId(1000 + i)), i + 1) << i;
  pSoundManager->PlaySoundA(PlayId(1020));
  EXPECT_EQ(pSoundManager->GetStaticSlotOf(PlayId(1020)), 0) << "every slot sounds";
  EXPECT_EQ(pSoundManager->IsPlaying(PlayId(1020)), 0);
  // An id that holds a slot plays again there on its idle duplicate.
  pSoundManager->PlaySoundA(PlayId(1000));
  EXPECT_EQ(Sounding(1), 2);
}

TEST_F(SoundManagerTest, StopGivesTheSlotUpAndPauseLeavesTheMusic) {
  AddFile("data/sound/a.wav", Tone(6));
  AddFile("data/sound/bgm/m.wav", Tone(8, 300, 8000, 2));
  Start(Header() + Line(1, "data/sound/a.wav", 1, 0, 0, 1) + Line(2, "data/sound/bgm/m.wav", 0, 0, 0, 1));
  pSoundManager->PlaySoundA(PlayId(1));
  pSoundManager->PlaySoundA(PlayId(2));
  EXPECT_EQ(pSoundManager->IsPlaying(PlayId(1)), 1);
  EXPECT_EQ(pSoundManager->IsPlaying(PlayId(2)), 1);
  StopAllEffectSound();
  EXPECT_EQ(pSoundManager->GetStaticSlotOf(PlayId(1)), 0);
  EXPECT_EQ(pSoundManager->IsPlaying(PlayId(1)), 0);
  EXPECT_EQ(pSoundManager->IsPlaying(PlayId(2)), 1) << "music goes on";
  pSoundManager->PlaySoundA(PlayId(1));
  StopSound(1);
  EXPECT_EQ(pSoundManager->GetStaticSlotOf(PlayId(1)), 0);
  StopSound(2);
  EXPECT_EQ(pSoundManager->GetStreamSlotOf(PlayId(2)), 0);
  EXPECT_EQ(pSoundManager->IsPlaying(PlayId(2)), 0);
  // A stopped stream is loaded again and plays again.
  pSoundManager->PlaySoundA(PlayId(2));
  EXPECT_EQ(pSoundManager->IsPlaying(PlayId(2)), 1);
}

TEST_F(SoundManagerTest, PositionsRelativeToTheListener) {
  AddFile("data/sound/a.wav", Tone(6));
  Start(Header() + Line(7, "data/sound/a.wav", 1));
  // 3D: the buffer sits at the relative position on the listener's
  // horizontal plane (the top view's y is the device's forward axis).
  pSoundManager->SetListenerPosition_Top(10, 10);
  pSoundManager->PlaySoundA(PlayId(7), 13, 6);
  float x, y, z;
  Device()->GetStaticBuffer(0)->GetPosition(&x, &y, &z);
  EXPECT_FLOAT_EQ(x, 3.0f);
  EXPECT_FLOAT_EQ(y, 0.0f);
  EXPECT_FLOAT_EQ(z, -4.0f);
  // Quarter view: the listener at ((a - b) / 2, (a + b) / 2), relative
  // positions of the static entries follow.
  pSoundManager->SetListenerPosition_Quarter(30, 10);
  EXPECT_EQ(pSoundManager->GetListenerX(), 10);
  EXPECT_EQ(pSoundManager->GetListenerY(), 20);
  EXPECT_EQ(pSoundManager->GetItem(PlayId(7))->nRelX, 3);
  EXPECT_EQ(pSoundManager->GetItem(PlayId(7))->nRelY, -14);
}

TEST_F(SoundManagerTest, EmulatedPositionWithout3D) {
  AddFile("data/sound/a.wav", Tone(6));
  Start(Header() + Line(7, "data/sound/a.wav", 1));
  ReleaseSound();
  char list[] = "data/sound.txt";
  SoundManager m(nullptr, list, 0, 0, 20, 1);
  ASSERT_TRUE(m.IsDeviceAvailable());
  m.PlaySoundA(1, 10, 20);
  // volume level 1000 - 7 x 20 - 1 x 10 = 850, pan level 50 + 3 x 10 = 80
  EXPECT_EQ(m.GetItem(1)->nVolume, 850 * 10 - 10000);
  EXPECT_EQ(m.GetItem(1)->nPan, (80 * 200 - 10000) / 5);
  EXPECT_FLOAT_EQ(m.GetDevice()->GetStaticBuffer(0)->Volume(), plat::GainOfVolume(-1500));
  // Far away the levels clamp (played anew, so the main buffer is placed).
  m.StopSound(1);
  m.PlaySoundA(1, 5000, -5000);
  EXPECT_EQ(m.GetItem(1)->nVolume, -10000);
  EXPECT_EQ(m.GetItem(1)->nPan, 10000 / 5);
}

TEST_F(SoundManagerTest, SettingsVolumesMapToHundredthsOfDecibels) {
  AddFile("data/sound/a.wav", Tone(6));
  AddFile("data/sound/bgm/m.wav", Tone(6, 300, 8000, 2));
  Start(Header() + Line(1, "data/sound/a.wav", 1) + Line(2, "data/sound/bgm/m.wav", 0));
  SetEffectVolume(0);
  SetBGMVolume(50);
  EXPECT_EQ(pSoundManager->GetItem(PlayId(1))->nVolume, 60 * 100 - 10000);
  EXPECT_EQ(pSoundManager->GetItem(PlayId(2))->nVolume, 80 * 100 - 10000);
  pSoundManager->PlaySoundA(PlayId(1));
  EXPECT_FLOAT_EQ(Device()->GetStaticBuffer(0)->Volume(), plat::GainOfVolume(-4000));
  SetEffectVolume(100);
  EXPECT_FLOAT_EQ(Device()->GetStaticBuffer(0)->Volume(), 1.0f) << "applied to the slot it holds now";
}

TEST_F(SoundManagerTest, FrontEndIdsDistanceAndMusic) {
  AddFile("data/sound/a.wav", Tone(1.5));
  AddFile("data/sound/bgm/main2.wav", Tone(6, 300, 8000, 2));
  Start(Header() + Line(30001, "data/sound/a.wav", 1) + Line(10010, "data/sound/bgm/missing.wav", 0) +
        Line(10011, "data/sound/bgm/main2.wav", 0, 0, 0, 1));
  ASSERT_EQ(MainBGMList.GetCount(), 1) << "only tracks whose file is present";
  EXPECT_EQ(MainBGMList.GetHead()->value, 10011);
  EXPECT_EQ(CharacterBGMList.GetCount(), 0);

  PlaySoundA(4242);  // not in the list
  PlaySoundA(0);
  for (WORD slot = 1; slot <= 20; ++slot) EXPECT_EQ(Sounding(slot), 0);

  Camera = __3DCOORD{0, 0, 0};
  InitializeMatrix(&matrix2);
  PlaySoundA(30001, 0.0f, 0.0f, 250.0f);
  EXPECT_EQ(pSoundManager->IsPlaying(PlayId(30001)), 0) << "250 units away";
  PlaySoundA(30001, 0.0f, 0.0f, 249.0f);
  EXPECT_EQ(pSoundManager->IsPlaying(PlayId(30001)), 1);
  // lateral and forward distance in view space, times 0.06
  EXPECT_EQ(pSoundManager->GetItem(PlayId(30001))->nRelX, 0);
  EXPECT_EQ(pSoundManager->GetItem(PlayId(30001))->nRelY, 14);

  for (int i = 0; i < 5; ++i) {
    PlayMainBGM();
    EXPECT_EQ(CurrentBGMPlayID, PlayId(10011));
  }
  EXPECT_EQ(pSoundManager->IsPlaying(PlayId(10011)), 1);
  StopBGM();
  EXPECT_EQ(CurrentBGMPlayID, -1);
  EXPECT_EQ(pSoundManager->IsPlaying(PlayId(10011)), 0);
  StopBGM();  // nothing more to release
  EXPECT_EQ(CurrentBGMPlayID, -1);
  PlayCharacterBGM();
  EXPECT_EQ(CurrentBGMPlayID, -1) << "empty list";

  EXPECT_EQ(GetPlayTime(30001), 1500);
  EXPECT_EQ(GetPlayTime(10011), 0) << "music is not in the sound archive";
  EXPECT_EQ(GetPlayTime(777), 0);
}

TEST_F(SoundManagerTest, AddedIdsAfterTheList) {
  AddFile("data/sound/a.wav", Tone(2));
  Start(Header() + Line(1, "data/sound/a.wav", 1));
  char file[] = "data/sound/a.wav";
  WORD added = pSoundManager->AddPlayID(file, 1, 0, 0, 0, 0.0f, 0, 0, 0, 0, 0);
  EXPECT_EQ(added, 2);
  EXPECT_TRUE(pSoundManager->GetItem(added)->bPresent);
  pSoundManager->DelPlayID(1);  // an id of the list is refused
  EXPECT_TRUE(pSoundManager->GetItem(1)->bInUse);
  pSoundManager->PlaySoundA(added);
  EXPECT_EQ(pSoundManager->IsPlaying(added), 1);
  pSoundManager->ReleaseSound(added);
  EXPECT_FALSE(pSoundManager->GetItem(added)->bInUse);
}

TEST_F(SoundManagerTest, BadFilesAndListsStaySilent) {
  std::string bad = Tone(2);
  bad[20] = 3;  // float format tag
  AddFile("data/sound/bad.wav", bad);
  AddFile("data/sound/short.wav", Tone(2).substr(0, 30));
  AddFile("data/sound/bgm/bad.wav", bad);
  AddFile("data/sound/ok.wav", Tone(2));
  Start(Header() + Line(1, "data/sound/bad.wav", 1) + Line(2, "data/sound/short.wav", 1) +
        "broken\tline\twith\tfew\tfields\r\n" + Line(3, "data/sound/bgm/bad.wav", 0, 0, 0, 1) +
        Line(4, "data/sound/ok.wav", 1));
  for (int id : {1, 2, 3}) {
    PlaySoundA(id);
    EXPECT_EQ(pSoundManager->IsPlaying(PlayId(id)), 0) << id;
  }
  PlaySoundA(4);
  EXPECT_EQ(pSoundManager->IsPlaying(PlayId(4)), 1) << "the line after the broken one still counts";
}

TEST_F(SoundManagerTest, MissingListLeavesNothingToPlay) {
  Start("");
  EXPECT_EQ(pSoundManager->GetItemCount(), 0);
  PlayMainBGM();
  EXPECT_EQ(CurrentBGMPlayID, -1);
}

TEST_F(SoundManagerTest, ListenerEnvironmentOnlyWithEnvironmentsOn) {
  AddFile("data/sound/a.wav", Tone(1));
  AddFile("data/sound/bgm/m.wav", Tone(1, 300, 8000, 2));
  Start(Header() + Line(1, "data/sound/a.wav", 1) + Line(2, "data/sound/bgm/m.wav", 0));
  pSoundManager->SetEAXEnvironment(PlayId(1), 8);
  EXPECT_EQ(pSoundManager->GetItem(PlayId(1))->nEAXEnvironment, 0) << "the game starts without environments";
  ReleaseSound();
  char list[] = "data/sound.txt";
  SoundManager m(nullptr, list, 1, 1, 20, 1);
  ASSERT_TRUE(m.GetDevice()->IsEAX()) << "OpenAL Soft offers the effects extension on every output";
  m.SetEAXEnvironment(1, 8);
  m.SetEAXEnvironment(2, 8);
  EXPECT_EQ(m.GetItem(1)->nEAXEnvironment, 8);
  EXPECT_EQ(m.GetItem(2)->nEAXEnvironment, 0) << "streams keep none";
  m.PlaySoundA(1);
  EXPECT_EQ(m.IsPlaying(1), 1);
  EXPECT_TRUE(m.GetDevice()->SetEAXEnvironment(25));
  EXPECT_FALSE(m.GetDevice()->SetEAXEnvironment(26));
}

// Shutdown closes the archives before the sound system: music that still
// streams reads on from its own handle.
TEST_F(SoundManagerTest, MusicStreamsOnAfterItsArchiveCloses) {
  AddFile("data/sound/bgm/m.wav", Tone(1, 300, 8000, 2));
  Start(Header() + Line(10010, "data/sound/bgm/m.wav", 0, 0, 0, 1));
  PlayMainBGM();
  CloseArchives();
  // Until the streaming thread has refilled more than the 3-second ring,
  // reading the 1-second file again several times since. A stream that
  // could not read would have ended (its data gone).
  const DWORD ring = 3 * 8000 * 2 * 2;
  ASSERT_TRUE(soundtest::WaitFor(
      [&] { return StreamBytesRefilled(10010) > ring || !pSoundManager->IsPlaying(PlayId(10010)); }, 20))
      << "the stream was never refilled";
  EXPECT_GT(StreamBytesRefilled(10010), ring) << "the stream ended";
  EXPECT_EQ(pSoundManager->IsPlaying(PlayId(10010)), 1);
  ReleaseSound();
}

// When the output has no source left for the music, the device reports it
// in its box and posts the quit message (the game then ends).
TEST_F(SoundManagerTest, NoSourceLeftForTheMusicIsReported) {
  std::string list = Header();
  for (int i = 0; i < 20; ++i) {
    std::string file = "data/sound/s" + std::to_string(i) + ".wav";
    AddFile(file, Tone(2, 200 + i * 10));
    list += Line(1000 + i, file, 1, 15);  // 20 x 16 sources: more than the output offers
  }
  AddFile("data/sound/bgm/m.wav", Tone(2, 300, 8000, 2));
  list += Line(10010, "data/sound/bgm/m.wav", 0);
  Start(list);
  for (int i = 0; i < 20; ++i) PlaySoundA(1000 + i);
  static std::vector<std::string> boxes;
  boxes.clear();
  plat::SetMessageBoxLogSink([](const char* line) { boxes.push_back(line); });
  PlayMainBGM();
  plat::SetMessageBoxLogSink(nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("Stream Buffer is NULL!"), std::string::npos) << boxes[0];
  // No sound-system error code stands behind it: the box names it unknown.
  EXPECT_NE(boxes[0].find("\n\"UnknownError\""), std::string::npos) << boxes[0];
  MSG msg{};
  bool quit = false;
  while (plat::PeekMessage(&msg)) quit = quit || msg.message == WM_QUIT;
  EXPECT_TRUE(quit);
}
