// strovgen: makes the Strov scanner and parser tables of a language from its
// ".strov" description (see strov_input.h) and writes them as C++ sources.
//
//   strovgen <input.strov> <header.h> <source.cpp> [<include path of header>]
//   strovgen --check <input.strov>      (build the tables, print their sizes)
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/strovgen/emit.h"
#include "tools/strovgen/lexer_gen.h"
#include "tools/strovgen/parser_gen.h"
#include "tools/strovgen/strov_input.h"

namespace {

// An empty file succeeds with an empty string; if the file cannot be opened, `*out` stays as it
// was. Binary mode keeps the bytes unchanged, which the comparison in WriteIfChanged relies on.
bool ReadFile(const std::string& path, std::string* out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream s;
  s << f.rdbuf();
  *out = s.str();
  return true;
}

// Writes only when the text changed, so unchanged tables rebuild nothing.
bool WriteIfChanged(const std::string& path, const std::string& text) {
  std::string old;
  // A file that cannot be read counts as changed, so a first run creates it.
  if (ReadFile(path, &old) && old == text) return true;
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
  return static_cast<bool>(f);
}

// Status 2 marks a wrong command line; failures of the work itself end with 1.
int Usage() {
  std::fprintf(stderr,
               "usage: strovgen <input.strov> <header.h> <source.cpp> [<header include path>]\n"
               "       strovgen --check <input.strov>\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // --check takes exactly one more argument. An input and a header without a source also make argc
  // 3, and get the usage text.
  bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
  if (!check && argc != 4 && argc != 5) return Usage();
  std::string path = check ? argv[2] : argv[1];
  std::string text;
  if (!ReadFile(path, &text)) {
    std::fprintf(stderr, "strovgen: cannot read %s\n", path.c_str());
    return 1;
  }
  strovgen::StrovInput input;
  std::string error;
  if (!strovgen::ParseInput(text, &input, &error)) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return 1;
  }
  strovgen::LexerTables lexer;
  strovgen::ParserTables parser;
  // Either half may be absent. The builders refuse an empty list with an error, so they are
  // skipped then, and EmitTables gets null for that half.
  bool hasLexer = !input.tokens.empty(), hasParser = !input.rules.empty();
  if (hasLexer && !strovgen::BuildLexer(input, &lexer, &error)) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return 1;
  }
  if (hasParser && !strovgen::BuildParser(input, &parser, &error)) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return 1;
  }
  // Has to return before argv[3] is read, which is null in this mode.
  if (check) {
    std::printf(
        "%s: %u scanner states, %zu transitions, %zu accepting states; %u parser states, %zu parse nodes, "
        "%u nonterminals, %u terminals\n",
        input.name.c_str(), lexer.stateCount, lexer.transitions.size(), lexer.accepts.size(), parser.stateCount,
        parser.table.size(), parser.nonterminalCount, parser.terminalCount);
    return 0;
  }
  std::string headerPath = argv[2], sourcePath = argv[3];
  // gen/a.h gives a.h. Without a '/', find_last_of returns npos, adding 1 wraps to 0, and the
  // whole name is kept.
  std::string include = argc == 5 ? argv[4] : headerPath.substr(headerPath.find_last_of('/') + 1);
  std::string header, body;
  std::string base = path.substr(path.find_last_of('/') + 1);
  strovgen::EmitTables(input, hasLexer ? &lexer : nullptr, hasParser ? &parser : nullptr, base, include, &header, &body);
  // The header goes first; if it cannot be written, the source is not tried.
  if (!WriteIfChanged(headerPath, header) || !WriteIfChanged(sourcePath, body)) {
    std::fprintf(stderr, "strovgen: cannot write %s or %s\n", headerPath.c_str(), sourcePath.c_str());
    return 1;
  }
  return 0;
}
