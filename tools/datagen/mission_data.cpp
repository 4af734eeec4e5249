// The campaign: the hand-written mission folders and ending files under
// data/script/ms/ and data/script/ending/, the mission arenas (the demo
// arenas with the named places the mission scripts ask for) under
// geom/ground/ms/, and the pictures the briefings and the credits show.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/datagen/arena.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/groundfile.h"
#include "tools/datagen/image.h"

namespace {

// Every file below data/<folder>, in sorted order, under the same path in
// the archive. False when the folder cannot be read.
bool PackFolder(std::vector<GeneratedFile>& out, const std::string& sourceData, const std::string& folder,
                std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::recursive_directory_iterator it(fs::path(sourceData) / folder, ec), end; !ec && it != end;
       it.increment(ec))
    if (it->is_regular_file()) files.push_back(it->path());
  if (ec) {
    *error = "cannot read " + sourceData + "/" + folder + ": " + ec.message();
    return false;
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& p : files) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in) {
      *error = "cannot read " + p.string();
      return false;
    }
    out.push_back({"data/" + fs::relative(p, sourceData).generic_string(), bytes.str()});
  }
  return true;
}

// The geometry (object package) of a generated ground file with its leading
// size, as a ground file starts with it.
std::string GroundPak(const std::vector<GeneratedFile>& files, const std::string& ground) {
  for (const GeneratedFile& f : files) {
    if (f.path != "data/geom/ground/" + ground || f.bytes.size() < 4) continue;
    std::uint32_t size = 0;
    std::memcpy(&size, f.bytes.data(), 4);
    if (size <= f.bytes.size() - 4) return f.bytes.substr(0, 4 + std::size_t{size});
  }
  return {};
}

// A demo arena under another name with named places added after its own
// dummies.
void MissionArena(std::vector<GeneratedFile>& out, Arena arena, const std::string& pak, const std::string& file,
                  std::vector<ArenaDummy> places) {
  for (ArenaDummy& d : places) arena.dummies.push_back(d);
  arena.file = "ms/" + file;
  out.push_back({"data/geom/ground/" + arena.file, WriteGroundFile(arena, pak)});
}

// Soft bands of colour: grey mist over the foundry, warm rock for the
// canyon, a dark blue field for the credits.
Image Picture(int kind) {
  Image img(256, 128);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      float wave = 0.5f + 0.5f * std::sin(x * 0.05f + y * 0.11f + kind) * std::cos(y * 0.07f - x * 0.02f);
      int v = static_cast<int>(90 + 120 * wave);
      if (kind == 0) img.Set(x, y, std::uint8_t(v), std::uint8_t(v), std::uint8_t(v + 20 > 255 ? 255 : v + 20), 255);
      if (kind == 1) img.Set(x, y, std::uint8_t(v + 30 > 255 ? 255 : v + 30), std::uint8_t(v * 3 / 4), std::uint8_t(v / 2), 255);
      if (kind == 2) img.Set(x, y, std::uint8_t(v / 5), std::uint8_t(v / 4), std::uint8_t(v), 255);
    }
  return img;
}

}  // namespace

bool GenerateMissionData(std::vector<GeneratedFile>& out, const std::string& sourceData, std::string* error) {
  if (!PackFolder(out, sourceData, "script/ms", error) || !PackFolder(out, sourceData, "script/ending", error))
    return false;
  std::string foundry = GroundPak(out, "foundry.gnd");
  std::string canyon = GroundPak(out, "canyon.gnd");
  if (foundry.empty() || canyon.empty()) {
    *error = "the mission arenas need the demo arenas first";
    return false;
  }
  // The exit in the foundry's south-west corner; the beacon on the canyon's
  // south terrace, east of the bridge.
  MissionArena(out, BuildFoundryArena(), foundry, "mist.gnd", {{"exit", {-33, 1.5f, -33}, 0, 0}});
  MissionArena(out, BuildFoundryArena(), foundry, "escape.gnd", {{"exit", {-33, 1.5f, -33}, 0, 0}});
  MissionArena(out, BuildCanyonArena(), canyon, "rescue.gnd", {{"beacon", {30, 6.5f, -22}, 0, 0}});
  out.push_back({"data/texture/interface/ms/mist.tga", EncodeOpaqueTga(Picture(0))});
  out.push_back({"data/texture/interface/ms/canyon.tga", EncodeOpaqueTga(Picture(1))});
  out.push_back({"data/texture/interface/ending/credits.tga", EncodeOpaqueTga(Picture(2))});
  return true;
}
