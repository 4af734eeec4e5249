// The message-string library "Res.dll" and the messages it holds by number.
#pragma once

// Loads the library from the program's folder (or from `folder`); a failure
// is logged and the game goes on without messages.
void InitResDLL(const char* folder = nullptr);
void ReleaseResDLL();
bool IsResDLLLoaded();
// False when the library is not loaded or has no text of that number; else
// the text, cut to size - 1 characters and NUL-terminated.
bool Res_LoadString(int id, char* buffer, int size);
