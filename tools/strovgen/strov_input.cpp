/*
 * Turns the text of a grammar description into a StrovInput, one line at a time. Directives
 * starting with "%" either set a value at once or choose the section that decides how the
 * following plain lines are read. Words are cut off the front of a line by TakeWord, and whatever
 * is left serves as a pattern or as further symbols. Items are appended to the caller's object, so
 * it must start out empty for the number checks to hold, and after an error it keeps what was read
 * before the bad line.
 */
#include "tools/strovgen/strov_input.h"

#include <cctype>
#include <sstream>

namespace strovgen {
namespace {

std::string Trim(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// Splits off the first blank-separated word.
std::string TakeWord(std::string* rest) {
  // With nothing left this returns an empty word and leaves the rest empty, which callers use to
  // detect a missing part.
  std::string s = Trim(*rest);
  std::size_t i = 0;
  while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  std::string word = s.substr(0, i);
  *rest = Trim(s.substr(i));
  return word;
}

bool IsNumber(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Whether the digits `s` are the number `n` (leading zeros allowed); a
// number of any length is compared without overflowing.
bool IsNumberEqual(const std::string& s, std::size_t n) {
  std::size_t value = 0;
  for (char c : s) {
    std::size_t digit = static_cast<std::size_t>(c - '0');
    // The first test keeps value * 10 from overflowing: for n = 12 and "13", value 1 exceeds (12 -
    // 3) / 10 = 0. If digit is larger than n the subtraction wraps and that test passes, but value
    // is at most n, so the second test rejects it.
    if (value > (n - digit) / 10 || value * 10 + digit > n) return false;
    value = value * 10 + digit;
  }
  return value == n;
}

bool IsIdentifier(const std::string& s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

}  // namespace

bool ParseInput(const std::string& text, StrovInput* input, std::string* error) {
  // The section stays in force across %name, %define and %start lines.
  enum Section { NONE, TOKENS, SYMBOLS, RULES } section = NONE;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  auto fail = [&](const std::string& msg) {
    *error = "line " + std::to_string(lineNo) + ": " + msg;
    return false;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '%') {
      std::string rest = line;
      std::string word = TakeWord(&rest);
      if (word == "%name") {
        input->name = TakeWord(&rest);
        // The name becomes part of the generated namespace's name.
        if (!IsIdentifier(input->name)) return fail("%name needs an identifier (letters, digits, \"_\")");
      } else if (word == "%define") {
        std::string name = TakeWord(&rest);
        if (name.empty() || rest.empty()) return fail("%define needs a name and a pattern");
        input->defines.emplace_back(name, rest);
      } else if (word == "%start") {
        input->start = TakeWord(&rest);
      } else if (word == "%tokens") {
        section = TOKENS;
      } else if (word == "%symbols") {
        section = SYMBOLS;
      } else if (word == "%rules") {
        section = RULES;
      } else {
        return fail("unknown directive " + word);
      }
      continue;
    }
    std::string rest = line;
    switch (section) {
      case NONE:
        return fail("text outside a section");
      case TOKENS: {
        std::string first = TakeWord(&rest);
        if (IsNumber(first)) {
          // The count stored so far is the next id: after two tokens, "2" or "02" passes and "3"
          // fails.
          if (!IsNumberEqual(first, input->tokens.size())) return fail("token number " + first + " out of order");
          first = TakeWord(&rest);
        }
        if (first.empty() || rest.empty()) return fail("a token needs a name and a pattern");
        // Blanks inside the pattern survive, since TakeWord trims only the ends.
        input->tokens.push_back(TokenRule{first, rest, lineNo});
        break;
      }
      case SYMBOLS:
        while (!rest.empty()) input->symbols.push_back(TakeWord(&rest));
        break;
      case RULES: {
        std::string first = TakeWord(&rest);
        if (IsNumber(first)) {
          if (!IsNumberEqual(first, input->rules.size())) return fail("rule number " + first + " out of order");
          first = TakeWord(&rest);
        }
        GrammarRule rule;
        rule.lhs = first;
        rule.line = lineNo;
        if (TakeWord(&rest) != "->") return fail("a rule needs \"->\" after its left side");
        while (!rest.empty()) rule.rhs.push_back(TakeWord(&rest));
        if (rule.lhs.empty()) return fail("a rule needs a left side");
        input->rules.push_back(rule);
        break;
      }
    }
  }
  if (input->name.empty()) {
    lineNo = 0;
    return fail("missing %name");
  }
  return true;
}

}  // namespace strovgen
