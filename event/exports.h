// The event library's C interface, called by the game program (through
// dlsym) and by the other libraries.
#pragma once

#define EVT_API extern "C" __attribute__((visibility("default")))

// Library entry points and console words.
EVT_API void EVT_Initialize();
EVT_API void EVT_Release();
// One pass of the global scheduler: group 0 (logic) or 1 (drawing).
EVT_API void EVT_Update(bool group);
// One console line: a word of the library, or handed to the game program.
EVT_API void EVT_Execute(const char* line);
EVT_API void EVT_ExecuteScript(const char* path);
EVT_API void EVT_TerminateScript(const char* path);
EVT_API void EVT_ResetScript(const char* path);
EVT_API void EVT_GetScriptState(const char* path);
EVT_API int EVT_SetErrorCode(int code);
EVT_API int EVT_GetErrorCode();
EVT_API void EVT_Error(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The last-error text; the buffer lives as long as the library.
EVT_API const char* EVT_GetLastError();
EVT_API void EVT_ScreenMsg(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The global dictionary (names compared ignoring case).
EVT_API void EVT_InitDictionary();
EVT_API void EVT_UpdateDictionary(const char* name, void* object);
EVT_API bool EVT_SearchDictionary(const char* name);
// The object stored under the name, null when none.
EVT_API void* EVT_LookAtDictionary(const char* name);
EVT_API void EVT_EraseDictionary(const char* name);
