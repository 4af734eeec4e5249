// A stand-in for the event library, loaded by the binding as
// "eventfake.dll": its entry points record their calls in the test program,
// and lines that are not its own go back to the program's ProcessCommand, as
// the real library does.
#include <cstring>
#include <string>

extern "C" void FakeEventRecord(const char* call);
void ProcessCommand(const char* line, int flag);

#define FAKE_API extern "C" __attribute__((visibility("default")))

FAKE_API void EVT_Update(bool group) { FakeEventRecord(group ? "UpdateEventScript 1" : "UpdateEventScript 0"); }

FAKE_API void EVT_Execute(const char* line) {
  FakeEventRecord(("> " + std::string(line)).c_str());
  if (std::strncmp(line, "s_exe", 5) == 0 && (line[5] == 0 || line[5] == ' ')) return;  // a word of its own
  ProcessCommand(line, 1);
}

FAKE_API void EVT_Release() { FakeEventRecord("EVT_Release"); }
