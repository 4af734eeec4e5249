// The developer console: one console line run as commands. Lines come from
// the event library, which hands on every line whose first word is not its
// own; replies go to the script console (GUI_ScriptMessage).
#pragma once

// Runs the line: its first token picks a command (a number plays that motion
// on the controlled character), the command reads its arguments, and the
// word "|" after it starts the next command of the line. The second argument
// is not used.
void ProcessCommand(const char* line, int flag);
