// The binding of the event library: loaded by file name at start-up, its
// entry points bound by name, called each frame and for every console line,
// released and unloaded at exit. A console line from any sender goes to
// ExecuteCommand; the library handles its own words and hands the others
// back to the program's ProcessCommand.
#pragma once

// Writes "Event Handlers loaded" and loads the library ("event.dll" is
// libquarn_event.so beside the program); 0 when it cannot be loaded (one
// more log line says why), else 1 with EVT_Update and EVT_Execute bound
// (either may be missing). Loading runs the library's own start-up.
int LoadEventHandler(const char* fileName);
// EVT_Update(group) when bound: group 0 logic, 1 the scripts that draw.
void UpdateEventScript(bool group);
// EVT_Execute(line) when bound; else the line is dropped.
void ExecuteCommand(char* line);
// Calls EVT_Release when the library has it, unloads the library and
// forgets the entry points. Nothing when it is not loaded.
void ReleaseEventHandler();
