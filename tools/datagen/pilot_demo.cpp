/*
 * Gives already generated arenas further names by appending copies of their bytes to the same
 * list; a source not found there is skipped silently.
 */
#include "tools/datagen/pilot_demo.h"

#include <string>

void GeneratePilotDemoArenas(std::vector<GeneratedFile>& out) {
  const struct {
    const char* name;
    const char* source;
  } copies[] = {{"Desert Arena.gnd", "foundry.gnd"},
                {"Deep Colony.gnd", "canyon.gnd"},
                {"demo/mtw.gnd", "canyon.gnd"},
                {"demo/mission01.gnd", "foundry.gnd"}};
  const std::string folder = "data/geom/ground/";
  for (const auto& c : copies) {
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (out[i].path != folder + c.source) continue;
      std::string bytes = out[i].bytes;  // out grows below
      out.push_back({folder + c.name, std::move(bytes)});
      // The first match is enough, so each name is added once.
      break;
    }
  }
}
