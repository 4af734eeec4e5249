// The process log shared by the game's libraries ("net_log.txt"), and the
// debug-symbol start-up every module calls once.
#pragma once

#define TAVRIX_API extern "C" __attribute__((visibility("default")))

// Prepares per-process debug services; the result is informational only.
TAVRIX_API int AEX_Initialize(void* process);
// Starts the process log at path, replacing a file of that name, enabled.
TAVRIX_API int InitLog(const char* path);
// Gates every later append.
TAVRIX_API void EnableLog(int on);
// Appends one printf-style line ended by CR LF while the log is enabled.
TAVRIX_API void LogAddNewLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes out and closes the log.
TAVRIX_API void ReleaseLog();
