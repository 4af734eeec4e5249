// The game network's data files: data/rank.txt, the lobby points of a
// finished match. Row n (1..8) is a match of n human players, column p
// (1..8) the finishing place: the winner gets 10 points per human in the
// match, each later place 10 fewer, places nobody can take 0.
#include <string>

#include "tools/datagen/weaponkinds.h"

void GenerateNetworkData(std::vector<GeneratedFile>& out) {
  std::string text;
  for (int humans = 1; humans <= 8; ++humans) {
    for (int place = 1; place <= 8; ++place) {
      int points = place <= humans ? 10 * (humans - place + 1) : 0;
      text += std::to_string(points);
      text += place < 8 ? "\t" : "\r\n";
    }
  }
  out.push_back({"data/rank.txt", text});
}
