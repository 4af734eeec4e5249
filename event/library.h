// Shared state of the library's entry points: the global scheduler, which
// runs the scripts, and the scripts started by path.
#pragma once

class CEventScheduler;
class CEventFSM;

CEventScheduler& EventGlobalScheduler();
// The script started under `path` (ignoring case), or null. Only scripts
// this library stored are answered: other entries of the global dictionary
// (factories, AI machines) are never taken for one.
CEventFSM* FindScriptByPath(const char* path);
