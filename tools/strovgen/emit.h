// Writes the generated tables as a C++ header and source in the engine's
// formats (tesk/strov_tables.h), inside namespace strov_<name>.
#pragma once

#include <string>

#include "tools/strovgen/lexer_gen.h"
#include "tools/strovgen/parser_gen.h"
#include "tools/strovgen/strov_input.h"

namespace strovgen {

// `lexer` or `parser` may be null when the input has no tokens or no rules.
// `headerInclude` is the path by which the source includes the header.
void EmitTables(const StrovInput& input, const LexerTables* lexer, const ParserTables* parser, const std::string& source,
                const std::string& headerInclude, std::string* header, std::string* body);

}  // namespace strovgen
