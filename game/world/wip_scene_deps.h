// Until the effect scripts are linked in: the release of the global script list.
#pragma once

int DestroyAllEventScript();
