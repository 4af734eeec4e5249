// The developer console: every command group with its replies and effects,
// the "|" chaining, invalid commands and arguments, and the hardened cases
// (long words, frame rates the clock cannot keep, negative motion numbers).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/handler/eventhandler.h"
#include "Engine/light/light.h"
#include "Engine/object/object.h"
#include "Engine/object/objectdraw.h"
#include "Engine/render/device.h"
#include "Engine/render/renderstate.h"
#include "Engine/timing/frameclock.h"
#include "game/effect/scriptlist.h"
#include "game/world/camera.h"
#include "game/world/chrobjects.h"
#include "game/world/debugflags.h"
#include "game/frame/frame.h"
#include "game/world/character.h"
#include "game/world/charmotion.h"
#include "game/world/worldglobals.h"
#include "tests/game/console/consoletest.h"
#include "tests/game/world/worldfixture.h"

namespace {

using consoletest::Exec;
using Lines = std::vector<std::string>;

// The globals the commands change, put back after each test.
struct Globals {
  // Each default initialiser copies its global when the fixture object is built. That happens
  // before SetUp runs, so the saved values are those from before SetUp cleared OnDebug and
  // pControlCharacter.
  int onDebug = OnDebug, fps = FPS, wireframe = g_r_wireframe, fog = bFog, specular = bSpecular;
  int mouseCursor = bMouseCursor;
  bool pd = ShowPointDummy, pdl = ShowPointDummyLink;
  DWORD fogMode = FogMode, fogColor = FogColor, ambient = AmbientLight, bg = dwBGColor;
  DWORD stages = dwV3DMaxTextureStage, clip = dwClipFlag;
  float fogStart = FogStart, fogEnd = FogEnd, fogDensity = FogDensity, viewDistance = fViewDistance;
  float back = fBackClippingDistance, cameraDist = fCameraDist;
  CHARACTER* control = pControlCharacter;

  // A command test that changes a further global needs a field above and a line here, or the
  // change leaks into later tests. Debug flags are not held here, so a test that sets them has to
  // clear them itself.
  void Restore() const {
    OnDebug = onDebug;
    // The rate goes back through its setter instead of a plain assignment, because dwFrameGap
    // belongs to it and is not saved separately.
    SetFrameRate(static_cast<DWORD>(fps));
    g_r_wireframe = wireframe;
    bFog = fog;
    bSpecular = specular;
    bMouseCursor = mouseCursor;
    ShowPointDummy = pd;
    ShowPointDummyLink = pdl;
    FogMode = fogMode;
    FogColor = fogColor;
    AmbientLight = ambient;
    dwBGColor = bg;
    dwV3DMaxTextureStage = stages;
    dwClipFlag = clip;
    FogStart = fogStart;
    FogEnd = fogEnd;
    FogDensity = fogDensity;
    fViewDistance = viewDistance;
    // Only the back distance comes from the saved copy. The two angles and the front distance are
    // passed with their present values, so a test that changes those must put them back itself.
    SetProjectionMatrix(fHViewAngle, fVViewAngle, fFrontClippingDistance, back);
    fCameraDist = cameraDist;
    pControlCharacter = control;
  }
};

// Fixture for lines run with no controlled character. The toggle tests rely on OnDebug starting at
// 0, and the motion and position commands stay silent because pControlCharacter is null.
class Console : public ::testing::Test {
 protected:
  void SetUp() override {
    consoletest::Clear();
    OnDebug = 0;
    pControlCharacter = nullptr;
  }
  // Googletest calls this even when an ASSERT has ended the test body early, so the globals are
  // put back after a failure too.
  void TearDown() override { m_Saved.Restore(); }
  Globals m_Saved;
};

// An empty list of replies is a check of its own: the line must answer nothing.
struct ReplyCase {
  std::string line;
  Lines replies;
};

TEST_F(Console, RepliesToEachKindOfLine) {
  const std::string longWord(5000, 'x');
  const std::string cutWord(99, 'x');
  const ReplyCase cases[] = {
      {"ver", {"Application Version : 1.102"}},
      // Obsolete commands, also when a keyword is only the start of a word.
      {"loadground", {"obsolete commands"}},
      {"loadground#", {"obsolete commands"}},
      {"loadcharacter 3", {"obsolete commands"}},
      {"mpx", {"obsolete commands"}},
      {"hp 100", {"obsolete commands"}},
      // Commands and control words that do nothing.
      {"macro", {}},
      {"vmotion 3", {}},
      {"if", {}},
      {"END", {}},
      {"else ver", {}},
      {"", {}},
      {"// a comment", {}},
      {"\"never closed", {}},
      // Any other first token.
      {"hello", {"invalid Command"}},
      {"int 3", {"invalid Command"}},
      {"\"ver\"", {"invalid Command"}},
      {"( ver", {"invalid Command"}},
      {"== 1", {"invalid Command"}},
      {longWord, {"invalid Command"}},
      // Arguments with replies of their own.
      {"sdf", {"invalid first arg"}},
      {"sdf x 1", {"invalid first arg"}},
      {"sdf 3", {"invalid second arg"}},
      {"sdf 3 on", {"invalid second arg"}},
      {"tdf", {"invalid first arg"}},
      {"r_wireframe", {"invalid arguement"}},
      {"r_wireframe -1", {"invalid arguement"}},
      {"r_pdl 5", {"invalid arguement"}},
      {"r_pd on", {"invalid arguement"}},
      {"ui_cursor", {"invalid arguement"}},
      {"ui_create", {"invalid id"}},
      {"ui_destroy 12", {"invalid id"}},
      {"ui_destroy NOWINDOW", {"Destroying 'NOWINDOW' was successed"}},
      // A word longer than the token buffer is cut to 99 characters.
      {"ui_destroy " + longWord, {"Destroying '" + cutWord + "' was successed"}},
      // Missing arguments of commands without such a reply: nothing.
      {"fps", {}},
      {"fogtype", {}},
      {"fogtype linear 5", {}},
      {"cameradist near", {}},
      {"net_s_addbot", {}},
      // Commands on the controlled character, while none is controlled.
      {"3", {}},
      {"motion -1", {}},
      {"god", {}},
      {"setposition 1 2 3", {}},
      // Chaining: the word "|" after a command starts the next one.
      {"ver | ver", {"Application Version : 1.102", "Application Version : 1.102"}},
      {"ondebug | ondebug", {"debugflag on", "debugflag off"}},
      {"sdf | ver", {"invalid first arg", "Application Version : 1.102"}},
      {"| ver", {"invalid Command"}},
      {"ver extra | ver", {"Application Version : 1.102"}},
      {"ver || ver", {"Application Version : 1.102"}},
  };
  for (const ReplyCase& c : cases) {
    // Each case starts with the overlay off, so the reply of "ondebug" does not depend on the
    // cases before it.
    OnDebug = 0;
    // The failure message shows at most 40 characters, since some of the lines hold a word of
    // 5000.
    EXPECT_EQ(Exec(c.line), c.replies) << c.line.substr(0, 40);
  }
}

TEST_F(Console, OndebugTogglesTheOverlayAndSaysWhich) {
  EXPECT_EQ(Exec("ondebug"), Lines{"debugflag on"});
  EXPECT_EQ(OnDebug, 1);
  EXPECT_EQ(Exec("ondebug"), Lines{"debugflag off"});
  EXPECT_EQ(OnDebug, 0);
}

TEST_F(Console, FrameRateIsSetThenTheRestOfTheLineRuns) {
  EXPECT_EQ(Exec("fps 20 | ondebug"), Lines{"debugflag on"});
  EXPECT_EQ(FPS, 20);
  // The gap is the whole milliseconds of one frame: 1000 / 20 = 50.
  EXPECT_EQ(dwFrameGap, 50u);
  EXPECT_EQ(OnDebug, 1);
  // Rates the clock cannot keep are refused: 0 would divide by zero, and
  // above 1000 the gap of whole milliseconds would be 0.
  for (const char* line : {"fps 0", "fps -5", "fps 1001", "fps 0x7fffffff", "fps 2.5e"}) {
    // A refused rate gives no reply, so the unchanged rate and gap are the only evidence. The last
    // line is refused for another reason: the letter after the digits makes "2.5e" a word, not a
    // number.
    EXPECT_EQ(Exec(line), Lines{}) << line;
    EXPECT_EQ(FPS, 20) << line;
    EXPECT_EQ(dwFrameGap, 50u) << line;
  }
  // The highest rate accepted, with the smallest gap that is not zero: 1000 / 1000 = 1.
  Exec("fps 1000");
  EXPECT_EQ(dwFrameGap, 1u);
  // A decimal is truncated, not rounded, so 2.9 gives 2.
  Exec("fps 2.9");
  EXPECT_EQ(FPS, 2);
}

// The steps build on each other: later checks look for values that earlier lines left behind, so
// their order matters.
TEST_F(Console, FogTypesAndColour) {
  Exec("fogtype exp2 0.01");
  EXPECT_EQ(bFog, 1);
  EXPECT_EQ(FogMode, 2u) << "any word but none, linear and exp";
  EXPECT_NEAR(FogDensity, 0.01f, 1e-6f);
  Exec("fogtype exp 0.5");
  EXPECT_EQ(FogMode, 1u);
  EXPECT_FLOAT_EQ(FogDensity, 0.5f);
  Exec("fogtype linear 5 50.5");
  EXPECT_EQ(FogMode, 3u);
  EXPECT_FLOAT_EQ(FogStart, 5.0f);
  EXPECT_FLOAT_EQ(FogEnd, 50.5f);
  // Turning fog off clears only bFog. The mode stays at 3 from the linear line before it.
  Exec("fogtype none");
  EXPECT_EQ(bFog, 0);
  EXPECT_EQ(FogMode, 3u);
  // A missing end leaves the fog as it was.
  Exec("fogtype linear 1");
  EXPECT_EQ(bFog, 0);
  // The start is still 5 and not 1, so the command stores nothing until it has read both
  // distances.
  EXPECT_FLOAT_EQ(FogStart, 5.0f);
  Exec("fogcolor 1 2 3");
  // Red lands in the high byte and blue in the low one: 1, 2, 3 give 0x010203. With only two
  // components the colour stays as it was.
  EXPECT_EQ(FogColor, 0x010203u);
  Exec("fogcolor 9 9");
  EXPECT_EQ(FogColor, 0x010203u);
}

TEST_F(Console, RenderSwitchesAndValues) {
  // Five commands in one line show that each takes just its own arguments and leaves the "|" for
  // the next. The colours pack as 10, 20, 30 to 0A, 14, 1E and 255, 0, 51 to FF, 00, 33.
  Exec("ambientlight 10 20 30 | specular 0 | viewdist 300 | bgcolor 255 0 51 | multitexture 2");
  EXPECT_EQ(AmbientLight, 0x0A141Eu);
  EXPECT_EQ(bSpecular, 0);
  EXPECT_FLOAT_EQ(fViewDistance, 300.0f);
  // The view distance also moves the back clipping plane, which is why Globals saves both.
  EXPECT_FLOAT_EQ(fBackClippingDistance, 300.0f);
  EXPECT_EQ(dwBGColor, 0xFF0033u);
  EXPECT_EQ(dwV3DMaxTextureStage, 2u);

  Exec("r_wireframe 1");
  EXPECT_EQ(g_r_wireframe, 1);
  EXPECT_EQ(Exec("r_wireframe 2"), Lines{"invalid arguement"});
  EXPECT_EQ(g_r_wireframe, 1) << "left as it was";
  Exec("r_wireframe 0");
  EXPECT_EQ(g_r_wireframe, 0);

  // Both start off, so the next line proves that switching the links on switches the points on as
  // well. Switching the links off leaves the points showing.
  ShowPointDummy = ShowPointDummyLink = false;
  Exec("r_pdl 1");
  EXPECT_TRUE(ShowPointDummy && ShowPointDummyLink);
  Exec("r_pdl 0");
  EXPECT_TRUE(ShowPointDummy);
  EXPECT_FALSE(ShowPointDummyLink);
  Exec("r_pd 0");
  EXPECT_FALSE(ShowPointDummy);
}

TEST_F(Console, CameraDebugAndCursorSwitches) {
  // All 16 low bits are set first, so the result shows that only bit 0x0100 is cleared and its
  // neighbours survive. The argument 7 sets the same bit again, so it counts as on and is not
  // stored as a number.
  dwClipFlag = 0xFFFF;
  Exec("cameraclip 0");
  EXPECT_EQ(dwClipFlag, 0xFEFFu);
  Exec("cameraclip 7");
  EXPECT_EQ(dwClipFlag, 0xFFFFu);
  Exec("cameradist 7.5");
  EXPECT_FLOAT_EQ(fCameraDist, 7.5f);
  Exec("cameradist far");
  EXPECT_FLOAT_EQ(fCameraDist, 7.5f);

  // Flag 4 is set and then toggled, so it ends off, while flag 3 stays on. The requests for 40 and
  // -1 must leave both of these as they are.
  Exec("sdf 3 1 | sdf 4 1 | tdf 4 | sdf 40 1 | tdf -1");
  EXPECT_TRUE(GetDebugFlag(3));
  EXPECT_FALSE(GetDebugFlag(4));
  Exec("sdf 3 0");
  EXPECT_FALSE(GetDebugFlag(3));

  Exec("ui_cursor 1");
  EXPECT_EQ(bMouseCursor, 1);
  Exec("ui_cursor 0");
  EXPECT_EQ(bMouseCursor, 0);
}

TEST_F(Console, NetworkAndInterfaceCommands) {
  Exec("net_s_lossrate 30 | net_c_lossrate 20 | net_s_addbot 2 | net_s_removebot 2 | net_debug1 | net_debug2");
  // The calls are compared as one ordered list, which checks the order of the chain as well as
  // each argument.
  EXPECT_EQ(consoletest::NetCalls(), (Lines{"server loss 30", "client loss 20", "Server_AddBot 2", "Server_RemoveBot 2",
                                            "NET_DebugOne", "NET_DebugTwo"}));
  // No interface script is compiled here: the test's steps report the
  // GUI's error.
  EXPECT_EQ(Exec("ui_test"), Lines{});
  // The progress of "ui_test" goes to the screen messages, not to the console, so Exec returns
  // nothing and the lines are read from ScreenLines.
  EXPECT_EQ(consoletest::ScreenLines(),
            (Lines{"ui testmode on", "compile ui script begins...",
                   "ERROR : Compile Error : data/script/ui/ui_script.txt not found", "compile ui script ends"}));
  // Creating a window first destroys one of the same id, which is reported as done even though
  // none exists here. The failed creation then adds the second reply.
  Lines create = Exec("ui_create NOWINDOW");
  ASSERT_EQ(create.size(), 2u);
  EXPECT_EQ(create[0], "Destroying 'NOWINDOW' was successed");
  // A search backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the rest of the error text open.
  EXPECT_EQ(create[1].rfind("ERROR: ", 0), 0u) << create[1];
  // No display device: nothing to report.
  EXPECT_EQ(Exec("vidmem"), Lines{});
}

// If each "|" ran the rest of the line by a nested call, 20000 of them could exhaust the stack.
// The count of 20001 replies, one for the first "ver" and one per link, shows that none is
// dropped.
TEST_F(Console, LongChainsRunWithoutDeepening) {
  std::string line = "ver";
  for (int i = 0; i < 20000; ++i) line += " | ver";
  EXPECT_EQ(Exec(line).size(), 20001u);
}

// A robot of the generated data, in PlayerList and controlled.
class ConsoleCharacter : public Console {
 protected:
  // The base SetUp has to run first, because it clears pControlCharacter. At least four motions
  // are needed, since the motion test plays numbers up to 3.
  void SetUp() override {
    Console::SetUp();
    ASSERT_TRUE(m_Robot.ok);
    ASSERT_GE(m_Robot.c->motionCount, 4);
    PlayerList.AddTail(m_Robot.c);
    pControlCharacter = m_Robot.c;
  }
  void TearDown() override {
    // Leaving control and following start spectator scripts in the global
    // list; the scene release would delete them.
    pControlCharacter = nullptr;
    DestroyAllEventScript();
    // The robot leaves the list while it still exists: m_Robot is destroyed only after TearDown,
    // and PlayerList must not keep a pointer to it.
    PlayerList.Remove(m_Robot.c);
    Console::TearDown();
  }
  CHARACTER* c() { return m_Robot.c; }
  // Members are built in the order declared and destroyed in reverse, so the archive is there
  // before the robot is made and outlives it.
  worldtest::DataArchive m_Data;
  worldtest::ScopedCharacter m_Robot{1};
};

TEST_F(ConsoleCharacter, NumbersPlayMotionsOfTheControlledCharacter) {
  WORD count = c()->motionCount;
  // With the count held at 4, motion 3 is the last valid number and 4 the first refused, however
  // many motions the robot really has. The true count is put back at the end.
  c()->motionCount = 4;
  for (const char* line : {"5", "4", "-3", "motion -1", "mrepeat 4", "motion 70000"})
    EXPECT_EQ(Exec(line), Lines{"invalid Motion number"}) << line;
  EXPECT_EQ(Exec("3"), Lines{});
  // A bare number and "motion" play in mode 2, "mrepeat" in mode 1. The body holds the index that
  // GetMotionIndex gives for the typed number, not the number itself.
  EXPECT_EQ(c()->motionMode, 2);
  EXPECT_EQ(c()->bodyMotion, GetMotionIndex(c(), 3));
  Exec("mrepeat 2");
  EXPECT_EQ(c()->motionMode, 1);
  EXPECT_EQ(c()->bodyMotion, GetMotionIndex(c(), 2));
  Exec("motion 1.9");
  EXPECT_EQ(c()->motionMode, 2);
  EXPECT_EQ(c()->bodyMotion, GetMotionIndex(c(), 1));
  c()->motionCount = count;
}

TEST_F(ConsoleCharacter, ListsCharactersWithTheirNewPosition) {
  // The listing runs after the move in the same line, so it must already show the new place. The
  // robot is number 0 because it is the only character in PlayerList.
  Lines replies = Exec("setposition 0 5 0 | chrlist");
  EXPECT_EQ(replies, Lines{std::string("0 : ") + c()->fileName + " :  0.00  5.00  0.00"});
  EXPECT_FLOAT_EQ(c()->position.y, 5.0f);
  Exec("setposition -1.5 2");
  EXPECT_FLOAT_EQ(c()->position.x, 0.0f) << "all three coordinates are needed";
}

TEST_F(ConsoleCharacter, MarksCameraHeightAndColour) {
  // The value 2 marks the gauge as hidden, so a number other than 1 also switches on. The height
  // goes into the character's own cameraDistance, not into the global that "cameradist" sets.
  Exec("god 1 | ig 2 | cameraheight 3.5");
  EXPECT_TRUE(c()->invincible);
  EXPECT_TRUE(c()->noGauge);
  EXPECT_FLOAT_EQ(c()->cameraDistance, 3.5f);
  // A command whose argument is missing leaves the "|" to start the next.
  EXPECT_EQ(Exec("god | ig"), (Lines{"invalid param", "invalid param"}));
  EXPECT_EQ(Exec("god x"), Lines{"invalid param"});
  EXPECT_TRUE(c()->invincible);
  Exec("god 0 | ig 0");
  EXPECT_FALSE(c()->invincible);
  EXPECT_FALSE(c()->noGauge);

  // Parts of the character may be absent or have no polygons, so this looks for the first object
  // with at least one, as polygon 0 is read below.
  OBJECT* o = nullptr;
  for (int i = 0; i < c()->objectCount && !o; ++i)
    if (c()->objects[i] && c()->objects[i]->objects && c()->objects[i]->objects->polygonCount)
      o = c()->objects[i]->objects;
  ASSERT_NE(o, nullptr);
  Exec("setchrcolor 255 0 51");
  const D3DCOLORVALUE& d = o->polygons[0].material.material.dcvDiffuse;
  // Components are scaled from 0 to 255 down to 0 to 1: 255 gives 1, and 51 / 255 gives 0.2.
  EXPECT_FLOAT_EQ(d.r, 1.0f);
  EXPECT_FLOAT_EQ(d.g, 0.0f);
  EXPECT_FLOAT_EQ(d.b, 0.2f);
}

TEST_F(ConsoleCharacter, ControlAndFollowTakeCharactersOfTheList) {
  Exec("setcontrol 99 | follow 99 | setcontrol -2");
  EXPECT_EQ(pControlCharacter, c()) << "no such character: nothing";
  // Here -1 means no character and releases control, whereas -2 above was ignored like any number
  // outside the list.
  Exec("setcontrol -1");
  EXPECT_EQ(pControlCharacter, nullptr);
  // Control is taken again so that the null pointer after "follow" can come only from that
  // command.
  Exec("setcontrol 0");
  EXPECT_EQ(pControlCharacter, c());
  Exec("follow 0");
  EXPECT_EQ(pControlCharacter, nullptr) << "following gives up control";
}

}  // namespace
