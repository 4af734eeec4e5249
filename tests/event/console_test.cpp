// Console words, the script start and stop operations behind them, the
// global dictionary and the registry, with scripts read from a real data
// archive in a test folder.
#include <cstring>
#include <string>

#include "Engine/archive/dvamanager.h"
#include <unistd.h>

#include "event/builtins.h"
#include "event/dictionary.h"
#include "event/registry.h"
#include "game/shell/shell.h"
#include "game/startup/archives.h"
#include "platform/files/fs.h"
#include "tests/Engine/archive/dvatestutil.h"
#include "tests/event/eventtest.h"

namespace {

using evtest::Calls;
using evtest::Console;
using evtest::ConsoleText;

// The debug lines show which list ran: "hello" when state one is entered, "leaving one" when it is
// left. State two does nothing, so the script stays there once the goto is taken.
const char* kLoop =
    "NAME looping\nTYPE objective\nDESC \"\"\nSTART one\n"
    "STATE one ENTER debugmsg(\"hello\") LEAVE debugmsg(\"leaving one\") UPDATE goto two\n"
    "STATE two ENTER LEAVE UPDATE\n";
const char* kSelfStop = "NAME selfstop\nTYPE objective\nDESC \"\"\nSTART s1\nSTATE s1 ENTER terminate() LEAVE UPDATE\n";
const char* kBroken = "NAME broken\nTYPE objective\nDESC \"\"\nSTART s1\nSTATE s1 ENTER nothing() LEAVE UPDATE\n";

class ConsoleWords : public evtest::EventTest {
 protected:
  // The order matters. The inner block destroys the manager, so the data archive is finished
  // before OpenArchives opens it, and the base SetUp comes last, clearing the console and call
  // records after the archive work.
  void SetUp() override {
    home = plat::GetCurrentFolder();
    dir = dvatest::FreshDir(std::string("event_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The archive names below and the loose file of a later test are relative paths, so the
    // working folder decides where they land.
    ASSERT_EQ(::chdir(dir.c_str()), 0);
    {
      CDVA_Manager d;
      ASSERT_TRUE(d.Open("quarndata.dva", false));
      ASSERT_TRUE(d.Add("data/", nullptr, 0, false, nullptr));
      ASSERT_TRUE(d.Add("data/my scripts/", nullptr, 0, false, nullptr));
      Add(d, "data/loop.txt", kLoop);
      Add(d, "data/my scripts/self stop.txt", kSelfStop);
      Add(d, "data/broken.txt", kBroken);
      std::string big = std::string(kLoop) + "//";
      // The filler sits in a line comment, so the script itself stays kLoop. With the final
      // newline the text is exactly 49999 bytes, and the space added for toobig.txt makes it
      // 50000.
      big += std::string(49999 - big.size() - 1, 'x') + "\n";
      Add(d, "data/big.txt", big);
      Add(d, "data/toobig.txt", big + " ");
    }
    for (const char* n : {"quarnsound.dva", "quarnmusic.dva"}) {
      CDVA_Manager d;
      ASSERT_TRUE(d.Open(n, false));
    }
    ASSERT_TRUE(OpenArchives());
    evtest::EventTest::SetUp();
  }
  // Undoes SetUp in reverse: the event library goes first, while the archives are still open, and
  // the old working folder is restored last.
  void TearDown() override {
    evtest::EventTest::TearDown();
    CloseArchives();
    ASSERT_EQ(::chdir(home.c_str()), 0);
  }
  void Add(CDVA_Manager& d, const char* path, const std::string& text) {
    ASSERT_TRUE(d.Add(path, text.data(), static_cast<int>(text.size()), false, nullptr));
  }
  // The console lines of one line typed at the console, without its echo.
  std::vector<std::string> Type(const char* line) {
    std::size_t before = Console().size();
    EVT_Execute(line);
    std::vector<std::string> out = ConsoleFrom(before);
    // The echo is two lines, "> " plus the typed text and a blank one. It is removed only on an
    // exact match, so a changed echo stays in the result and fails the comparison.
    if (out.size() >= 2 && out[0] == std::string("> ") + line && out[1].empty()) out.erase(out.begin(), out.begin() + 2);
    return out;
  }
  std::string home, dir;
};

using Lines = std::vector<std::string>;

TEST_F(ConsoleWords, ExecuteTerminateResetAndState) {
  EXPECT_EQ(Type("S_EXE data/loop.txt"),
            (Lines{"Compile 'data/loop.txt'...", "    No Errors", "execute script 'data/loop.txt'..."}));
  // Starting a script runs none of its statements; the first pass enters state one and prints
  // "hello".
  Pass();
  EXPECT_EQ(Console().back(), "hello");
  EXPECT_EQ(Type("s_get_state DATA/LOOP.TXT"), (Lines{"cur state : one"}));
  // The goto is taken in this second pass, so from here a previous state is reported too.
  Pass();
  EXPECT_EQ(Type("s_get_state data/loop.txt"), (Lines{"prev state : one", "cur state : two"}));
  EXPECT_EQ(Type("s_reset data/loop.txt"), (Lines{"reset script 'looping' of 'data/loop.txt'..."}));
  Pass();
  EXPECT_EQ(Console().back(), "hello");
  // The reset put the script back into state one, so stopping it runs that state's LEAVE list in
  // the next pass.
  EXPECT_EQ(Type("s_terminate data/loop.txt"), (Lines{"terminate script 'data/loop.txt'..."}));
  Pass();
  EXPECT_EQ(Console().back(), "leaving one");
  EXPECT_EQ(Type("s_get_state data/loop.txt"), (Lines{"FSM not found"}));
  // Terminating a path with no script prints nothing, while a reset or a state query of the same
  // path reports it.
  EXPECT_EQ(Type("s_terminate data/loop.txt"), Lines{});
  EXPECT_EQ(Type("s_reset data/loop.txt"), (Lines{"script of 'data/loop.txt' not found"}));
  EXPECT_EQ(Type("s_exe"), (Lines{"invalid param"}));
  EXPECT_EQ(Type("s_exe data/none.txt"), (Lines{"'data/none.txt' not found"}));
}

TEST_F(ConsoleWords, PathWithSpacesAndAScriptThatStopsItself) {
  EXPECT_EQ(Type("s_exe data/my scripts/self stop.txt").back(), "execute script 'data/my scripts/self stop.txt'...");
  Pass();
  Pass();
  // A script that ended itself is still found under its path, unlike one stopped with s_terminate,
  // which is why it can be reset below.
  EXPECT_EQ(Type("s_get_state data/my scripts/self stop.txt"), (Lines{"prev state : s1", "cur state : TERMINATED"}));
  // Reset starts it again.
  Type("s_reset data/my scripts/self stop.txt");
  Pass();
  // One pass after the reset the script has entered s1 again but does not show TERMINATED yet;
  // that took two passes above. The previous state reads s1 here, where a first start reports
  // none.
  EXPECT_EQ(Type("s_get_state data/my scripts/self stop.txt"), (Lines{"prev state : s1", "cur state : s1"}));
}

TEST_F(ConsoleWords, SecondRunTerminatesTheFirstAndAFailedCompileLeavesNothing) {
  Type("s_exe data/loop.txt");
  Pass();
  CEventFSM* first = FindScriptByPath("data/loop.txt");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Type("s_exe data/loop.txt").front(), "terminate script 'data/loop.txt'...");
  CEventFSM* second = FindScriptByPath("data/loop.txt");
  EXPECT_NE(second, first);
  // No pass has run since the second start, so the first machine has been asked to stop but has
  // not been updated since.
  EXPECT_TRUE(first->IsStopRequested());

  // A compile failure after the first run: nothing runs under the path.
  EVT_UpdateDictionary("data/broken.txt", nullptr);
  EVT_EraseDictionary("data/broken.txt");
  // There is no "execute script" line: a failed compile ends the command, and the path gets no
  // dictionary entry.
  EXPECT_EQ(Type("s_exe data/broken.txt"),
            (Lines{"Compile 'data/broken.txt'...", "ERROR (5, 16) : unknown function 'nothing'",
                   "failed to compile 'data/broken.txt'"}));
  EXPECT_FALSE(EVT_SearchDictionary("data/broken.txt"));
}

TEST_F(ConsoleWords, SourceBufferLimit) {
  EXPECT_EQ(Type("s_exe data/big.txt").back(), "execute script 'data/big.txt'...") << ConsoleText();
  // The size is checked before compiling, so the usual "Compile" line is missing.
  EXPECT_EQ(Type("s_exe data/toobig.txt"),
            (Lines{"'data/toobig.txt' is too large: 50000 bytes, at most 49999", "failed to compile 'data/toobig.txt'"}));
}

TEST_F(ConsoleWords, NamesOfBuiltinsAreNoScripts) {
  // A console path that names a built-in's key is never taken for a script.
  EXPECT_EQ(Type("s_terminate si_pc_debugmsg"), Lines{});
  // Scripts and built-ins share one dictionary, so this key does exist in it, yet the answer is
  // the one for an unknown path.
  EXPECT_EQ(Type("s_get_state SI_PC_DEBUGMSG"), (Lines{"FSM not found"}));
  EXPECT_EQ(Type("s_exe si_pc_debugmsg"), (Lines{"invalid param"}));
  // The words above must leave the built-in's entry in place; it can still be created by name.
  EXPECT_NE(CreateBuiltin("debugmsg", EVT_FLAG_COMMAND), nullptr);
}

// One typed line with the console lines it must give, echo excluded, and the service calls it must
// make.
struct WordCase {
  const char* line;
  Lines console;
  Lines calls;
};

TEST_F(ConsoleWords, Words) {
  // Starts out false so that the check after the loop proves that one of the words set it.
  NET_bLocalGame = false;
  const WordCase cases[] = {
      {"ai bob x", {"'data/script/ai/x.txt' not found"}, {}},
      {"ai bob", {}, {}},
      {"AI_RESET bob", {"ai script of 'bob' not found"}, {}},
      {"nokeyinput", {}, {"GUI_ShowScriptPanel 1"}},
      {"ai_get_target nobody", {"can't found CHARACTER 'nobody'"}, {}},
      {"bgm", {}, {"StopBGM"}},
      {"bgm C", {}, {"PlayCharacterBGM"}},
      {"bgm m", {}, {"PlayMainBGM"}},
      {"bgm x", {}, {}},
      {"net_join 10.0.0.2", {}, {"NET_Init 0 10.0.0.2 1 0"}},
      {"net_join", {"invalid ip"}, {}},
      {"demoplay", {}, {"GUI_NextDialog CREATEMENU"}},
      {"say hello, world", {}, {"ProcessCommand say hello, world 1"}},
      {"  ,\t", {}, {}},
  };
  // Both records are compared whole, so an extra line or call fails a case. A line whose first
  // word is no console word goes on to ProcessCommand unchanged.
  for (const WordCase& c : cases) {
    SCOPED_TRACE(c.line);
    Calls().clear();
    EXPECT_EQ(Type(c.line), c.console);
    EXPECT_EQ(Calls(), c.calls);
  }
  EXPECT_TRUE(NET_bLocalGame);
  // An empty line only echoes.
  Console().clear();
  EVT_Execute("");
  EXPECT_EQ(Console(), (Lines{"> ", ""}));
}

TEST_F(ConsoleWords, AITargetOfACharacter) {
  EXPECT_EQ(Type("ai_get_target"), (Lines{"can't found CHARACTER ''"}));
  EXPECT_EQ(Type("ai_get_target BOB"), (Lines{"FSM not found"}));
  // The machine is looked up under the lower-cased name.
  int machine = 0;
  EVT_UpdateDictionary("bob", &machine);
  EXPECT_EQ(Type("ai_get_target BOB"), (Lines{"no target"}));
  // The entry points at a local variable, so it has to go before the test returns.
  EVT_EraseDictionary("bob");
}

TEST_F(ConsoleWords, RestartAndArchiveWords) {
  bRestart = 0;
  EVT_Execute("restart");
  EXPECT_EQ(bRestart, 1);
  bRestart = 0;
  bHalt = 0;
  ASSERT_TRUE(plat::MakeFolder("data"));
  dvatest::WriteFileBytes("data/loose.txt", "loose");
  EVT_Execute("dva_update");
  // The loose file was not in the archive built by SetUp, so reading it back proves that
  // dva_update took it in.
  EXPECT_EQ(dvatest::ReadEntry(*QuarnDataDVA, "data/loose.txt"), "loose");
  EVT_Execute("dva_rebuild");
  // A rebuild must keep entries that have no loose file, such as this one from SetUp.
  EXPECT_EQ(dvatest::ReadEntry(*QuarnDataDVA, "data/loop.txt"), kLoop);
}

TEST_F(ConsoleWords, ErrorTextsAndCodes) {
  EXPECT_STREQ(EVT_GetLastError(), "");
  EXPECT_EQ(EVT_GetErrorCode(), 0);
  EXPECT_EQ(EVT_SetErrorCode(7), 7);
  EXPECT_EQ(EVT_GetErrorCode(), 7);
  EVT_SetErrorCode(0);
  EVT_Error("bad %s %d%%", "thing", 5);
  EXPECT_STREQ(EVT_GetLastError(), "bad thing 5%");
  EVT_ScreenMsg("line %d", 2);
  EXPECT_EQ(Console(), (Lines{"bad thing 5%", "line 2"}));
  std::string longText(5000, 'y');
  EVT_Error("%s", longText.c_str());
  // The stored error is cut: of 5000 characters, 4095 remain.
  EXPECT_EQ(std::strlen(EVT_GetLastError()), 4095u);
  EVT_Error("%s", "");
}

TEST_F(ConsoleWords, DictionaryAndRegistry) {
  int object = 0;
  EVT_UpdateDictionary("Data/Mixed.TXT", &object);
  EXPECT_TRUE(EVT_SearchDictionary("data/mixed.txt"));
  EXPECT_EQ(EVT_LookAtDictionary("DATA/MIXED.txt"), &object);
  std::size_t keys = EventGlobalDictionary().GetCount();
  int other = 0;
  EVT_UpdateDictionary("data/mixed.TXT", &other);
  // The second update differs only in case, so it replaces the object under the existing key and
  // the count stays the same.
  EXPECT_EQ(EventGlobalDictionary().GetCount(), keys);
  EXPECT_EQ(EVT_LookAtDictionary("data/mixed.txt"), &other);
  EVT_EraseDictionary("DATA/MIXED.TXT");
  // Erasing a key that is already gone is allowed.
  EVT_EraseDictionary("DATA/MIXED.TXT");
  EXPECT_EQ(EVT_LookAtDictionary("data/mixed.txt"), nullptr);

  // Keys ignore case and commands share the process name space; a second
  // registration keeps the first factory.
  EXPECT_EQ(MakeDictionaryKey("Debugmsg", EVT_FLAG_COMMAND), "si_pc_Debugmsg");
  EXPECT_EQ(MakeDictionaryKey("x", EVT_FLAG_EXPRESSION | EVT_FLAG_SCRIPT_TYPE), "si_e_f_x");
  void* factory = EVT_LookAtDictionary("si_pc_debugmsg");
  ASSERT_NE(factory, nullptr);
  RegisterBaseBuiltins();
  EXPECT_EQ(EVT_LookAtDictionary("si_pc_debugmsg"), factory);
  EXPECT_NE(CreateBuiltin("DEBUGMSG", EVT_FLAG_PROCESS), nullptr);
  EXPECT_NE(CreateBuiltin("OBJECTIVE", EVT_FLAG_SCRIPT_TYPE), nullptr);
  // The kind is part of the key, so a command is not found as an expression.
  EXPECT_EQ(CreateBuiltin("debugmsg", EVT_FLAG_EXPRESSION), nullptr);

  // Each compile of a script adds one whole object tree.
  std::size_t a = EventRegistry().GetCount();
  ASSERT_NE(CompileText(kLoop), nullptr);
  std::size_t b = EventRegistry().GetCount();
  ASSERT_NE(CompileText(kLoop), nullptr);
  EXPECT_GT(b, a);
  // Counts are compared as differences, since the registry already holds other objects. The second
  // compile must add as many as the first: if the first added n, the total is a + 2n.
  EXPECT_EQ(EventRegistry().GetCount() - b, b - a);
}

}  // namespace
