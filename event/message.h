// Lines for the script console. Every message of the library goes through
// here to the GUI's script console, formatted once and shown unchanged.
#pragma once

void EventMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
