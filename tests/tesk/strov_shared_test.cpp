// The look-up tables the scanner and parser derive from a language's tables
// are built once and shared; they follow the tables' bytes, never only their
// address.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tesk/strov_parser.h"
#include "tesk/strov_scanner.h"
#include "tesk/strov_table_cache.h"
#include "tests/tesk/strov_test_lang.h"

namespace {

using tesk::CStrovTableCache;
using tesk_test::TestLanguage;

// Shows where an automaton's flattened table lives.
class DerivedProbe : public tesk::CStrovDfa {
 public:
  const void* Dense() const { return m_pDense; }
};

const char* kWords = "%name w\n%tokens\nBLANK \" \"+\nNUM [0-9]+\nKW \"if\"\nWORD [a-z]+\n";

TEST(StrovShared, AutomataOverEqualTablesShareOneBuild) {
  TestLanguage a, b;
  std::string error;
  ASSERT_TRUE(a.Build(kWords, 0, &error)) << error;
  ASSERT_TRUE(b.Build(kWords, 0, &error)) << error;
  ASSERT_NE(a.View().transitions, b.View().transitions);
  DerivedProbe x, y, z;
  x.Init(&a);
  y.Init(&a);
  z.Init(&b);
  ASSERT_NE(x.Dense(), nullptr);
  EXPECT_EQ(x.Dense(), y.Dense());
  EXPECT_EQ(x.Dense(), z.Dense()) << "equal tables at another address";
  // A reset automaton lets go; the others keep stepping through the build.
  x.Reset();
  EXPECT_EQ(x.Dense(), nullptr);
  EXPECT_TRUE(y.Step('i'));
  EXPECT_TRUE(y.Step('f'));
  int id = -1;
  EXPECT_TRUE(y.GetAcceptToken(&id));
  EXPECT_EQ(id, 2);
}

// Tables rewritten in place (same address, same size, other bytes) are
// another language: a store keyed by address would answer with the old one.
TEST(StrovShared, TablesRewrittenInPlaceAreBuiltAfresh) {
  TestLanguage lang;
  std::string error;
  ASSERT_TRUE(lang.Build("%name p\n%tokens\nA \"ab\"\nB \"cd\"\n", 0, &error)) << error;
  const void* where = lang.View().transitions;
  EXPECT_EQ(tesk_test::ScanAll(&lang, "ab")[0].name, "A");
  ASSERT_TRUE(lang.Build("%name p\n%tokens\nA \"xy\"\nB \"cd\"\n", 0, &error)) << error;
  ASSERT_EQ(lang.View().transitions, where) << "the test needs the tables at the same address";
  std::vector<tesk_test::Tok> got = tesk_test::ScanAll(&lang, "xy");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].name, "A");
  EXPECT_EQ(tesk_test::ScanAll(&lang, "ab")[0].name, "failed");

  // The same for the parser's action table.
  ASSERT_TRUE(lang.Build("%name l\n%tokens\nNUM [0-9]+\nC \",\"\n%rules\nL -> NUM\nL -> NUM C L\n", 0, &error))
      << error;
  std::vector<tesk::STROV_PARSE_NODE> table(lang.View().table, lang.View().table + lang.View().tableCount);
  tesk_test::TablesView view = lang.View();
  view.table = table.data();
  TestLanguage inPlace;
  inPlace.Use(view);
  auto parses = [&](const char* text) {
    tesk::CStrovTextScanner scanner(&inPlace, text);
    tesk::CStrovParser parser(&inPlace, &scanner);
    return parser.Parse().IsValid();
  };
  EXPECT_TRUE(parses("1,2"));
  ASSERT_TRUE(table[0].lLeft >= 0 && table[0].lRight >= 0);
  std::swap(table[0].lLeft, table[0].lRight);  // the root's subtrees on the wrong sides
  EXPECT_FALSE(parses("1,2"));
  lang.Activate();
}

TEST(StrovShared, StoreBuildsOncePerContentAndKeepsItsCapacity) {
  CStrovTableCache<int> cache(2);
  int builds = 0;
  auto build = [&] { return ++builds; };
  std::vector<unsigned char> one{1, 2, 3}, two{4, 5}, three{6};
  auto first = cache.Get({{one.data(), one.size()}}, build);
  EXPECT_EQ(cache.Get({{one.data(), one.size()}}, build), first);
  EXPECT_EQ(builds, 1);
  // Sources are compared as a whole list, part by part.
  cache.Get({{one.data(), one.size()}, {two.data(), 0}}, build);
  EXPECT_EQ(builds, 2);
  cache.Get({{two.data(), two.size()}}, build);
  cache.Get({{three.data(), three.size()}}, build);
  EXPECT_EQ(cache.GetCount(), 2u);
  // The least recently used went; what a holder kept stays valid.
  EXPECT_EQ(*first, 1);
  cache.Get({{one.data(), one.size()}}, build);
  EXPECT_EQ(builds, 5);
}

TEST(StrovShared, ManyThreadsGetOneBuild) {
  CStrovTableCache<std::vector<int>> cache;
  std::atomic<int> builds{0};
  std::vector<unsigned char> source(100000, 7);
  constexpr int kThreads = 8;
  std::vector<std::shared_ptr<const std::vector<int>>> got(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        got[t] = cache.Get({{source.data(), source.size()}}, [&] {
          ++builds;
          return std::vector<int>(1000, 3);
        });
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(builds.load(), 1);
  for (const auto& p : got) {
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p, got[0]);
    EXPECT_EQ(p->size(), 1000u);
  }
}

}  // namespace
