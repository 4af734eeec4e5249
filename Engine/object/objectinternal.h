// Shared by the object files: the program-wide list of vertex holders that
// no chain mesh has claimed yet.
#pragma once
#include "platform/system/types.h"

struct OBJECT;

// Appends { record position, holder } to the list.
void AddVertexHolder(DWORD recordPosition, OBJECT* holder);
// Removes and returns the holder recorded at that position; null when none.
OBJECT* TakeVertexHolder(DWORD recordPosition);
// Drops every entry naming the object (it is being released).
void ForgetVertexHolder(OBJECT* holder);
