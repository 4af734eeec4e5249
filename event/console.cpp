// The console words the library handles itself; every other line goes to
// the game program's interpreter.
#include <strings.h>

#include <string>

#include "event/builtins.h"
#include "event/dictionary.h"
#include "event/exports.h"
#include "event/message.h"
#include "event/services.h"

namespace {

bool IsDelimiter(char c) { return c == '\t' || c == ',' || c == ' '; }

// Cuts a work copy of the line into words the way the words expect: the
// next word skips leading delimiters and ends at one; the rest is all of the
// line after the delimiter that ended the previous word.
class CWords {
 public:
  explicit CWords(const char* line) : m_Buffer(line ? line : "") { m_pNext = m_Buffer.data(); }

  // The next word, null when none is left.
  char* Next() {
    if (!m_pNext) return nullptr;
    while (*m_pNext && IsDelimiter(*m_pNext)) ++m_pNext;
    if (!*m_pNext) {
      m_pNext = nullptr;
      return nullptr;
    }
    char* word = m_pNext;
    while (*m_pNext && !IsDelimiter(*m_pNext)) ++m_pNext;
    if (*m_pNext) {
      *m_pNext++ = '\0';
    } else {
      m_pNext = nullptr;
    }
    return word;
  }

  // The rest of the line, null when nothing follows.
  char* Rest() {
    char* rest = m_pNext && *m_pNext ? m_pNext : nullptr;
    m_pNext = nullptr;
    return rest;
  }

 private:
  std::string m_Buffer;
  char* m_pNext;
};

bool Is(const char* word, const char* name) { return strcasecmp(word, name) == 0; }

void AIGetTarget(char* name) {
  if (!FindCharacterByNameSafe(name)) {
    EventMessage("can't found CHARACTER '%s'", name ? name : "");
    return;
  }
  for (char* p = name; *p; ++p) {
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
  }
  void* machine = EVT_LookAtDictionary(name);
  if (!machine) {
    EventMessage("FSM not found");
    return;
  }
  const char* target = GetAIScriptTargetName(machine);
  if (!target) {
    EventMessage("no target");
    return;
  }
  EventMessage("target is '%s'", target);
}

void Bgm(const char* which) {
  if (!which)
    StopBGM();
  else if (Is(which, "c"))
    PlayCharacterBGM();
  else if (Is(which, "m"))
    PlayMainBGM();
}

}  // namespace

EVT_API void EVT_Execute(const char* line) {
  if (!line) line = "";
  EventMessage("> %s", line);
  EventMessage("%s", "");
  CWords words(line);
  char* word = words.Next();
  if (!word) return;
  if (Is(word, "ai")) {
    char* name = words.Next();
    AttachAIScript(name, words.Rest());
  } else if (Is(word, "ai_reset")) {
    ResetAIScript(words.Next());
  } else if (Is(word, "nokeyinput")) {
    GUI_ShowScriptPanel(true);
  } else if (Is(word, "ai_get_target")) {
    AIGetTarget(words.Next());
  } else if (Is(word, "bgm")) {
    Bgm(words.Next());
  } else if (Is(word, "net_join")) {
    char* address = words.Next();
    if (address) {
      // A join by address knows no game id: 0 asks the host to take it.
      server_guid = 0;
      if (NET_Init(false, address, true, false) == -1) NET_Release();
    } else {
      EventMessage("invalid ip");
    }
  } else if (Is(word, "dva_update")) {
    UpdateDVA();
  } else if (Is(word, "dva_rebuild")) {
    RebuildDVA();
  } else if (Is(word, "s_exe")) {
    EVT_ExecuteScript(words.Rest());
  } else if (Is(word, "s_reset")) {
    EVT_ResetScript(words.Rest());
  } else if (Is(word, "s_terminate")) {
    EVT_TerminateScript(words.Rest());
  } else if (Is(word, "s_get_state")) {
    EVT_GetScriptState(words.Rest());
  } else if (Is(word, "restart")) {
    Restart(nullptr);
  } else if (Is(word, "demoplay")) {
    NET_bLocalGame = true;
    GUI_NextDialog("CREATEMENU");
  } else {
    ProcessCommand(line, 1);
  }
}
