// Console lines of arbitrary bytes: every token read back, and the line run
// as commands (no character is controlled and no display device exists).
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/console/consolelexer.h"
#include "game/console/processcommand.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CConsoleLexer lexer;
  lexer.SetText(text.data(), text.size());
  while (lexer.NextToken()) {
  }
  ProcessCommand(text.c_str(), 1);
  return 0;
}
