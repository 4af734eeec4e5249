// The event library's binding and the routing of console lines, with a
// stand-in library (fake_event.cpp) beside the test program.
#include "game/shell/eventlib.h"

#include <gtest/gtest.h>

#include "tests/game/shell/recorder.h"

using recorder::calls;
using Calls = std::vector<std::string>;

TEST(EventLibrary, LinesGoThroughTheLibraryToTheProgramsCommands) {
  recorder::Reset();
  char line[] = "fps 20";
  ExecuteCommand(line);  // not loaded: dropped
  UpdateEventScript(false);
  ReleaseEventHandler();
  EXPECT_TRUE(calls.empty());

  ASSERT_EQ(LoadEventHandler("eventfake.dll"), 1);
  ExecuteCommand(line);
  char own[] = "s_exe data/script/a.txt";
  ExecuteCommand(own);
  UpdateEventScript(false);
  UpdateEventScript(true);
  EXPECT_EQ(calls, (Calls{"> fps 20", "ProcessCommand fps 20 1", "> s_exe data/script/a.txt", "UpdateEventScript 0",
                          "UpdateEventScript 1"}));
  recorder::Reset();
  ReleaseEventHandler();
  EXPECT_EQ(calls, (Calls{"EVT_Release"}));
  // The library is released by now: neither this line nor a second release may reach it, so the
  // count stays at the one EVT_Release.
  ExecuteCommand(line);
  ReleaseEventHandler();
  EXPECT_EQ(calls.size(), 1u);
}

TEST(EventLibrary, MissingLibraryLeavesTheCallsWithoutEffect) {
  recorder::Reset();
  // A failed load returns 0 and must leave the binding as if nothing was ever loaded.
  EXPECT_EQ(LoadEventHandler("no_such_module.dll"), 0);
  char line[] = "fps 20";
  ExecuteCommand(line);
  UpdateEventScript(true);
  ReleaseEventHandler();
  EXPECT_TRUE(calls.empty());
}
