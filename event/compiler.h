// The compiler front: the key scheme under which built-ins and script
// types are registered in the global dictionary, their creation by name,
// and the compile of a script text or file into a CEventFSM.
#pragma once

#include <string>

#include "event/registry.h"
#include "platform/system/types.h"

class CEventFSM;
class CEventFunction;

// Kind flags of keys, registration and creation.
enum : DWORD {
  EVT_FLAG_EXPRESSION = 16,
  EVT_FLAG_PROCESS = 32,
  EVT_FLAG_COMMAND = 64,
  EVT_FLAG_SCRIPT_TYPE = 256,
};

// The source buffer holds a file and its NUL: at most this many bytes
// minus one.
inline constexpr DWORD EVT_SOURCE_BUFFER_SIZE = 50000;

// "si_", then "e_" (16), "pc_" (32), "pc_" (64), "f_" (256) for each flag
// present in that order, then the name unchanged. Commands and processes
// share one name space.
std::string MakeDictionaryKey(const char* name, DWORD flags);

// Asks the factory for one object to learn its name and enters key ->
// factory in the global dictionary, unless the key is taken (the first
// registration stays).
void RegisterBuiltin(CEventFactory* factory, DWORD flags);
// A new object of the built-in or script type registered under the name
// (ignoring case), owned by the registry; null when none is registered.
CEventFunction* CreateBuiltin(const char* name, DWORD flags);

// Registers class T: a factory owned by the registry, then RegisterBuiltin.
template <class T>
void RegisterBuiltinClass(DWORD flags) {
  RegisterBuiltin(RegisterObject<CEventFactory>(new TEventFactory<T>), flags);
}

// Registers every built-in set and script type in order, then allocates the
// source buffer.
void RegisterAllBuiltins();
// Frees the source buffer.
void ReleaseSourceBuffer();

// The script compiled from the text, or null; errors go to the script
// console. Objects made go to the registry whether or not it succeeds.
CEventFSM* CompileText(const char* text);
// The same for a file of the data archive, with the console lines
// "Compile '%s'...", then "    No Errors" or "failed to compile '%s'"
// ("'%s' not found" for a missing file).
CEventFSM* CompileFile(const char* path);

// Sends "ERROR (line, column) : message" to the script console.
void ReportScriptError(DWORD line, DWORD column, const char* format, ...) __attribute__((format(printf, 3, 4)));
