// The input of the table generator: a language's token rules and grammar,
// read from a ".strov" file.
//
// File format (one item per line, "#" starts a comment line):
//   %name <identifier>            names the generated namespace strov_<identifier>
//   %define <NAME> <regex>        a named pattern, used as {NAME} in later patterns
//   %tokens                       then one token per line: [id] <NAME> <regex>
//   %symbols                      optional: every grammar symbol, "$" included,
//                                 in the order of their numbers (names separated
//                                 by blanks or line breaks)
//   %start <NAME>                 optional: the start symbol (default: the left
//                                 side of rule 0)
//   %rules                        then one rule per line: [no] LHS -> symbols...
//                                 (nothing after "->" is an empty right side)
// Token ids and rule numbers are their order in the file; a number written in
// front is checked against it.
//
// Patterns: "text" (escapes \n \r \t \\ \" \xHH), [class] with ranges and a
// leading ^ for the complement, . for any byte 1-255, ( ) grouping, | choice,
// postfix * + ?, {NAME} for a %define. Blanks between parts are ignored.
#pragma once

#include <string>
#include <vector>

namespace strovgen {

struct TokenRule {
  std::string name;
  std::string pattern;
  int line = 0;
};

struct GrammarRule {
  std::string lhs;
  std::vector<std::string> rhs;
  int line = 0;
};

struct StrovInput {
  std::string name;
  std::vector<std::pair<std::string, std::string>> defines;
  std::vector<TokenRule> tokens;
  std::vector<std::string> symbols;  // empty: numbered by the generator
  std::string start;
  std::vector<GrammarRule> rules;
};

// Reads a input from text; false with a message ("line N: ...") on error.
bool ParseInput(const std::string& text, StrovInput* input, std::string* error);

}  // namespace strovgen
