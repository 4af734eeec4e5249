// The object-handler factory: the handler class of a mesh file's handler
// type, made for an object. Start-up installs it as the engine's
// GetObjectHandler before any mesh is loaded.
#pragma once
#include "platform/system/types.h"

struct OBJECT;
class CObjectHandler;

// A new handler (owned by the caller, in practice the object's handler
// list) with the class's defaults, or null for a type without a class here:
// 13, 19, 20, 35-49, 51-99 and above 100, and the pick-up item types 21,
// 23, 24, 27-34 and 100, which the items code makes.
CObjectHandler* CreateObjectHandler(OBJECT* object, DWORD type);
// Points GetObjectHandler at CreateObjectHandler.
void InstallObjectHandlerFactory();
