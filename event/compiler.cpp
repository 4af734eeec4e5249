/*
 * Keeps the table from which script built-ins are created by name, and turns script text into a
 * CEventFSM. Registration files each factory in the global dictionary under a key built from kind
 * and name, and CreateBuiltin builds the same key to find it again. CompileFile copies an archive
 * file into one shared buffer and passes it to CompileText, which runs the scanner and parser over
 * it. RegisterAllBuiltins must run before CompileFile because it allocates that buffer; after
 * ReleaseSourceBuffer, file compiles fail.
 */
#include "event/compiler.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "event/builtins.h"
#include "event/dictionary.h"
#include "event/fsm.h"
#include "event/language.h"
#include "event/message.h"
#include "event/services.h"
#include "tesk/strov_heap.h"
#include "tesk/tstring.h"

namespace {
// The source buffer: allocated when the built-ins are registered, freed by
// the release of the library.
char* g_pSource = nullptr;
}  // namespace

// For example, "percent" with flag 16 gives "si_e_percent" and "debugmsg" with 64 gives
// "si_pc_debugmsg". Lookup must use the same flags as registration, or the keys differ.
std::string MakeDictionaryKey(const char* name, DWORD flags) {
  std::string key = "si_";
  if (flags & EVT_FLAG_EXPRESSION) key += "e_";
  if (flags & EVT_FLAG_PROCESS) key += "pc_";
  if (flags & EVT_FLAG_COMMAND) key += "pc_";
  if (flags & EVT_FLAG_SCRIPT_TYPE) key += "f_";
  key += name ? name : "";
  return key;
}

void RegisterBuiltin(CEventFactory* factory, DWORD flags) {
  if (!factory) return;
  // One instance tells the name; it stays in the registry.
  CEventFunction* sample = factory->Create();
  if (!sample) return;
  std::string key = MakeDictionaryKey(sample->GetName(), flags);
  CEventDictionary& names = EventGlobalDictionary();
  // Since the first entry stays, the call order in RegisterAllBuiltins decides which class wins
  // when two share a key.
  if (!names.Contains(key.c_str())) names.Insert(key.c_str(), reinterpret_cast<CEventDictionary::VALUE>(factory));
}

CEventFunction* CreateBuiltin(const char* name, DWORD flags) {
  std::string key = MakeDictionaryKey(name, flags);
  // The value is cast back unchecked, so nothing but factories may be entered under these keys.
  auto* factory = reinterpret_cast<CEventFactory*>(EventGlobalDictionary().Lookup(key.c_str()));
  return factory ? factory->Create() : nullptr;
}

void RegisterAllBuiltins() {
  RegisterAITypes();
  RegisterAIBuiltins();
  RegisterMissionType();
  RegisterMissionBuiltins();
  RegisterObjectiveType();
  RegisterObjectiveBuiltins();
  RegisterEndingType();
  RegisterEndingBuiltins();
  RegisterBaseBuiltins();
  if (!g_pSource) g_pSource = new char[EVT_SOURCE_BUFFER_SIZE];
}

void ReleaseSourceBuffer() {
  delete[] g_pSource;
  // The null makes a second release harmless, lets RegisterAllBuiltins allocate again and makes
  // CompileFile refuse to run.
  g_pSource = nullptr;
}

void ReportScriptError(DWORD line, DWORD column, const char* format, ...) {
  // Texts that do not fit the 2048-byte buffer are cut there.
  char message[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  // The finished text goes in as an argument, so a percent sign in it is not read as a format.
  EventMessage("ERROR (%u, %u) : %s", line, column, message);
}

CEventFSM* CompileText(const char* text) {
  if (!text) return nullptr;
  CEventLexerDef lexer;
  tesk::CStrovTextScanner scanner(&lexer, text);
  CEventGrammarDef grammar;
  CEventFSM* script = nullptr;
  {
    tesk::CStrovParser parser(&grammar, &scanner);
    tesk::CStrovResult result = parser.Parse();
    // Only a valid result is evaluated, and before the parser is released; otherwise script stays
    // null, which tells the caller of the failure.
    if (result.IsValid()) script = reinterpret_cast<CEventFSM*>(result.Evaluate());
    parser.Release();
  }
  return script;
}

CEventFSM* CompileFile(const char* path) {
  if (!path) return nullptr;
  void* image = nullptr;
  unsigned long size = 0;
  if (!GetFileImageInDVA(const_cast<char*>(path), &image, &size)) {
    EventMessage("'%s' not found", path);
    return nullptr;
  }
  // A file must leave room for the NUL behind it.
  if (!g_pSource || size >= EVT_SOURCE_BUFFER_SIZE) {
    ReleaseFileImage(image);
    // 49999 bytes still fit, 50000 do not. Without a buffer the size is not the cause, so only the
    // general failure line is sent.
    if (g_pSource) EventMessage("'%s' is too large: %lu bytes, at most %u", path, size, EVT_SOURCE_BUFFER_SIZE - 1);
    EventMessage("failed to compile '%s'", path);
    return nullptr;
  }
  // Copying makes room for the closing NUL and lets the archive image go before the compile
  // starts.
  std::memcpy(g_pSource, image, size);
  g_pSource[size] = '\0';
  ReleaseFileImage(image);
  EventMessage("Compile '%s'...", path);
  CEventFSM* script = CompileText(g_pSource);
  if (!script) {
    EventMessage("failed to compile '%s'", path);
    return nullptr;
  }
  EventMessage("    No Errors");
  return script;
}
