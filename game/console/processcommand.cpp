#include "game/console/processcommand.h"

#include <cstring>

#include "game/console/consolecommands.h"
#include "game/console/consolelexer.h"
#include "gui/framework/gui.h"

namespace {

// Motion modes of a played motion.
constexpr int kMotionOnce = 2;

// The commands the console no longer has.
bool IsObsolete(int id) {
  switch (id) {
    case CK_LOADCHARACTER:
    case CK_LOADGROUND:
    case CK_EVENT:
    case CK_DELETECHARACTER:
    case CK_LOADITEM:
    case CK_LOADBG:
    case CK_LOADGROUND_SHARP:
    case CK_LOADWEAPON:
    case CK_DELETEWEAPON:
    case CK_MAGIC:
    case CK_HP:
    case CK_MP:
      return true;
    default:
      return false;
  }
}

// One command: the token just read is its first.
void RunCommand(CConsoleLexer& lexer) {
  switch (lexer.GetKind()) {
    case CTK_KEYWORD: {
      int id = lexer.GetId();
      if (id < CK_LOADCHARACTER || id > CK_FPS) return;  // control words do nothing
      if (IsObsolete(id)) {
        GUI_ScriptMessage("obsolete commands");
        return;
      }
      if (!RunCharacterCommand(id, lexer) && !RunRenderCommand(id, lexer)) RunDebugCommand(id, lexer);
      return;
    }
    case CTK_NUMBER:
      PlayControlCharacterMotion(CConsoleLexer::NumberToInt(lexer.GetNumber()), kMotionOnce);
      return;
    default:
      GUI_ScriptMessage("invalid Command");
      return;
  }
}

bool IsPipe(const CConsoleLexer& lexer) {
  return lexer.GetKind() == CTK_WORD && std::strcmp(lexer.GetTokenText(), "|") == 0;
}

}  // namespace

void ProcessCommand(const char* line, int) {
  if (!line) return;
  CConsoleLexer lexer;
  lexer.SetText(line, std::strlen(line));
  // The commands of "a | b | c" run in turn on the one lexer, so a line of
  // any number of them takes no deeper stack than one. A lexer error (an
  // unclosed string) ends the line as an empty line would.
  for (;;) {
    if (lexer.NextToken()) RunCommand(lexer);
    if (!lexer.NextToken() || !IsPipe(lexer)) return;
  }
}
