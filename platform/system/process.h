// Starting another program of the game (the restart, the patch programs),
// without a shell: a command line's first word names the program, which maps
// to our binary beside this program; the other words are its arguments.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The file of a program named the Windows way: "QUARN", "Refolio.exe" ->
// <folder>/quarn, <folder>/refolio (lower case, ".exe" dropped). The folder
// defaults to this program's folder.
std::string ProgramFile(std::string_view name, std::string_view folder = {});
// Splits a command line at blanks and tabs.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// Starts `file` with `argv` (argv[0] first); true when the process started.
// The new process is not waited for and inherits no descriptor of ours
// beyond the standard three.
using ProcessLauncher = bool (*)(const std::string& file, const std::vector<std::string>& argv);
// Tests replace the launcher; null puts the real one back.
void SetProcessLauncher(ProcessLauncher launcher);
// The command line's program (ProgramFile of its first word) with the
// command line's words as its arguments; false for an empty line or when it
// cannot be started.
bool StartProcess(std::string_view commandLine);
// The command line's program (as StartProcess) in place of this one: the
// same process, its parent and terminal kept. Returns only when it could
// not be started (false); call it last, once everything that must be
// written or released is.
bool ReplaceProcess(std::string_view commandLine);
// The program `name` (ProgramFile of it in `folder`) without arguments, with
// `folder` as its working folder (the patch programs start the game of the
// folder they patched); false when it cannot be started.
bool StartProgramIn(std::string_view folder, std::string_view name);

}  // namespace plat
