// The script language: what a script compiles to, and every compile error
// with its exact text and position.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "event/language.h"
#include "tests/event/eventtest.h"
#include "tests/event/probes.h"

namespace {

using evtest::Console;
using evtest::ConsoleText;

// Four header lines; states start on line 5.
const std::string kHead = "NAME test\nTYPE objective\nDESC \"a test\"\nSTART s1\n";

class Language : public evtest::EventTest {};

TEST_F(Language, CompilesStatesListsAndHeader) {
  CEventFSM* fsm = CompileText((kHead +
                                "STATE s1 ENTER debugmsg(\"in\") debugmsg(\"in\")\n"
                                "  LEAVE\n"
                                "  UPDATE if (percent(50)) { goto s2 } else break\n"
                                "STATE s2 ENTER LEAVE UPDATE global delayed 1.5, during 2.0, updatefps(30.0)\n")
                                   .c_str());
  ASSERT_NE(fsm, nullptr) << ConsoleText();
  // A clean compile is silent, so tests can take an empty console as the sign of success.
  EXPECT_TRUE(Console().empty()) << ConsoleText();
  EXPECT_STREQ(fsm->GetName(), "test");
  EXPECT_STREQ(fsm->GetDescription(), "a test");
  EXPECT_STREQ(fsm->GetStartStateName(), "s1");
  ASSERT_EQ(fsm->GetStates().size(), 2u);
  CEventState* s1 = fsm->GetStates()[0];
  CEventState* s2 = fsm->GetStates()[1];
  EXPECT_STREQ(s1->GetName(), "s1");
  EXPECT_EQ(s1->GetFSM(), fsm);
  ASSERT_EQ(s1->GetEnter().size(), 2u);
  EXPECT_TRUE(s1->GetLeave().empty());
  // The if with its else is one statement of the list; the goto and the break belong to its
  // branches.
  ASSERT_EQ(s1->GetUpdate().size(), 1u);
  // Every call site has its own object.
  auto* a = dynamic_cast<CEventCallStatement*>(s1->GetEnter()[0]);
  auto* b = dynamic_cast<CEventCallStatement*>(s1->GetEnter()[1]);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->GetProcess(), b->GetProcess());
  // A call is local unless the script writes "global" in front of it, as state s2 does.
  EXPECT_TRUE(a->IsLocal());
  auto* branch = dynamic_cast<CEventIfStatement*>(s1->GetUpdate()[0]);
  ASSERT_NE(branch, nullptr);
  ASSERT_EQ(branch->GetThen().size(), 1u);
  ASSERT_EQ(branch->GetElse().size(), 1u);
  EXPECT_NE(dynamic_cast<CEventGotoStatement*>(branch->GetThen()[0]), nullptr);
  // A statement inside a branch is owned by the state, not by the if around it.
  EXPECT_EQ(branch->GetElse()[0]->GetOwner(), s1);
  auto* call = dynamic_cast<CEventCallStatement*>(s2->GetUpdate()[0]);
  ASSERT_NE(call, nullptr);
  EXPECT_FALSE(call->IsLocal());
  // Both values are seconds written as floats, with the delay before the duration; an integer
  // delay or the reverse order is a syntax error, as the error cases show.
  EXPECT_FLOAT_EQ(call->GetDelay(), 1.5f);
  EXPECT_FLOAT_EQ(call->GetDuration(), 2.0f);
}

// A script that must be refused, with a label for the failure trace and the complete console
// output expected, in order.
struct ErrorCase {
  const char* name;
  std::string text;
  std::vector<std::string> console;
};

TEST_F(Language, ErrorsHaveTheirTextAndPosition) {
  const std::string s = "STATE s1 ENTER ";
  // Syntax errors start with "Error" and name the token; errors found while compiling a parsed
  // script start with "ERROR". A wrong argument count is reported where the first argument stands,
  // so set_timer("t") gives column 26, the 10 characters of "set_timer(" after column 16. A call
  // without arguments has no such place and gives (0, 0).
  const ErrorCase cases[] = {
      {"integer delay", kHead + s + "delayed 2, debugmsg(\"x\") LEAVE UPDATE\n",
       {"Error (5, 24) : T_INTEGER (2) is not expected here."}},
      {"during before delayed", kHead + s + "during 1.0, delayed 1.0, debugmsg(\"x\") LEAVE UPDATE\n",
       {"Error (5, 28) : T_DELAYED (delayed) is not expected here."}},
      {"float compared with an integer",
       kHead + s + "LEAVE UPDATE if (get_timer(\"t\") <= 10) break\n",
       {"ERROR (5, 48) : type mismatch of operator'<='"}},
      {"and with a non-boolean left operand", kHead + s + "LEAVE UPDATE if (get_timer(\"t\") and true) break\n",
       {"ERROR (5, 33) : invalid left operand of 'and' : boolean expression is expected"}},
      // Each operand that compiled is checked, also when the other failed
      // with its own errors (those come first: the operands compile first).
      {"and whose right operand failed", kHead + s + "LEAVE UPDATE if (get_timer(\"t\") and percent(1.0)) break\n",
       {"ERROR (5, 52) : type mismatch : param0, (FLOAT->INTEGER)",
        "ERROR (5, 33) : invalid left operand of 'and' : boolean expression is expected"}},
      {"or whose left operand failed", kHead + s + "LEAVE UPDATE if (nothing() or 3) break\n",
       {"ERROR (5, 33) : unknown function 'nothing'",
        "ERROR (5, 46) : invalid right operand of 'or' : boolean expression is expected"}},
      {"or with a non-boolean right operand", kHead + s + "LEAVE UPDATE if (true or 3) break\n",
       {"ERROR (5, 41) : invalid right operand of 'or' : boolean expression is expected"}},
      {"and with both operands non-boolean", kHead + s + "LEAVE UPDATE if (1 and \"x\") break\n",
       {"ERROR (5, 33) : invalid left operand of 'and' : boolean expression is expected",
        "ERROR (5, 39) : invalid right operand of 'and' : boolean expression is expected"}},
      {"debugmsg without arguments", kHead + s + "debugmsg() LEAVE UPDATE\n",
       {"ERROR (0, 0) : num of param of 'debugmsg' is 1, not 0"}},
      {"integer argument for a float", kHead + s + "LEAVE UPDATE if (random_float(1.0, 2) < 1.5) break\n",
       {"ERROR (5, 33) : type mismatch : param1, (INTEGER->FLOAT)"}},
      {"argument count of a call statement", kHead + s + "set_timer(\"t\") LEAVE UPDATE\n",
       {"ERROR (5, 26) : num of param of 'set_timer' is 2, not 1"}},
      {"no states", kHead, {"ERROR (1, 1) : no states defined"}},
      {"start names no state", "NAME tt\nTYPE objective\nDESC \"\"\nSTART nowhere\nSTATE s1 ENTER LEAVE UPDATE\n",
       {"ERROR (4, 1) : invalid starting state : 'nowhere'"}},
      {"unknown type", "NAME tt\nTYPE nosuchtype\nDESC \"\"\nSTART s1\nSTATE s1 ENTER LEAVE UPDATE\n",
       {"ERROR (2, 1) : fsm 'nosuchtype' not found"}},
      {"unknown function in a statement", kHead + s + "nothing(1) LEAVE UPDATE\n",
       {"ERROR (5, 16) : unknown function 'nothing'"}},
      {"ifx is a call, not an if", kHead + s + "ifx(1) LEAVE UPDATE\n", {"ERROR (5, 16) : unknown function 'ifx'"}},
      {"unknown function in an expression", kHead + s + "LEAVE UPDATE if (nothing()) break\n",
       {"ERROR (5, 33) : unknown function 'nothing'"}},
      {"non-boolean condition", kHead + s + "LEAVE UPDATE if (1) break\n",
       {"ERROR (5, 33) : boolean expression is expected"}},
      {"line comment on the last line", kHead + "STATE s1 ENTER LEAVE UPDATE\n// end",
       {"Error (6, 1) : failed (// end) is not expected here."}},
      {"one-letter name", kHead + s + "LEAVE UPDATE goto a\n", {"Error (5, 34) : failed (a\n) is not expected here."}},
      {"a byte that starts no token", kHead + s + "; LEAVE UPDATE\n", {"Error (5, 16) : failed (;) is not expected here."}},
      {"tab counts five columns", kHead + "\tSTATE s1 ENTER ; LEAVE UPDATE\n",
       {"Error (5, 21) : failed (;) is not expected here."}},
      {"several errors in one compile", kHead + s + "nothing(1) none() LEAVE UPDATE\n",
       {"ERROR (5, 16) : unknown function 'nothing'", "ERROR (5, 27) : unknown function 'none'"}},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    Console().clear();
    // One error is enough to get null, even when the compile goes on and reports more.
    EXPECT_EQ(CompileText(c.text.c_str()), nullptr);
    EXPECT_EQ(Console(), c.console) << ConsoleText();
  }
}

TEST_F(Language, TextsThatCompile) {
  // Each text follows kHead, whose START line names s1, so each has to define that state. In "true
  // = 1 < 2" the comparison must group first, as true = (1 < 2), for both sides of the equals sign
  // to be boolean.
  const char* cases[] = {
      // a letter followed by a digit is a name; keywords need a word end
      "STATE a1 ENTER LEAVE UPDATE goto a1\nSTATE s1 ENTER LEAVE UPDATE goto a1\n",
      "STATE s1 ENTER LEAVE UPDATE if(true)break\n",
      "STATE s1 ENTER debugmsg(\"two\nlines\") LEAVE UPDATE\r\n",
      "STATE s1 /* one * three *** */ ENTER LEAVE UPDATE\n",
      "STATE s1 ENTER LEAVE UPDATE if (true = 1 < 2) break\n",
      "STATE s1 ENTER LEAVE UPDATE if (\"a\" != \"b\" and -1 < +2 or 1.5 >= -0.5) break\n",
      "STATE s1 ENTER LEAVE UPDATE if (true) if (false) break else goto s1\n",
      // near the runtime's own names, and the names themselves: a clash
      // with them shows only when it happens, at run time
      "STATE s1 ENTER LEAVE UPDATE goto timer\nSTATE timer ENTER LEAVE UPDATE\nSTATE g_fsm2 ENTER LEAVE UPDATE\n",
      "STATE s1 ENTER LEAVE UPDATE goto G_Fsm\nSTATE G_Fsm ENTER LEAVE UPDATE\nSTATE timer_gate ENTER LEAVE UPDATE\n",
  };
  for (const char* states : cases) {
    SCOPED_TRACE(states);
    Console().clear();
    EXPECT_NE(CompileText((kHead + states).c_str()), nullptr) << ConsoleText();
    EXPECT_TRUE(Console().empty()) << ConsoleText();
  }
}

// Nesting has a limit that 3000 parentheses exceed. The refusal must give one message, not one for
// each open level.
TEST_F(Language, DeepNestingIsRefusedOnce) {
  std::string deep = kHead + "STATE s1 ENTER LEAVE UPDATE if (" + std::string(3000, '(') + "true" +
                     std::string(3000, ')') + ") break\n";
  EXPECT_EQ(CompileText(deep.c_str()), nullptr);
  ASSERT_EQ(Console().size(), 1u) << ConsoleText();
  // A result of 0 from rfind with start 0 means the line begins with this text. The column is left
  // open, as it depends on the depth at which the compiler gives up.
  EXPECT_EQ(Console()[0].rfind("ERROR (5, ", 0), 0u);
  EXPECT_NE(Console()[0].find(") : too deeply nested"), std::string::npos);
}

TEST_F(Language, SyntaxErrorMessageForTheParser) {
  // Calls the grammar's error function directly with a line, a column, a token name and the
  // token's text. It does two things: it returns a message for the parser and writes its own line
  // to the console, with name and text in the opposite order.
  CEventGrammarDef grammar;
  tesk::CString message = grammar.GetSyntaxErrorFn()(3, 7, "T_END", "}");
  EXPECT_STREQ(message.GetData(), "error (3, 7) : token } (T_END) is not expected here\n");
  ASSERT_EQ(Console().size(), 1u);
  EXPECT_EQ(Console()[0], "Error (3, 7) : T_END (}) is not expected here.");
}

TEST_F(Language, UnexpectedEndAndGarbageNeverCrash) {
  // The end of the text alone gives no console line.
  EXPECT_EQ(CompileText((kHead + "STATE s1 ENTER").c_str()), nullptr);
  EXPECT_TRUE(Console().empty()) << ConsoleText();
  EXPECT_EQ(CompileText(""), nullptr);
  std::string noise;
  // The values run from 1 to 255, never 0, because CompileText takes a C string and a zero byte
  // would end the text early. 7919 shares no factor with 255, so all 255 values appear: the bytes
  // start 1, 15, 29.
  for (int i = 0; i < 60000; ++i) noise += static_cast<char>(1 + (i * 7919) % 255);
  EXPECT_EQ(CompileText(noise.c_str()), nullptr);
  // A long valid script: a list of 8,000 statements is walked without
  // recursion.
  std::string many = kHead + "STATE s1 ENTER";
  // Each " break" adds six bytes, so the whole script comes to 48076 bytes.
  for (int i = 0; i < 8000; ++i) many += " break";
  many += " LEAVE UPDATE\n";
  Console().clear();
  CEventFSM* fsm = CompileText(many.c_str());
  // Must stop here on null, since the next line reads the machine's states.
  ASSERT_NE(fsm, nullptr) << ConsoleText();
  EXPECT_EQ(fsm->GetStates()[0]->GetEnter().size(), 8000u);
}

// Literals beyond 32 bits are accepted and reduced modulo 2^32, so 4294967297, which is 2^32 + 1,
// becomes 1. The digits 2147483648 are one more than a signed 32-bit integer holds, and with the
// minus sign they must still compare below 0.
TEST_F(Language, IntegerLiteralsWrapAt32Bits) {
  evtest::RegisterProbes();
  // 4294967297 wraps to 1.
  CEventFSM* fsm =
      CompileText((kHead + "STATE s1 ENTER LEAVE UPDATE if (4294967297 = 1 and -2147483648 < 0) break\n").c_str());
  ASSERT_NE(fsm, nullptr) << ConsoleText();
  auto* branch = dynamic_cast<CEventIfStatement*>(fsm->GetStates()[0]->GetUpdate()[0]);
  ASSERT_NE(branch, nullptr);
  // The compile accepts the literals whatever they turn into; their values show only when the
  // condition is evaluated. The if is run directly, without starting the machine or running a
  // pass.
  EXPECT_TRUE(branch->Run());
}

// The fuzzer starts from the example scripts beside these tests: each is a
// script of the language that compiles, so mutations begin inside it.
TEST_F(Language, FuzzSeedScriptsCompile) {
  namespace fs = std::filesystem;
  // The variable has to hold the root of the source tree. It is checked before use because a path
  // cannot be built from a null pointer.
  const char* source = std::getenv("QUARN_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  int count = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(source) / "tests/event/seeds")) {
    SCOPED_TRACE(e.path().string());
    // Binary mode hands the compiler the file's bytes as stored, line ends included.
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Cleared for each file so that a failure shows the messages of that script alone.
    Console().clear();
    EXPECT_NE(CompileText(text.str().c_str()), nullptr) << ConsoleText();
    ++count;
  }
  // Without this an empty folder would pass, as the loop would have checked nothing.
  EXPECT_GE(count, 3);
}

}  // namespace
