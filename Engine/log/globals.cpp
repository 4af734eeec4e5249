#include "Engine/log/tolvlog.h"

// The program's log, built before the entry point runs on "log.txt" in the
// current folder.
CTolvLog TolvLog("log.txt");
