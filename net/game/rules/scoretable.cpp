/*
 * Holds the points for a finishing position by number of players, read from a text file, and turns
 * rankings into grades and grades into class names. NET_InitScoreTable loads the file and passes
 * it to the parser, which fills the shared table that NET_GetScore reads. Until then, or without
 * the file, every score is 0.
 */
#include "net/game/rules/scoretable.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "net/game/rules/ruleservices.h"

namespace {

int g_Points[8][8];

const char* const kClassNames[] = {"NOVICE", "ROOKIE", "ELITE", "PROFESSIONAL", "EXPERT", "MASTER", "GODLIKE"};

bool IsSeparator(char c) { return c == '\r' || c == '\n' || c == '\t' || c == ' '; }

}  // namespace

void NET_ParseScoreTable(const char* text, unsigned long size) {
  std::memset(g_Points, 0, sizeof g_Points);
  if (!text) return;
  std::string token;
  // Cells fill row by row: the tenth number has index 9 and lands in [1][1], the score for 2
  // players at position 2. A token that is no number still takes a cell, as 0.
  int filled = 0;
  unsigned long i = 0;
  while (filled < 64) {
    while (i < size && IsSeparator(text[i])) ++i;
    if (i >= size) break;
    token.clear();
    while (i < size && !IsSeparator(text[i])) token += text[i++];
    // atoi of the token, held to int range so that a huge number cannot
    // overflow.
    long long v = std::strtoll(token.c_str(), nullptr, 10);
    if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;
    if (v < -0x7FFFFFFF) v = -0x7FFFFFFF;
    g_Points[filled / 8][filled % 8] = static_cast<int>(v);
    ++filled;
  }
}

void NET_InitScoreTable() {
  std::memset(g_Points, 0, sizeof g_Points);
  void* image = nullptr;
  unsigned long size = 0;
  char path[] = "data/rank.txt";
  if (!GetFileImageInDVA(path, &image, &size)) return;
  NET_ParseScoreTable(static_cast<const char*>(image), size);
  ReleaseFileImage(image);
}

int NET_GetScore(int players, int position) {
  if (players < 1 || players > 8 || position < 1 || position > 8) return 0;
  return g_Points[players - 1][position - 1];
}

const char* NET_GetClassName(int grade) {
  if (grade < 0 || grade > 6) return nullptr;
  return kClassNames[grade];
}

// Takes the first step, from the highest grade down, whose rank and score conditions both hold. Of
// 100 players, rank 10 with score 3000 misses grade 6 (10 is not below 5) and gets 5 (below 15, at
// least 2500). Below 20 players the limit for grade 6 truncates to 0.
int NET_CalculateGrade(int totalPlayers, int ranking, int score) {
  struct Step {
    int grade;
    float fraction;
    int score;
  };
  static const Step kSteps[] = {{6, 0.05f, 5000}, {5, 0.15f, 2500}, {4, 0.45f, 1500},
                                {3, 0.65f, 1000}, {2, 0.85f, 500},  {1, 0.95f, 250}};
  for (const Step& s : kSteps) {
    int limit = static_cast<int>(static_cast<float>(totalPlayers) * s.fraction);
    if (ranking < limit && score >= s.score) return s.grade;
  }
  return 0;
}
