// Where the archive library reports why an operation failed. The game points it
// at its log file; tools point it at stderr. By default lines go to stderr.
#pragma once

using DVA_LOGFUNC = void (*)(const char* line);

// nullptr restores the default.
void DVA_SetLogFunction(DVA_LOGFUNC fn);
void DVA_Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
