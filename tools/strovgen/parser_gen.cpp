/*
 * Builds the action table of an LALR(1) parser from the grammar rules. BuildParser numbers the
 * symbols, works out which nonterminals can be empty and what each can start with, and uses that
 * in `closure` to grow the canonical LR(1) states from an added start rule. States that agree
 * apart from their look-aheads are then merged, their actions are recorded under state and symbol,
 * and the table goes out as a balanced search tree. No precedence settles a clash: two different
 * actions for one state and symbol end the build with an error.
 */
#include "tools/strovgen/parser_gen.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "tools/strovgen/lexer_gen.h"

namespace strovgen {
namespace {

// A rule with `dot` symbols of its right side already read, and `la` as the symbol expected after
// the whole rule. The sort order matters: sorted items serve as a state's key, and items that
// differ in look-ahead alone lie side by side for the merge by core.
struct Item {
  int rule;
  int dot;
  int la;
  bool operator<(const Item& o) const { return std::tie(rule, dot, la) < std::tie(o.rule, o.dot, o.la); }
  bool operator==(const Item& o) const { return rule == o.rule && dot == o.dot && la == o.la; }
};

struct Action {
  std::uint32_t kind;
  std::uint32_t target;
};

// Words an action for the conflict message; the default case is kAccept.
std::string Describe(const Action& a) {
  switch (a.kind) {
    case kShift:
      return "shift to " + std::to_string(a.target);
    case kGoto:
      return "goto " + std::to_string(a.target);
    case kReduce:
      return "reduce by rule " + std::to_string(a.target);
    default:
      return "accept";
  }
}

}  // namespace

// After a false return `out` must not be used: the key check near the end can fail when parts of
// it are already filled.
bool BuildParser(const StrovInput& input, ParserTables* out, std::string* error) {
  if (input.rules.empty()) {
    *error = "no rules";
    return false;
  }
  // ---- symbols ----
  std::vector<std::string> nonterms;
  std::set<std::string> isNonterm;
  for (const GrammarRule& r : input.rules) {
    if (isNonterm.insert(r.lhs).second) nonterms.push_back(r.lhs);
  }
  std::set<std::string> usedTerms;
  for (const GrammarRule& r : input.rules) {
    for (const std::string& s : r.rhs) {
      if (s == "$") {
        *error = "line " + std::to_string(r.line) + ": \"$\" cannot stand in a rule";
        return false;
      }
      // A name that is both a token and a left side counts as the nonterminal.
      if (isNonterm.count(s)) continue;
      bool isToken = false;
      for (const TokenRule& t : input.tokens) isToken = isToken || t.name == s;
      if (!isToken) {
        *error = "line " + std::to_string(r.line) + ": " + s + " is neither a token nor a left side";
        return false;
      }
      usedTerms.insert(s);
    }
  }
  std::vector<std::string> symbols;
  if (input.symbols.empty()) {
    // Default numbering: left sides in order of first appearance, then the end mark, then the used
    // tokens in token order. A token that no rule mentions gets no number.
    symbols = nonterms;
    symbols.push_back("$");
    for (const TokenRule& t : input.tokens) {
      if (usedTerms.count(t.name) && std::find(symbols.begin(), symbols.end(), t.name) == symbols.end())
        symbols.push_back(t.name);
    }
  } else {
    symbols = input.symbols;
    std::set<std::string> listed(symbols.begin(), symbols.end());
    if (listed.size() != symbols.size()) {
      *error = "%symbols lists a symbol twice";
      return false;
    }
    // The list has to match the symbols in use in both directions. Unchecked, a missing one would
    // quietly get the number 0 from num[] below.
    std::set<std::string> expected(usedTerms);
    expected.insert(nonterms.begin(), nonterms.end());
    expected.insert("$");
    for (const std::string& s : expected) {
      if (!listed.count(s)) {
        *error = "%symbols misses " + s;
        return false;
      }
    }
    for (const std::string& s : listed) {
      if (!expected.count(s)) {
        *error = "%symbols lists " + s + ", which the rules do not use";
        return false;
      }
    }
  }
  std::map<std::string, int> num;
  for (std::size_t i = 0; i < symbols.size(); ++i) num[symbols[i]] = static_cast<int>(i);
  const int nsym = static_cast<int>(symbols.size());
  const int endSym = num["$"];
  std::vector<char> nonterm(nsym, 0);
  for (const std::string& s : nonterms) nonterm[num[s]] = 1;

  std::string startName = input.start.empty() ? input.rules[0].lhs : input.start;
  if (!isNonterm.count(startName)) {
    *error = "start symbol " + startName + " has no rule";
    return false;
  }

  // Rules; the extra last rule is the augmented start S' -> start.
  std::vector<int> lhs;
  std::vector<std::vector<int>> rhs;
  for (const GrammarRule& r : input.rules) {
    lhs.push_back(num[r.lhs]);
    std::vector<int> v;
    for (const std::string& s : r.rhs) v.push_back(num[s]);
    rhs.push_back(v);
  }
  const int augmented = static_cast<int>(lhs.size());
  // -1 is no symbol: this rule stays out of rulesOf, so closure cannot add it again, and out of
  // the emitted rules.
  lhs.push_back(-1);
  rhs.push_back({num[startName]});
  std::vector<std::vector<int>> rulesOf(nsym);
  for (int r = 0; r < augmented; ++r) rulesOf[lhs[r]].push_back(r);

  // ---- nullable and FIRST ----
  std::vector<char> nullable(nsym, 0);
  std::vector<std::set<int>> first(nsym);
  for (int s = 0; s < nsym; ++s) {
    if (!nonterm[s]) first[s].insert(s);
  }
  // Passes repeat until one adds nothing, because a rule may depend on a later one. For A -> B c,
  // FIRST(A) takes in FIRST(B), and c too if B can be empty. An empty right side leaves allNull
  // true, which is where nullable starts.
  for (bool changed = true; changed;) {
    changed = false;
    for (int r = 0; r < augmented; ++r) {
      int a = lhs[r];
      bool allNull = true;
      for (int s : rhs[r]) {
        const std::set<int> from = first[s];  // a copy: s may be a itself
        for (int t : from) changed |= first[a].insert(t).second;
        if (!nullable[s]) {
          allNull = false;
          break;
        }
      }
      if (allNull && !nullable[a]) nullable[a] = changed = true;
    }
  }

  // For each item with a nonterminal after the dot, adds that nonterminal's rules with the
  // look-aheads possible there. From A -> . B C with look-ahead $, the rules of B enter with
  // FIRST(C), and with $ too if C can be empty. The result is sorted, so equal states compare
  // equal.
  auto closure = [&](std::vector<Item> items) {
    std::set<Item> set(items.begin(), items.end());
    std::vector<Item> work(items);
    while (!work.empty()) {
      Item it = work.back();
      work.pop_back();
      const std::vector<int>& body = rhs[it.rule];
      if (it.dot >= static_cast<int>(body.size())) continue;
      int b = body[it.dot];
      if (!nonterm[b]) continue;
      // FIRST of what follows b, then the item's look-ahead.
      std::set<int> la;
      bool rest = true;
      for (std::size_t k = it.dot + 1; k < body.size(); ++k) {
        la.insert(first[body[k]].begin(), first[body[k]].end());
        if (!nullable[body[k]]) {
          rest = false;
          break;
        }
      }
      if (rest) la.insert(it.la);
      for (int r : rulesOf[b]) {
        for (int a : la) {
          Item n{r, 0, a};
          if (set.insert(n).second) work.push_back(n);
        }
      }
    }
    return std::vector<Item>(set.begin(), set.end());
  };

  // ---- canonical LR(1) collection ----
  std::map<std::vector<Item>, int> stateIds;
  std::vector<std::vector<Item>> states;
  std::vector<std::map<int, int>> gotos;
  states.push_back(closure({Item{augmented, 0, endSym}}));
  stateIds[states[0]] = 0;
  for (std::size_t i = 0; i < states.size(); ++i) {
    // Advanced items are gathered by symbol first, since pushing to `states` may move states[i].
    // The map visits symbols in ascending order, which keeps the state numbers the same from run
    // to run.
    std::map<int, std::vector<Item>> kernels;
    for (const Item& it : states[i]) {
      if (it.dot < static_cast<int>(rhs[it.rule].size()))
        kernels[rhs[it.rule][it.dot]].push_back(Item{it.rule, it.dot + 1, it.la});
    }
    std::map<int, int> row;
    for (auto& [sym, kernel] : kernels) {
      std::vector<Item> next = closure(kernel);
      auto found = stateIds.find(next);
      if (found == stateIds.end()) {
        found = stateIds.emplace(next, static_cast<int>(states.size())).first;
        states.push_back(next);
      }
      row[sym] = found->second;
    }
    gotos.push_back(row);
    // A description of a few kilobytes can need exponentially many states;
    // the system's languages need a few hundred.
    if (states.size() > 20000) {
      *error = "the grammar's automaton is too large";
      return false;
    }
  }

  // ---- merge by core (LALR) ----
  std::map<std::vector<std::pair<int, int>>, int> coreIds;
  std::vector<int> lalrOf(states.size());
  for (std::size_t i = 0; i < states.size(); ++i) {
    std::vector<std::pair<int, int>> core;
    for (const Item& it : states[i]) core.emplace_back(it.rule, it.dot);
    // The items are sorted, so repeats are neighbours: rule 3 at dot 1 with two look-aheads leaves
    // a single (3, 1).
    core.erase(std::unique(core.begin(), core.end()), core.end());
    auto found = coreIds.emplace(core, static_cast<int>(coreIds.size())).first;
    // State 0 is handled first and gets core number 0, so the start state stays 0 after the merge.
    lalrOf[i] = found->second;
  }
  const int lalrCount = static_cast<int>(coreIds.size());

  std::map<std::pair<int, int>, Action> actions;
  auto set = [&](int state, int sym, Action a, std::string* err) {
    // States merged into one offer the same shifts and gotos again, so an equal action passes.
    // Merging can also bring two different reductions together on one symbol, which is reported
    // like any other conflict.
    auto [it, fresh] = actions.emplace(std::make_pair(state, sym), a);
    if (fresh || (it->second.kind == a.kind && it->second.target == a.target)) return true;
    *err = "conflict in state " + std::to_string(state) + " on " + symbols[sym] + ": " + Describe(it->second) + " or " +
           Describe(a);
    return false;
  };
  for (std::size_t i = 0; i < states.size(); ++i) {
    int L = lalrOf[i];
    for (const auto& [sym, target] : gotos[i]) {
      if (!set(L, sym, Action{nonterm[sym] ? kGoto : kShift, static_cast<std::uint32_t>(lalrOf[target])}, error))
        return false;
    }
    for (const Item& it : states[i]) {
      if (it.dot != static_cast<int>(rhs[it.rule].size())) continue;
      // The added rule carries `$` as its look-ahead throughout, so accept is entered for the end
      // of input alone.
      Action a = it.rule == augmented ? Action{kAccept, 0} : Action{kReduce, static_cast<std::uint32_t>(it.rule)};
      if (!set(L, it.la, a, error)) return false;
    }
  }

  // ---- output ----
  out->symbols = symbols;
  out->rules.clear();
  std::uint32_t longest = 0;
  for (int r = 0; r < augmented; ++r) {
    // The left side comes first, so A -> b c is stored as three numbers and counts as 3 for
    // longestRule; an empty rule counts as 1.
    std::vector<std::uint32_t> v{static_cast<std::uint32_t>(lhs[r])};
    for (int s : rhs[r]) v.push_back(static_cast<std::uint32_t>(s));
    longest = std::max<std::uint32_t>(longest, static_cast<std::uint32_t>(v.size()));
    out->rules.push_back(v);
  }
  out->stateCount = static_cast<std::uint32_t>(lalrCount);
  out->nonterminalCount = static_cast<std::uint32_t>(nonterms.size());
  out->terminalCount = static_cast<std::uint32_t>(nsym - nonterms.size());
  out->endSymbol = static_cast<std::uint32_t>(endSym);
  out->longestRule = longest;

  std::vector<std::pair<std::int64_t, Action>> keyed;
  for (const auto& [key, a] : actions) {
    // Unique, because the symbol is below nsym: state 3 and symbol 4 out of 10 give 34. The 64-bit
    // arithmetic lets the check see a key that the 32-bit field could not hold.
    std::int64_t k = static_cast<std::int64_t>(key.first) * nsym + key.second;
    if (k > 0x7FFFFFFF) {
      *error = "the parse table's keys overflow 32 bits";
      return false;
    }
    keyed.emplace_back(k, a);
  }
  // BalancedTree knows positions, not keys, so ascending order here is what makes left mean
  // smaller and right larger.
  std::sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  out->table.clear();
  for (const TreeSlot& slot : BalancedTree(keyed.size())) {
    const auto& [k, a] = keyed[slot.item];
    out->table.push_back(ParseNode{static_cast<std::int32_t>(k), a.kind, a.target, slot.left, slot.right});
  }
  return true;
}

}  // namespace strovgen
