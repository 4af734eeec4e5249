// The console's replies and calls captured in place of the script console,
// the screen messages and the network library's console helpers.
#pragma once
#include <string>
#include <vector>

namespace consoletest {

// GUI_ScriptMessage lines, in order.
std::vector<std::string>& Replies();
// ScreenMsg lines, in order.
std::vector<std::string>& ScreenLines();
// Calls of the network helpers ("Server_AddBot 2", ...).
std::vector<std::string>& NetCalls();
void Clear();

// Runs the line and returns its replies.
std::vector<std::string> Exec(const std::string& line);

}  // namespace consoletest
