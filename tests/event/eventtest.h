// Test fixture of the event library: the library initialised and released
// around each test, a fake script clock, and the script console and the
// game's services recorded in order.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "event/compiler.h"
#include "event/exports.h"
#include "event/fsm.h"
#include "event/library.h"
#include "event/services.h"

namespace evtest {

// Every line sent to the script console, in order.
std::vector<std::string>& Console();
// Calls of the recorded services ("StopBGM", "ProcessCommand <line> 1", ...).
std::vector<std::string>& Calls();

// Everything on the console joined by "\n" (for messages in failures).
std::string ConsoleText();

class EventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Console().clear();
    Calls().clear();
    dwV3DCurrentFrameTick = 1000;
    EVT_Initialize();
  }
  void TearDown() override { EVT_Release(); }

  // Advances the script clock and runs one pass of the logic group.
  void Pass(DWORD ms = 33) {
    dwV3DCurrentFrameTick += ms;
    EVT_Update(false);
  }
  // Compiles a script text and starts it on the global scheduler, as a
  // script started by path would be; null on a compile failure.
  CEventFSM* Run(const std::string& text) {
    CEventFSM* fsm = CompileText(text.c_str());
    if (fsm) fsm->Start(&EventGlobalScheduler(), 0.0f, 0.0f);
    return fsm;
  }
  // The console lines without the given ones at the front.
  std::vector<std::string> ConsoleFrom(std::size_t first) {
    auto& c = Console();
    return std::vector<std::string>(c.begin() + static_cast<long>(std::min(first, c.size())), c.end());
  }
};

}  // namespace evtest
