/*
 * Turns the sound list into wave files made by formula. GenerateSounds parses the list and makes
 * each distinct path once: static entries go through Effect as mono, the others through Music as
 * stereo, and MakeWaveFile wraps the samples. A hash of the path picks pitch and notes and seeds
 * the noise, so a path gives the same sound on each run, and renaming a file changes how it
 * sounds.
 */
#include "tools/datagen/sounds.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "Engine/sound/soundlist.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Low byte first, as wave files need, whatever the byte order of the machine.
void Put16(std::string& s, std::uint16_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& s, std::uint32_t v) {
  Put16(s, static_cast<std::uint16_t>(v & 0xFFFF));
  Put16(s, static_cast<std::uint16_t>(v >> 16));
}

// A small deterministic noise source per sound.
struct Noise {
  std::uint32_t state;
  double Next() {
    state = state * 1664525u + 1013904223u;
    // The upper 24 bits give 0 up to just under 2, then shifted to the range from -1 to just under
    // 1.
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
  }
};

// 32-bit FNV-1a. Changing it would change the generated sounds, since pitch, melody and noise all
// come from it.
std::uint32_t Hash(const std::string& s) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

// Clamping comes before the conversion, so loud mixes flatten at 32000 instead of overflowing 16
// bits.
std::int16_t Clip(double v) { return static_cast<std::int16_t>(std::clamp(v, -1.0, 1.0) * 32000.0); }

bool Has(const std::string& path, const char* part) { return path.find(part) != std::string::npos; }

// One effect, shaped by what its path says it is.
std::vector<std::int16_t> Effect(const std::string& path, int* rate) {
  std::uint32_t h = Hash(path);
  Noise noise{h | 1};
  // One of 16 pitches, from 220 to 820 Hz in steps of 40.
  double pitch = 220.0 + (h % 16) * 40.0;
  double seconds;
  double low = 0;  // the rumble's low-passed noise
  // Must be called once per sample in order, because the noise and the low-pass carry state from
  // call to call. Its path tests run in the same order as the chain below that sets rate and
  // length: a weapon path with "_loop" counts as a loop in both.
  auto shape = [&](double t, double len) -> double {
    if (Has(path, "/ui/")) {  // a short blip
      return std::sin(2 * kPi * (pitch * 4) * t) * std::exp(-t * 40);
    }
    if (Has(path, "_loop") || Has(path, "jamming")) {  // a hum that loops cleanly
      double f = std::round(pitch * len) / len;
      return 0.5 * std::sin(2 * kPi * f * t) + 0.2 * std::sin(2 * kPi * f * 2 * t) + 0.1 * noise.Next();
    }
    if (Has(path, "/weapon/")) {  // a crack with a falling tone
      return (0.6 * noise.Next() + 0.5 * std::sin(2 * kPi * pitch * 2 * (1 - t) * t * 8)) * std::exp(-t * 14);
    }
    if (Has(path, "/explosion/") || Has(path, "destroyed")) {  // a low rumble
      // Each sample moves only 4% towards the new noise value, which removes the high frequencies;
      // the factor 8 below makes up for the lost level.
      low = low * 0.96 + noise.Next() * 0.04;
      return (low * 8 + 0.2 * noise.Next()) * std::exp(-t * 4);
    }
    if (Has(path, "/move/")) {  // a thump
      return (std::sin(2 * kPi * 70 * t) + 0.3 * noise.Next()) * std::exp(-t * 30);
    }
    if (Has(path, "/voice/")) {  // three syllables as tones
      int syl = static_cast<int>(t / (len / 3));
      // Two bits of the hash per syllable choose 1, 1.25, 1.5 or 1.75 times the pitch.
      double f = pitch * (1.0 + 0.25 * ((h >> (syl * 3)) % 4));
      // Runs from 0 to 1 within a syllable, so the sine over it starts and ends each one in
      // silence.
      double in = std::fmod(t, len / 3) / (len / 3);
      return std::sin(2 * kPi * f * t) * std::sin(kPi * in) * 0.8;
    }
    // items, equipment and the rest: a rising arpeggio
    int step = static_cast<int>(t / (len / 4));
    // Four steps, each a quarter octave up: about 1, 1.19, 1.41 and 1.68 times the pitch.
    double f = pitch * std::pow(2.0, step / 4.0);
    return std::sin(2 * kPi * f * t) * std::exp(-std::fmod(t, len / 4) * 10) * 0.8;
  };
  if (Has(path, "/ui/")) {
    *rate = 44100;
    seconds = 0.08;
  } else if (Has(path, "_loop") || Has(path, "jamming")) {
    *rate = 22050;
    seconds = 1.0;
  } else if (Has(path, "/weapon/")) {
    *rate = 22050;
    seconds = 0.3;
  } else if (Has(path, "/explosion/") || Has(path, "destroyed")) {
    *rate = 22050;
    seconds = 0.9;
  } else if (Has(path, "/move/")) {
    *rate = 22050;
    seconds = 0.15;
  } else if (Has(path, "/voice/")) {
    *rate = 22050;
    seconds = 0.6;
  } else {
    *rate = 22050;
    seconds = 0.5;
  }
  int n = static_cast<int>(seconds * *rate);
  std::vector<std::int16_t> out(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / *rate;
    // Covers the last 5 ms, about 110 samples at 22050 Hz.
    double fade = std::min(1.0, (n - i) / (*rate * 0.005));  // no click at the end
    out[static_cast<std::size_t>(i)] = Clip(shape(t, seconds) * fade * 0.8);
  }
  return out;
}

// A music track: 16 seconds of a two-voice tune over a bass line, its
// notes picked from a pentatonic scale by the track's name.
std::vector<std::int16_t> Music(const std::string& path, int rate) {
  std::uint32_t h = Hash(path);
  const double scale[] = {0, 2, 4, 7, 9, 12, 14, 16};
  const double beat = 0.25;
  const int beats = 64;
  double root = 110.0 * std::pow(2.0, (h % 5) / 12.0);
  // Samples per channel: 64 * 0.25 * 22050 = 352800. The output holds twice that, left and right
  // alternating.
  std::size_t n = static_cast<std::size_t>(beats * beat * rate);
  std::vector<std::int16_t> out(n * 2);
  Noise pick{h | 1};
  std::vector<double> melody(beats);
  // Next() + 1 is at least 0 and below 2, so times 4 it gives an index from 0 to 7.
  for (int b = 0; b < beats; ++b) melody[b] = scale[static_cast<int>((pick.Next() + 1) * 4) % 8];
  for (std::size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / rate;
    int b = std::min(beats - 1, static_cast<int>(t / beat));
    double in = std::fmod(t, beat);
    double lead = root * 4 * std::pow(2.0, melody[b] / 12.0);
    // The bass holds each note for four beats and walks through the first four scale steps,
    // repeating after 16 beats.
    double bass = root * std::pow(2.0, scale[(b / 4) % 4] / 12.0);
    double env = std::exp(-in * 6);
    double l = 0.35 * std::sin(2 * kPi * lead * t) * env + 0.3 * std::sin(2 * kPi * bass * t);
    // The right channel's lead is quieter and sounds a fifth above the left one.
    double r = 0.25 * std::sin(2 * kPi * lead * 1.5 * t) * env + 0.3 * std::sin(2 * kPi * bass * t);
    out[i * 2] = Clip(l);
    out[i * 2 + 1] = Clip(r);
  }
  return out;
}

}  // namespace

std::string MakeWaveFile(int rate, int channels, const std::vector<std::int16_t>& samples) {
  std::string s;
  // Counts the samples of all channels together, so stereo input must already be interleaved.
  std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2);
  s += "RIFF";
  // The size leaves out the first 8 bytes of the 44-byte header: 100 samples give 200 data bytes,
  // 236 here and a file of 244.
  Put32(s, 36 + data);
  s += "WAVEfmt ";
  Put32(s, 16);
  Put16(s, 1);
  Put16(s, static_cast<std::uint16_t>(channels));
  Put32(s, static_cast<std::uint32_t>(rate));
  Put32(s, static_cast<std::uint32_t>(rate * channels * 2));
  Put16(s, static_cast<std::uint16_t>(channels * 2));
  Put16(s, 16);
  s += "data";
  Put32(s, data);
  for (std::int16_t v : samples) Put16(s, static_cast<std::uint16_t>(v));
  return s;
}

bool GenerateSounds(const std::string& listText, std::vector<GeneratedFile>* effects, std::vector<GeneratedFile>* music,
                    std::string* error) {
  std::vector<std::string> problems;
  std::vector<SoundListEntry> entries = ParseSoundList(listText.data(), listText.size(), &problems);
  if (!problems.empty()) {
    *error = "sound.txt " + problems.front();
    return false;
  }
  std::map<std::string, int> made;  // path -> static flag
  for (const SoundListEntry& e : entries) {
    auto it = made.find(e.file);
    // A repeated path is skipped, but its flag must match, since effects and music go to separate
    // lists. On a mismatch both lists keep what was added before it.
    if (it != made.end()) {
      if (it->second != e.isStatic) {
        *error = "sound.txt names " + e.file + " both as an effect and as music";
        return false;
      }
      continue;
    }
    made[e.file] = e.isStatic;
    if (e.isStatic) {
      int rate = 22050;
      std::vector<std::int16_t> samples = Effect(e.file, &rate);
      effects->push_back({e.file, MakeWaveFile(rate, 1, samples)});
    } else {
      music->push_back({e.file, MakeWaveFile(22050, 2, Music(e.file, 22050))});
    }
  }
  return true;
}
