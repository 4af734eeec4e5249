/*
 * Each test sets the shared answer, calls the assert function and then reads back what FakeBox
 * recorded in the globals: text, caption and type. The answer decides the returned value: ignore
 * gives false, retry gives true. The last test installs no fake, so the platform box runs there.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/window/msgbox.h"
#include "tesk/tesk_assert.h"

namespace {

std::string g_text, g_caption;
unsigned g_type = 0;
int g_answer = plat::IDIGNORE;

int FakeBox(const char* text, const char* caption, unsigned type) {
  g_text = text;
  g_caption = caption;
  g_type = type;
  return g_answer;
}

struct BoxHook {
  BoxHook() { tesk::SetAssertBoxFn(&FakeBox); }
  // Leaving FakeBox installed would break the death test below, which needs the platform box to
  // answer.
  ~BoxHook() { tesk::SetAssertBoxFn(nullptr); }
};

TEST(TeskAssert, WithoutCaptionShowsTheExpression) {
  BoxHook hook;
  g_answer = plat::IDIGNORE;
  EXPECT_FALSE(tesk::_tesk_assert(nullptr, "x != 0", "a.cpp", 12));
  EXPECT_EQ(g_caption, "tesk::_tesk_assert failed");
  EXPECT_EQ(g_text, "\nfile : a.cpp\r\nline : 12\r\nexpression : x != 0\r\n");
  EXPECT_EQ(g_type, 0x12012u);
}

TEST(TeskAssert, WithCaptionShowsTheMessageAndRetryAsksForTheDebugger) {
  BoxHook hook;
  g_answer = plat::IDRETRY;
  EXPECT_TRUE(tesk::_tesk_assert("CStringAlloc::Alloc()", "out of memory", "b.cpp", 7));
  EXPECT_EQ(g_caption, "CStringAlloc::Alloc()");
  EXPECT_EQ(g_text, "\nfile : b.cpp\r\nline : 7\r\nout of memory\r\n");
}

TEST(TeskAssert, LongTextsAreCutToTheBox) {
  BoxHook hook;
  g_answer = plat::IDIGNORE;
  std::string longName(5000, 'f');
  tesk::_tesk_assert(nullptr, longName.c_str(), longName.c_str(), 1);
  // The first 5000-character text alone passes the limit, so the cut must hold before the second
  // is reached.
  EXPECT_EQ(g_text.size(), 2047u);
}

TEST(TeskAssertDeathTest, HeadlessBoxAnswersAbortAndEndsTheProcess) {
  // Headless, the platform box logs and answers its default button: Abort.
  EXPECT_EXIT(tesk::_tesk_assert(nullptr, "broken", "c.cpp", 3), testing::ExitedWithCode(255), "broken");
}

}  // namespace
