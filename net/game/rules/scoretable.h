// The lobby points of a finished match and the lobby grades.
#pragma once

// Loads the points table from "data/rank.txt" of the data archive: 8 rows
// (humans in the game, 1..8) of 8 values (finishing place, 1..8), read in
// order; values the file does not give stay 0, a missing file leaves all 0.
void NET_InitScoreTable();
// Fills the points table from a text of numbers separated by blanks and
// line ends (what NET_InitScoreTable does with the file's bytes).
void NET_ParseScoreTable(const char* text, unsigned long size);
// The points of a place among that many humans (both 1..8); 0 outside.
int NET_GetScore(int players, int position);
// "NOVICE" .. "GODLIKE" for grades 0..6; null for any other value.
const char* NET_GetClassName(int grade);
// The grade of a lobby player at that ranking with that score among
// totalPlayers ranked players.
int NET_CalculateGrade(int totalPlayers, int ranking, int score);
