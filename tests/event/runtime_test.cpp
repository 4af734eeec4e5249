// Scripts running under a fake clock: statements, states and their lists,
// processes, waits, timers and the built-ins, pass by pass.
#include <string>

#include "tests/event/eventtest.h"
#include "event/builtins.h"
#include "event/expressions.h"
#include "platform/system/crand.h"
#include "tests/event/probes.h"

namespace {

using evtest::Console;
using evtest::ConsoleText;

// The header entries put before each script here. START names s1, so the states appended to it
// have to define a state s1.
const std::string kHead = "NAME test\nTYPE objective\nDESC \"\"\nSTART s1\n";

class Runtime : public evtest::EventTest {
 protected:
  // Runs the passes and joins each pass's console lines with ",", passes
  // with "|".
  std::string Passes(int count, DWORD ms = 33) {
    std::string out;
    for (int i = 0; i < count; ++i) {
      // The console keeps growing across passes, so only the lines from this index on belong to
      // the pass. A silent pass still gets its bar: four passes that print just "left" in the
      // second give "|left||".
      std::size_t before = Console().size();
      Pass(ms);
      if (i) out += "|";
      for (std::size_t l = before; l < Console().size(); ++l) out += (l > before ? "," : "") + Console()[l];
    }
    return out;
  }
};

// One script and the console text it must give. The states are appended to kHead, and expected has
// the form Passes returns, so it holds one bar fewer than the number of passes.
struct RunCase {
  const char* name;
  const char* states;
  int passes;
  const char* expected;
};

TEST_F(Runtime, ScriptsRunPassByPass) {
  // Has to come before the first Run, because some of the scripts below call probe, trace and
  // flip_name.
  evtest::RegisterProbes();
  // ENTER runs in the first pass and UPDATE from the second, so a script with a silent ENTER
  // begins with an empty field. Passes are 33 ms apart: a command delayed by 0.1 s in ENTER is not
  // due at 99 ms, the fourth pass, and prints at 132 ms, the fifth. In the same way a timer of
  // 0.06 s still has time left at 33 ms and reads below zero at 66 ms, the third pass.
  const RunCase cases[] = {
      {"enter, update, leave and goto",
       "STATE s1 ENTER debugmsg(\"enter s1\") LEAVE debugmsg(\"leave s1\") UPDATE debugmsg(\"update s1\") goto s2\n"
       "STATE s2 ENTER debugmsg(\"enter s2\") LEAVE UPDATE debugmsg(\"update s2\")\n",
       3, "enter s1|update s1,leave s1,enter s2|update s2"},
      {"a goto in ENTER leaves only when UPDATE ends the state",
       "STATE s1 ENTER goto s2 debugmsg(\"not reached\") LEAVE UPDATE debugmsg(\"u1\") break\n"
       "STATE s2 ENTER debugmsg(\"enter s2\") LEAVE UPDATE\n",
       3, "|u1,enter s2|"},
      {"a goto in LEAVE changes nothing",
       "STATE s1 ENTER LEAVE goto s3 UPDATE goto s2\n"
       "STATE s2 ENTER debugmsg(\"s2\") LEAVE UPDATE\nSTATE s3 ENTER debugmsg(\"s3\") LEAVE UPDATE\n",
       2, "|s2"},
      {"break without goto leaves no state running",
       "STATE s1 ENTER LEAVE debugmsg(\"left\") UPDATE break debugmsg(\"never\")\n", 4, "|left||"},
      {"unknown goto target stops the list and keeps the state",
       "STATE s1 ENTER LEAVE UPDATE debugmsg(\"u\") goto nowhere debugmsg(\"never\")\n", 3,
       "|invalid state name 'nowhere',u|invalid state name 'nowhere',u"},
      {"delayed command", "STATE s1 ENTER delayed 0.1, debugmsg(\"late\") LEAVE UPDATE\n", 5, "||||late"},
      {"local process restarted at every update, stopped when the state ends",
       "STATE s1 ENTER LEAVE UPDATE probe(\"p\") if (get_timer(\"x\") < 0.0) goto s2\n"
       "STATE s2 ENTER set_timer(\"x\", 0.0) LEAVE UPDATE\n",
       3, "|start p,update p 0|start p,update p 0"},
      {"global process started once", "STATE s1 ENTER LEAVE UPDATE global probe(\"g\")\n", 4,
       "|start g,update g 0|update g 1|update g 2"},
      {"during ends a process", "STATE s1 ENTER during 0.05, probe(\"d\") LEAVE UPDATE\n", 3,
       "start d,update d 0|update d 1|update d 2,finish d"},
      {"timer expires", "STATE s1 ENTER set_timer(\"t\", 0.06) LEAVE UPDATE if (get_timer(\"t\") < 0.0) debugmsg(\"x\")\n",
       4, "||x|x"},
      {"timer names ignore case",
       "STATE s1 ENTER set_timer(\"Alarm\", 0.06) LEAVE UPDATE if (get_timer(\"ALARM\") < 0.0) debugmsg(\"x\")\n", 4,
       "||x|x"},
      {"a timer name that is no literal is read at every evaluation",
       "STATE s1 ENTER set_timer(\"a\", 100.0) LEAVE\n"
       "  UPDATE if (get_timer(flip_name()) < 1000.0) debugmsg(\"set\") else debugmsg(\"unset\")\n",
       4, "|set|unset|set"},
      {"if, else and else-if",
       "STATE s1 ENTER if (false) debugmsg(\"a\") else if (\"x\" = \"y\") debugmsg(\"b\") else debugmsg(\"c\")\n"
       "  if (2 > 1 and 1.5 <= 1.5 and \"a\" != \"b\" and true = 1 < 2) { debugmsg(\"d\") debugmsg(\"e\") }\n"
       "  LEAVE UPDATE\n",
       1, "c,d,e"},
      {"and and or evaluate both operands",
       "STATE s1 ENTER if (false and trace(\"r1\")) break if (trace(\"l\") or trace(\"r2\")) debugmsg(\"or\")\n"
       "  LEAVE UPDATE\n",
       1, "trace r1,trace l,trace r2,or"},
      {"percent 0 and 100",
       "STATE s1 ENTER if (percent(0)) debugmsg(\"never\") if (percent(100)) debugmsg(\"always\") LEAVE UPDATE\n", 1,
       "always"},
      {"random_float with equal bounds", "STATE s1 ENTER if (random_float(2.5, 2.5) = 2.5) debugmsg(\"eq\") LEAVE UPDATE\n",
       1, "eq"},
      // A state may bear the name of a timer's entry: it works until that
      // timer is set (a goto that looks for it then finds the timer), and
      // reading the unset timer does not read the state.
      {"a state named like a timer, until the timer is set",
       "STATE s1 ENTER LEAVE UPDATE if (get_timer(\"gate\") = 999999.0) goto timer_gate\n"
       "STATE timer_gate ENTER debugmsg(\"gate\") set_timer(\"gate\", 1.0) LEAVE UPDATE goto s3\n"
       "STATE s3 ENTER LEAVE UPDATE goto TIMER_GATE debugmsg(\"never\")\n",
       4,
       "|timer 'gate' hides state 'timer_gate' of 'test',gate|"
       "|state 'timer_gate' of 'test' is hidden by the timer 'gate',invalid state name 'TIMER_GATE'"},
      // The script's own entry stays its own, so its built-ins find it.
      {"a state named g_fsm cannot be entered",
       "STATE s1 ENTER LEAVE UPDATE goto G_Fsm\nSTATE G_Fsm ENTER debugmsg(\"never\") LEAVE UPDATE\n", 2,
       "|state 'G_Fsm' of 'test' is hidden by the script's own name 'g_fsm',invalid state name 'G_Fsm'"},
      {"terminate runs LEAVE of the current state",
       // the script's last pass updates it once more, then its state once more
       "STATE s1 ENTER LEAVE debugmsg(\"bye\") UPDATE debugmsg(\"u\") terminate()\n", 3, "|u|u,u,bye"},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    Console().clear();
    CEventFSM* fsm = Run(kHead + c.states);
    ASSERT_NE(fsm, nullptr) << ConsoleText();
    EXPECT_EQ(Passes(c.passes), c.expected);
    // The request only marks the script and the next pass carries it out, so the script is
    // finished before the next case starts. Whatever its LEAVE prints then is dropped by the clear
    // at the top of the loop.
    fsm->RequestStop();
    Pass();
  }
}

TEST_F(Runtime, TerminateInEnterStopsAtTheNextPass) {
  CEventFSM* fsm = Run(kHead + "STATE s1 ENTER terminate() LEAVE debugmsg(\"leave\") UPDATE\n");
  ASSERT_NE(fsm, nullptr);
  Pass();  // enters s1; terminate executes in the script's own pass
  // terminate only leaves a request behind: the script still counts as running until the following
  // pass, which runs LEAVE and ends it.
  EXPECT_TRUE(fsm->IsRunning());
  EXPECT_TRUE(fsm->IsStopRequested());
  Pass();
  EXPECT_FALSE(fsm->IsRunning());
  EXPECT_EQ(Console(), std::vector<std::string>{"leave"});
  // Previous and current state keep their values.
  ASSERT_NE(fsm->GetCurrentState(), nullptr);
  EXPECT_STREQ(fsm->GetCurrentState()->GetName(), "s1");
}

TEST_F(Runtime, TimersSetAgainAreReplacedAndReadBack) {
  CEventFSM* fsm = Run(kHead + "STATE s1 ENTER set_timer(\"t\", 5.0) LEAVE UPDATE delayed 1.0, set_timer(\"t\", 5.0)\n");
  ASSERT_NE(fsm, nullptr);
  // Enters s1 without moving the clock, so the timer's whole 5 s are still left when it is read
  // below.
  Pass(0);
  // One dictionary of the script's own scheduler holds its states, its timers and g_fsm side by
  // side, which is why a timer can hide a state of the same name.
  CEventDictionary* names = fsm->GetOwnScheduler()->GetDictionary();
  // A timer is stored under "timer_" and its name, as the script time at which it expires, not as
  // the time left. Subtracting the present script time gives the remainder.
  EXPECT_NEAR(CEventDictionary::ToFloat(names->Lookup("TIMER_t")) - GetScriptTime(), 5.0f, 1e-4);
  Pass(100);  // the delayed call runs: the expiry counts from its start time
  // The call was given a delay of 1.0 s in this pass, so the expiry lies 1.0 + 5.0 = 6.0 s ahead.
  EXPECT_NEAR(CEventDictionary::ToFloat(names->Lookup("timer_t")) - GetScriptTime(), 6.0f, 1e-4);
  // Setting the timer again replaced its entry; a second entry would make this 4.
  EXPECT_EQ(names->GetCount(), 3u);  // g_fsm, s1, the timer
}

// Names of every length are found whatever their case, by name or by a key
// made once.
TEST(Dictionary, NamesOfAnyLengthIgnoreCase) {
  // Lengths on both sides of 64 and one far above it, so that a lookup treating longer names
  // differently would show up here.
  for (std::size_t length : {1u, 63u, 64u, 65u, 300u}) {
    SCOPED_TRACE(length);
    std::string name(length, 'K');
    name[0] = 'X';
    std::string lower(length, 'k');
    lower[0] = 'x';
    CEventDictionary names;
    names.Insert(name.c_str(), 7);
    EXPECT_TRUE(names.Contains(lower.c_str()));
    EXPECT_EQ(names.Lookup(lower.c_str()), 7u);
    CEventDictionary::VALUE v = 0;
    EXPECT_TRUE(names.Find(CEventDictionary::Key(name.c_str()), &v));
    EXPECT_EQ(v, 7u);
    // Find compares the text as it is given, so a caller must pass names through Key first. The
    // capitals in this one match nothing.
    EXPECT_FALSE(names.Find(name, &v));  // a key is the lower-cased name
    // Erasing ignores case as well: the entry was inserted in capitals.
    names.Erase(lower.c_str());
    EXPECT_EQ(names.GetCount(), 0u);
  }
}

}  // namespace

namespace {

class RuntimeLate : public evtest::EventTest {};

// After about 73 hours of script time a float step is larger than the 0.01 s
// by which a state's first update is put off.
TEST_F(RuntimeLate, StatesThatGoToEachOtherHandOverOncePerPass) {
  CEventFSM* fsm = Run(kHead +
                       "STATE s1 ENTER debugmsg(\"s1\") LEAVE UPDATE goto s2\n"
                       "STATE s2 ENTER debugmsg(\"s2\") LEAVE UPDATE goto s1\n");
  ASSERT_NE(fsm, nullptr);
  // 300000 s of script time. Between 262144 and 524288 a float moves in steps of 0.03125 s, so
  // adding 0.01 s rounds back to the same time and the delay alone can't hold back the first
  // update.
  dwV3DCurrentFrameTick = 300000000;
  EVT_Update(false);
  EVT_Update(false);  // the same time again: s1's first update is still to come
  EXPECT_EQ(Console(), std::vector<std::string>{"s1"});
  // 100 ms is more than three float steps, so the time really advances. The first of these passes
  // goes from s1 to s2, the second back to s1.
  Pass(100);
  Pass(100);
  EXPECT_EQ(Console(), (std::vector<std::string>{"s1", "s2", "s1"}));
}

TEST(EventHelpers, ActionMasksAndChatColours) {
  // Names match in any case. An unknown name such as "fly" gives 0 just as "none" does, so the
  // result can't tell the two apart. The direction masks also carry the bit that "STOP" has alone.
  const std::pair<const char*, DWORD> masks[] = {{"none", 0},
                                                 {"STOP", 0x10000000},
                                                 {"LeftFront", 0x10000001},
                                                 {"dash_rightback", 0x10000080},
                                                 {"turn_down", 0x800},
                                                 {"jump", 0x1000},
                                                 {"die_explosion", 0x1000000},
                                                 {"damage", 0x4000000},
                                                 {"fly", 0}};
  for (const auto& m : masks) EXPECT_EQ(GetActionMask(m.first), m.second) << m.first;
  EXPECT_EQ(GetActionMask(nullptr), 0u);
  EXPECT_EQ(GetChatColor(1), 0xFFFFD58Du);
  EXPECT_EQ(GetChatColor(2), 0xFFFFAFB7u);
  EXPECT_EQ(GetChatColor(0), 0xFFFFFFFFu);
  // Null has to be answered before the search, since the recording FindCharacterByName builds a
  // std::string from its argument.
  EXPECT_EQ(FindCharacterByNameSafe(nullptr), nullptr);
}

class Chance : public evtest::EventTest {
 protected:
  // Makes a built-in by name and gives it literal arguments in order, with no script compiled. The
  // name must be that of a registered expression, because the cast's result is used at once. Each
  // literal goes through RegisterObject and is not deleted here.
  CEventExpression* Call(const char* name, std::initializer_list<CEventValue> args) {
    auto* e = dynamic_cast<CEventExpression*>(CreateBuiltin(name, EVT_FLAG_EXPRESSION));
    for (const CEventValue& v : args) e->AddParam(RegisterObject(new CEventLiteral(v)));
    return e;
  }
  static CEventValue Int(int i) {
    CEventValue v;
    v.SetInt(i);
    return v;
  }
  static CEventValue Float(float f) {
    CEventValue v;
    v.SetFloat(f);
    return v;
  }
};

// percent and random_float follow the module's own generator.
TEST_F(Chance, PercentAndRandomFloatFollowTheGenerator) {
  CEventExpression* half = Call("percent", {Int(50)});
  CEventExpression* down = Call("random_float", {Float(2.0f), Float(1.0f)});
  // The draws are noted first, then the same seed replays them for the built-ins. Nothing else may
  // draw in between, or the comparison slips.
  plat::SRand(1234);
  std::vector<int> draws;
  for (int i = 0; i < 200; ++i) draws.push_back(plat::Rand());
  plat::SRand(1234);
  for (int i = 0; i < 100; ++i) {
    half->Evaluate();
    // Each evaluation takes one draw and the two built-ins alternate, so percent gets the even
    // draws and random_float the odd ones. A remainder of 49 is true for percent(50), 50 is false.
    EXPECT_EQ(half->GetResult().GetBool(), draws[2 * i] % 100 < 50);
    down->Evaluate();
    // The remainder runs from 0 to 1000, so both bounds can be reached. With the bounds given in
    // falling order the result moves down from the first: a remainder of 250 gives 2.0 - 0.25 =
    // 1.75.
    EXPECT_FLOAT_EQ(down->GetResult().GetFloat(), 2.0f + (1.0f - 2.0f) * ((draws[2 * i + 1] % 1001) * 0.001f));
    EXPECT_LE(down->GetResult().GetFloat(), 2.0f);
    EXPECT_GE(down->GetResult().GetFloat(), 1.0f);
  }
}

}  // namespace
