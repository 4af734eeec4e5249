// The demo data set's sounds: every file the sound list names, synthesised
// (interface clicks, shots and hits per weapon kind, explosions, movement,
// voices as tone sequences, item and equipment cues), and the music tracks.
// Effects are 16-bit mono PCM at 22050 or 44100 Hz, music 16-bit stereo at
// 22050 Hz, all as RIFF WAVE files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/datagen/datagen.h"

// A RIFF WAVE file of 16-bit PCM samples (interleaved when channels is 2).
std::string MakeWaveFile(int samplesPerSecond, int channels, const std::vector<std::int16_t>& samples);

// Synthesises the files the list names: static entries into *effects (for
// the sound archive), streams into *music (for the music archive), each with
// its path as the list gives it. False with a message when the list has a
// bad line or names a file twice with different kinds.
bool GenerateSounds(const std::string& listText, std::vector<GeneratedFile>* effects, std::vector<GeneratedFile>* music,
                    std::string* error);
