/*
 * Turns the token patterns of a description into one deterministic, minimal byte automaton and
 * lays its transitions out as a search tree. BuildLexer hands each pattern to a PatternParser,
 * which appends states to one shared nondeterministic automaton and returns a start and an end
 * state. Closure and a subset construction then make that automaton deterministic, partition
 * refinement merges equal states, and a breadth-first walk numbers what is left. BalancedTree
 * arranges the sorted edges for searching, and the parser generator uses it for its own table too.
 * Byte 0 is kept out of patterns and transitions.
 */
#include "tools/strovgen/lexer_gen.h"

#include <algorithm>
#include <bitset>
#include <cctype>
#include <map>
#include <queue>
#include <set>
#include <unordered_set>

namespace strovgen {
namespace {

using ByteSet = std::bitset<256>;

// Limits that keep a description from exhausting the stack, the memory or
// the time: parentheses nest at most this deep, the patterns together make
// at most this many automaton states before and after determinisation (a
// few {NAME}s that each use the one before twice double the pattern each
// time; a few bytes of pattern can need exponentially many states). The
// system's languages stay far below them, and the scanner steps through a
// flat table only up to 4096 states anyway.
constexpr int kMaxNesting = 200;
constexpr std::size_t kMaxNfaStates = 50000;
// Counted before minimisation, so a language whose minimal scanner would be small can still be
// refused.
constexpr std::size_t kMaxDfaStates = 4096;

// `edges` consume one byte from their set, `eps` consume nothing, and `accept` is the id of the
// token whose pattern ends here, or -1. States name each other by index, because the vector that
// holds them moves as it grows.
struct NfaState {
  std::vector<std::pair<ByteSet, int>> edges;
  std::vector<int> eps;
  int accept = -1;
};

// A piece of automaton with one way in and one way out. A freshly built piece has no edges leaving
// `end`, so the level above can hang its own on it.
struct Fragment {
  int start;
  int end;
};

// Recursive descent over one pattern: Alt splits at '|', Cat chains parts, Post applies '*', '+'
// and '?', and Atom reads a string, class, dot, group or {NAME}. Each level hands a Fragment to
// the one above, and this nesting sets the binding: "a" | "b" "c"* is an a, or a b followed by any
// number of c.
class PatternParser {
 public:
  PatternParser(std::vector<NfaState>* nfa, const std::vector<std::pair<std::string, std::string>>* defines)
      : nfa_(nfa), defines_(defines) {}

  // The whole text has to be used up: Alt stops at a ')' that nothing opened, and the position
  // check then reports it. `depth` counts the {NAME} expansions around this text.
  bool Parse(const std::string& text, Fragment* out, std::string* error, int depth = 0) {
    text_ = &text;
    pos_ = 0;
    depth_ = depth;
    error_ = error;
    if (!Alt(out)) return false;
    // Alt makes its joining states after its own check, so the limit can be hit there and has to
    // be tested once more.
    if (tooLarge_) return TooLarge();
    Skip();
    if (pos_ != text.size()) return Fail("unexpected '" + std::string(1, text[pos_]) + "'");
    return true;
  }

 private:
  // At the limit the result is 0, the start state that BuildLexer pushes first, so callers can go
  // on indexing without a test after each call.
  int NewState() {
    if (nfa_->size() >= kMaxNfaStates) tooLarge_ = true;
    if (tooLarge_) return 0;  // the parse fails at its next check
    nfa_->push_back(NfaState());
    return static_cast<int>(nfa_->size()) - 1;
  }
  bool TooLarge() { return Fail("the patterns need more than " + std::to_string(kMaxNfaStates) + " states"); }
  bool Fail(const std::string& msg) {
    *error_ = msg + " at offset " + std::to_string(pos_) + " of pattern " + *text_;
    return false;
  }
  // White space between parts is layout: "a" "b" matches the same as "ab". A blank to be matched
  // has to stand in a string or a class, which read their bytes without Skip.
  void Skip() {
    while (pos_ < text_->size() && std::isspace(static_cast<unsigned char>((*text_)[pos_]))) ++pos_;
  }
  bool AtEnd() { return pos_ >= text_->size(); }
  char Peek() { return (*text_)[pos_]; }

  bool Alt(Fragment* out) {
    Fragment f;
    if (!Cat(&f)) return false;
    Skip();
    while (!AtEnd() && Peek() == '|') {
      ++pos_;
      Fragment g;
      if (!Cat(&g)) return false;
      if (tooLarge_) return TooLarge();
      // A new start branches to both sides and both ends meet in a new end. f then stands for the
      // joined pair, so further alternatives group from the left.
      int s = NewState(), e = NewState();
      (*nfa_)[s].eps = {f.start, g.start};
      (*nfa_)[f.end].eps.push_back(e);
      (*nfa_)[g.end].eps.push_back(e);
      f = {s, e};
      Skip();
    }
    *out = f;
    return true;
  }

  bool Cat(Fragment* out) {
    Skip();
    bool any = false;
    Fragment f{};
    // '|' and ')' are left for the callers. Meeting one at once, as in (), leaves `any` false and
    // is an error, so an optional part has to be written with '?'.
    while (!AtEnd() && Peek() != '|' && Peek() != ')') {
      Fragment g;
      if (!Post(&g)) return false;
      if (tooLarge_) return TooLarge();
      if (any) {
        (*nfa_)[f.end].eps.push_back(g.start);
        f.end = g.end;
      } else {
        f = g;
        any = true;
      }
      Skip();
    }
    if (!any) return Fail("empty pattern");
    *out = f;
    return true;
  }

  bool Post(Fragment* out) {
    Fragment f;
    if (!Atom(&f)) return false;
    for (;;) {
      Skip();
      if (AtEnd()) break;
      char c = Peek();
      if (c != '*' && c != '+' && c != '?') break;
      ++pos_;
      // '*' and '?' get a way past the piece (s to e), '*' and '+' a way back to its start. The
      // fresh outer states keep that loop inside when operators stack up or a neighbour is chained
      // on.
      int s = NewState(), e = NewState();
      (*nfa_)[s].eps.push_back(f.start);
      (*nfa_)[f.end].eps.push_back(e);
      if (c != '+') (*nfa_)[s].eps.push_back(e);
      if (c != '?') (*nfa_)[f.end].eps.push_back(f.start);
      f = {s, e};
    }
    *out = f;
    return true;
  }

  bool Escape(unsigned char* out) {
    if (AtEnd()) return Fail("pattern ends after a backslash");
    char c = (*text_)[pos_++];
    switch (c) {
      case 'n':
        *out = '\n';
        return true;
      case 'r':
        *out = '\r';
        return true;
      case 't':
        *out = '\t';
        return true;
      case 'x': {
        // Exactly two hex digits are taken, so \x41B is the byte 0x41 followed by a B.
        if (pos_ + 2 > text_->size()) return Fail("short \\x escape");
        std::string hex = text_->substr(pos_, 2);
        if (!std::isxdigit(static_cast<unsigned char>(hex[0])) || !std::isxdigit(static_cast<unsigned char>(hex[1])))
          return Fail("bad \\x escape");
        pos_ += 2;
        *out = static_cast<unsigned char>(std::stoul(hex, nullptr, 16));
        return true;
      }
      // Any other byte stands for itself, which is how a quote, a backslash or a ']' gets into a
      // string or class.
      default:
        *out = static_cast<unsigned char>(c);
        return true;
    }
  }

  Fragment Single(const ByteSet& set) {
    int s = NewState(), e = NewState();
    (*nfa_)[s].edges.emplace_back(set, e);
    return {s, e};
  }

  bool Atom(Fragment* out) {
    Skip();
    if (AtEnd()) return Fail("pattern ends early");
    char c = (*text_)[pos_++];
    if (c == '"') {
      // A string becomes a chain with one state more than it has bytes: "if" makes three. The
      // closing quote is tested before escapes are decoded, so \" adds a quote instead of ending
      // the string.
      int s = NewState(), cur = s;
      bool closed = false;
      while (!AtEnd()) {
        unsigned char b = static_cast<unsigned char>((*text_)[pos_++]);
        if (b == '"') {
          closed = true;
          break;
        }
        if (b == '\\' && !Escape(&b)) return false;
        if (b == 0) return Fail("NUL in a pattern");
        int n = NewState();
        ByteSet set;
        set.set(b);
        (*nfa_)[cur].edges.emplace_back(set, n);
        cur = n;
      }
      if (!closed) return Fail("unterminated string");
      if (cur == s) return Fail("empty string");
      *out = {s, cur};
      return true;
    }
    if (c == '[') {
      ByteSet set;
      bool negate = false;
      if (!AtEnd() && Peek() == '^') {
        negate = true;
        ++pos_;
      }
      bool closed = false;
      while (!AtEnd()) {
        unsigned char b = static_cast<unsigned char>((*text_)[pos_++]);
        if (b == ']') {
          closed = true;
          break;
        }
        if (b == '\\' && !Escape(&b)) return false;
        unsigned char hi = b;
        // A '-' makes a range unless ']' follows it: [a-c] sets a, b and c, while [a-] sets a and
        // '-'.
        if (pos_ + 1 < text_->size() && Peek() == '-' && (*text_)[pos_ + 1] != ']') {
          ++pos_;
          hi = static_cast<unsigned char>((*text_)[pos_++]);
          if (hi == '\\' && !Escape(&hi)) return false;
          if (hi < b) return Fail("reversed range");
        }
        // `v` is wider than a byte: with hi at 255 an unsigned char would wrap to 0 and the loop
        // would not end.
        for (unsigned v = b; v <= hi; ++v) set.set(v);
      }
      if (!closed) return Fail("unterminated class");
      // The flip comes before byte 0 is cleared, as the other order would bring byte 0 back. [^]
      // flips an empty set and matches any byte from 1 to 255, while [\x00] ends up empty and is
      // refused.
      if (negate) set.flip();
      set.reset(0);
      if (set.none()) return Fail("empty class");
      *out = Single(set);
      return true;
    }
    if (c == '.') {
      // A line feed matches as well, unlike with the '.' of lex.
      ByteSet set;
      set.set();
      set.reset(0);
      *out = Single(set);
      return true;
    }
    if (c == '(') {
      // Counted per parser, so the text of a {NAME} starts again from 0; `depth_` bounds those
      // expansions.
      if (++nesting_ > kMaxNesting) return Fail("parentheses nest deeper than " + std::to_string(kMaxNesting));
      if (!Alt(out)) return false;
      --nesting_;
      Skip();
      if (AtEnd() || Peek() != ')') return Fail("missing ')'");
      ++pos_;
      return true;
    }
    if (c == '{') {
      std::size_t close = text_->find('}', pos_);
      if (close == std::string::npos) return Fail("missing '}'");
      std::string name = text_->substr(pos_, close - pos_);
      pos_ = close + 1;
      if (depth_ > 32) return Fail("patterns nest too deep");
      // Searched from the back, so the last definition of a name wins. Its text is parsed anew at
      // each use and gets states of its own, since two uses are linked to different neighbours. A
      // definition that names itself expands until `depth_` passes 32 and then fails.
      for (auto it = defines_->rbegin(); it != defines_->rend(); ++it) {
        if (it->first != name) continue;
        PatternParser sub(nfa_, defines_);
        return sub.Parse(it->second, out, error_, depth_ + 1);
      }
      return Fail("unknown pattern {" + name + "}");
    }
    // Stepping back makes the reported offset point at the byte itself. Bare letters end up here,
    // as literal text has to be quoted.
    --pos_;
    return Fail("unexpected '" + std::string(1, c) + "'");
  }

  std::vector<NfaState>* nfa_;
  const std::vector<std::pair<std::string, std::string>>* defines_;
  const std::string* text_ = nullptr;
  std::size_t pos_ = 0;
  int depth_ = 0;
  int nesting_ = 0;
  bool tooLarge_ = false;
  std::string* error_ = nullptr;
};

// The states reachable from `set` without a byte, sorted. `mark` (one entry
// per state) and `round` are kept from call to call, so a closure costs what
// it visits rather than a pass over every state.
void Closure(const std::vector<NfaState>& nfa, std::vector<int>* set, std::vector<unsigned>* mark,
             unsigned* round) {
  // A new round number invalidates the old marks without clearing them. They are really cleared
  // when the automaton's size differs from the last call, or when `round` wraps to 0 and old marks
  // could pass for new ones.
  if (mark->size() != nfa.size() || ++*round == 0) {
    mark->assign(nfa.size(), 0);
    *round = 1;
  }
  std::vector<int> work = *set;
  for (int s : work) (*mark)[s] = *round;
  while (!work.empty()) {
    int s = work.back();
    work.pop_back();
    for (int t : nfa[s].eps) {
      if ((*mark)[t] != *round) {
        (*mark)[t] = *round;
        set->push_back(t);
        work.push_back(t);
      }
    }
  }
  std::sort(set->begin(), set->end());
}

}  // namespace

// Three items give the slots {1, 1, 2}, {0, -1, -1} and {2, -1, -1}: the middle item at the root,
// then its children. -1 means no child, and a count of 0 yields no slots, so not even a root.
std::vector<TreeSlot> BalancedTree(std::size_t count) {
  std::vector<TreeSlot> slots;
  slots.reserve(count);
  // Pre-order: a range's middle item, then its left half, then its right.
  struct Build {
    std::vector<TreeSlot>* slots;
    std::int32_t operator()(std::size_t lo, std::size_t hi) {
      if (lo >= hi) return -1;
      std::size_t mid = lo + (hi - lo) / 2;
      // The slot is taken before its children take theirs, which puts the root at 0; the links are
      // filled in once both halves are laid out.
      std::int32_t me = static_cast<std::int32_t>(slots->size());
      slots->push_back(TreeSlot{mid, -1, -1});
      std::int32_t l = (*this)(lo, mid);
      std::int32_t r = (*this)(mid + 1, hi);
      (*slots)[me].left = l;
      (*slots)[me].right = r;
      return me;
    }
  };
  Build{&slots}(0, count);
  return slots;
}

// Errors return before anything is written to `out`. A token's id is its position in input.tokens,
// so the order of the token rules sets their priority.
bool BuildLexer(const StrovInput& input, LexerTables* out, std::string* error) {
  if (input.tokens.empty()) {
    *error = "no tokens";
    return false;
  }
  std::vector<NfaState> nfa;
  nfa.push_back(NfaState());  // the start state
  for (std::size_t id = 0; id < input.tokens.size(); ++id) {
    PatternParser p(&nfa, &input.defines);
    Fragment f;
    std::string msg;
    if (!p.Parse(input.tokens[id].pattern, &f, &msg)) {
      *error = "line " + std::to_string(input.tokens[id].line) + ": token " + input.tokens[id].name + ": " + msg;
      return false;
    }
    nfa[0].eps.push_back(f.start);
    // Each Parse builds new states, so this end belongs to one token and no earlier id is
    // overwritten.
    nfa[f.end].accept = static_cast<int>(id);
  }

  // Bytes that every edge of the patterns treats alike form one class (the
  // partition that all the edges' byte sets refine); the subset
  // construction follows one byte of each class instead of all 255.
  std::vector<int> classOf(256, 0);
  std::vector<int> representative;
  {
    std::unordered_set<ByteSet> distinct;
    for (const NfaState& st : nfa) {
      for (const auto& e : st.edges) distinct.insert(e.first);
    }
    int count = 1;
    std::vector<int> remap;
    for (const ByteSet& set : distinct) {
      remap.assign(static_cast<std::size_t>(count) * 2, -1);
      int next = 0;
      for (int b = 1; b < 256; ++b) {
        // A byte's new class follows from its old class and whether the set holds it. With one
        // class and the set 0-9, byte 1 comes first and makes the non-digits class 0; the digits
        // then become class 1.
        int& to = remap[static_cast<std::size_t>(classOf[b]) * 2 + (set.test(b) ? 1 : 0)];
        if (to < 0) to = next++;
        classOf[b] = to;
      }
      count = next;
    }
    representative.assign(static_cast<std::size_t>(count), -1);
    for (int b = 1; b < 256; ++b) {
      if (representative[classOf[b]] < 0) representative[classOf[b]] = b;
    }
  }

  // Subset construction over the bytes 1-255.
  std::map<std::vector<int>, int> ids;
  std::vector<std::vector<int>> sets;
  std::vector<std::vector<int>> trans;  // [state][byte] -> state or -1
  std::vector<int> accept;
  std::vector<int> start{0};
  std::vector<unsigned> mark;
  unsigned round = 0;
  Closure(nfa, &start, &mark, &round);
  ids[start] = 0;
  sets.push_back(start);
  // `sets` is also the work list: new subsets are appended and this loop reaches them later.
  for (std::size_t i = 0; i < sets.size(); ++i) {
    std::vector<int> row(256, -1);
    int acc = -1;
    for (int s : sets[i]) {
      // With "if" as token 0 and [a-z]+ as token 1, the subset after i, f holds both end states
      // and the lower id, 0, wins.
      if (nfa[s].accept >= 0 && (acc < 0 || nfa[s].accept < acc)) acc = nfa[s].accept;
    }
    accept.push_back(acc);
    std::vector<int> classRow(representative.size(), -1);
    for (std::size_t c = 0; c < representative.size(); ++c) {
      int b = representative[c];
      std::vector<int> next;
      for (int s : sets[i]) {
        for (const auto& e : nfa[s].edges) {
          if (e.first.test(b)) next.push_back(e.second);
        }
      }
      if (next.empty()) continue;
      std::sort(next.begin(), next.end());
      // Closure keeps what it is given, so a state reached over two edges has to be reduced to one
      // here, or equal subsets would get different keys in `ids`.
      next.erase(std::unique(next.begin(), next.end()), next.end());
      Closure(nfa, &next, &mark, &round);
      auto it = ids.find(next);
      if (it == ids.end()) {
        if (sets.size() >= kMaxDfaStates) {
          *error = "the scanner needs more than " + std::to_string(kMaxDfaStates) + " states";
          return false;
        }
        it = ids.emplace(next, static_cast<int>(sets.size())).first;
        sets.push_back(next);
      }
      classRow[c] = it->second;
    }
    for (int b = 1; b < 256; ++b) row[b] = classRow[classOf[b]];
    trans.push_back(std::move(row));
  }

  // Every state of a pattern's automaton leads to its end, so every subset
  // reached can still accept; no dead state exists to be removed.
  // Minimisation by refinement: states start grouped by accepted token.
  std::size_t n = sets.size();
  std::vector<int> cls(n);
  {
    std::map<int, int> byToken;
    for (std::size_t s = 0; s < n; ++s) {
      auto it = byToken.emplace(accept[s], static_cast<int>(byToken.size())).first;
      cls[s] = it->second;
    }
  }
  std::size_t classes = 0;
  for (;;) {
    std::map<std::vector<int>, int> sig;
    std::vector<int> next(n);
    for (std::size_t s = 0; s < n; ++s) {
      std::vector<int> key;
      key.reserve(257);
      // With the old class at the head of the key, a round can split classes but not merge them.
      // An unchanged count therefore means that the partition is stable.
      key.push_back(cls[s]);
      for (int b = 1; b < 256; ++b) key.push_back(trans[s][b] < 0 ? -1 : cls[trans[s][b]]);
      auto it = sig.emplace(std::move(key), static_cast<int>(sig.size())).first;
      next[s] = it->second;
    }
    cls.swap(next);
    if (sig.size() == classes) break;
    classes = sig.size();
  }

  // Number the minimal states breadth first from the start, bytes ascending.
  std::vector<int> rep(classes, -1);
  // Members of a final class agree in their token and in the class each byte leads to, so one
  // state can stand for the rest.
  for (std::size_t s = 0; s < n; ++s) {
    if (rep[cls[s]] < 0) rep[cls[s]] = static_cast<int>(s);
  }
  std::vector<int> number(classes, -1);
  std::vector<int> order;
  std::queue<int> q;
  // The start class becomes 0. The numbers follow from the minimal automaton alone, so the order
  // in which `distinct` yielded its sets does not show in the output.
  number[cls[0]] = 0;
  order.push_back(cls[0]);
  q.push(cls[0]);
  while (!q.empty()) {
    int c = q.front();
    q.pop();
    for (int b = 1; b < 256; ++b) {
      int t = trans[rep[c]][b];
      if (t < 0) continue;
      int tc = cls[t];
      if (number[tc] < 0) {
        number[tc] = static_cast<int>(order.size());
        order.push_back(tc);
        q.push(tc);
      }
    }
  }

  struct Edge {
    std::uint32_t from;
    std::uint8_t input;
    std::uint32_t to;
  };
  std::vector<Edge> edges;
  out->accepts.clear();
  for (std::size_t k = 0; k < order.size(); ++k) {
    int c = order[k];
    int s = rep[c];
    if (accept[s] >= 0)
      out->accepts.push_back(DfaAccept{static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(accept[s])});
    for (int b = 1; b < 256; ++b) {
      int t = trans[s][b];
      if (t >= 0) {
        edges.push_back(Edge{static_cast<std::uint32_t>(k), static_cast<std::uint8_t>(b),
                             static_cast<std::uint32_t>(number[cls[t]])});
      }
    }
  }
  // Edges are already in (from, byte) order.
  std::vector<TreeSlot> tree = BalancedTree(edges.size());
  out->transitions.clear();
  for (const TreeSlot& slot : tree) {
    const Edge& e = edges[slot.item];
    out->transitions.push_back(DfaTransition{e.from, e.to, e.input, slot.left, slot.right});
  }
  out->stateCount = static_cast<std::uint32_t>(order.size());
  return true;
}

}  // namespace strovgen
