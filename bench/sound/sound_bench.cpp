// Sound: the main thread's sound work of one game frame (positioned effects,
// state queries) with all 20 static slots and the music stream playing, and
// the whole process's CPU time (mixer and streaming thread included) per
// 60-fps frame. Movie: decoding a frame and presenting it at 800 x 600,
// against the movie's own 25 frames per second.
//
// Run headless: SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null bench/sound_bench
// A bench whose work fails (no sound output, a movie that does not open or
// decode) reports the error and the program ends non-zero: no figure is
// given for work that was not done.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "Engine/archive/dvamanager.h"
#include "Engine/camera/camera.h"
#include "Engine/file/fileservice.h"
#include "Engine/math/matrixops.h"
#include "Engine/movie/movie.h"
#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "Engine/render/renderstate.h"
#include "Engine/sound/sound.h"
#include "Engine/sound/soundmanager.h"
#include "game/startup/archives.h"
#include "platform/movie/movie.h"
#include "game/startup/soundhost.h"
#include "platform/window/video.h"
#include "tools/datagen/movies.h"
#include "tools/datagen/sounds.h"

namespace {

std::string TempDir() {
  char tmpl[] = "/tmp/quarn_bench_sound_XXXXXX";
  return ::mkdtemp(tmpl) ? tmpl : "/tmp";
}

std::string Tone(double seconds, double hz, int rate, int channels) {
  std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * rate) * channels);
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<std::int16_t>(std::sin(2 * 3.14159265 * hz * static_cast<double>(i / channels) / rate) * 9000);
  return MakeWaveFile(rate, channels, s);
}

void Put(CDVA_Manager* a, const std::string& path, const std::string& bytes) {
  for (std::size_t p = path.find('/'); p != std::string::npos; p = path.find('/', p + 1))
    if (!a->FindFirst(path.substr(0, p + 1).c_str())) a->AddFile(path.substr(0, p + 1).c_str(), false, nullptr);
  a->Add(path.c_str(), bytes.data(), static_cast<int>(bytes.size()), true, nullptr);
}

double ProcessCpuSeconds() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_SoundFrameAllSlotsBusy(benchmark::State& state) {
  std::string dir = TempDir();
  QuarnDataDVA = new CDVA_Manager;
  QuarnSoundDVA = new CDVA_Manager;
  QuarnMusicDVA = new CDVA_Manager;
  QuarnDataDVA->Open((dir + "/d.dva").c_str(), false);
  QuarnSoundDVA->Open((dir + "/s.dva").c_str(), false);
  QuarnMusicDVA->Open((dir + "/m.dva").c_str(), false);
  std::string list = "label\tid\tfile\tstatic\tdup\tgap\teax\tloop\tvol\tpan\tx\ty\tstop\r\n";
  for (int i = 0; i < 20; ++i) {
    std::string file = "data/sound/fx" + std::to_string(i) + ".wav";
    Put(QuarnSoundDVA, file, Tone(2.0, 200 + 20 * i, 22050, 1));
    list += "fx\t" + std::to_string(50000 + i) + "\t" + file + "\t1\t3\t0\t0\t1\t0\t0\t0\t0\t0\r\n";
  }
  Put(QuarnMusicDVA, "data/sound/bgm/main.wav", Tone(6.0, 220, 22050, 2));
  list += "bgm\t10010\tdata/sound/bgm/main.wav\t0\t0\t0\t0\t1\t0\t0\t0\t0\t0\r\n";
  Put(QuarnDataDVA, "data/sound.txt", list);
  std::snprintf(FileService::sFS_GlobalFilePath, sizeof FileService::sFS_GlobalFilePath, "data/");
  SetSoundHost(GameSoundHost());
  InitSound();
  if (!pSoundManager || !pSoundManager->IsDeviceAvailable()) {
    state.SkipWithError("no sound output (run with ALSOFT_DRIVERS=null)");
    CloseArchives();
    std::filesystem::remove_all(dir);
    return;
  }
  PlayMainBGM();
  Camera = __3DCOORD{0, 0, 0};
  InitializeMatrix(&matrix2);
  // Every slot busy: each static sound loops with its three duplicates.
  for (int i = 0; i < 20; ++i)
    for (int k = 0; k < 4; ++k) PlaySoundA(50000 + i, static_cast<float>(k * 10), 0.0f, 50.0f);
  int frame = 0;
  for (auto _ : state) {
    // One frame: a few positioned effects (dropped: every copy sounds) and
    // the queries the game makes.
    for (int k = 0; k < 8; ++k) PlaySoundA(50000 + (frame + k) % 20, static_cast<float>(k), 0.0f, 30.0f);
    benchmark::DoNotOptimize(pSoundManager->IsPlaying(static_cast<WORD>(1 + frame % 20)));
    UpdateSound();
    ++frame;
  }
  // Whole-process CPU with everything playing, per frame at 60 fps.
  double cpu0 = ProcessCpuSeconds();
  auto t0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(2));
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  double cpu = ProcessCpuSeconds() - cpu0;
  state.counters["process_cpu_ms_per_60fps_frame"] = cpu / (wall * 60) * 1000.0;
  state.counters["sounding_static_slots"] = [&] {
    int n = 0;
    for (WORD s = 0; s < 20; ++s) n += CEAXSound::IsBufferPlaying(pSoundManager->GetDevice()->GetStaticBuffer(s));
    return n;
  }();
  state.counters["stream_playing"] = pSoundManager->IsPlaying(SoundIdTable[10010]);
  if (state.counters["sounding_static_slots"] != 20 || state.counters["stream_playing"] != 1)
    state.SkipWithError("the sounds that were to keep every slot busy did not play");
  ReleaseSound();
  CloseArchives();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SoundFrameAllSlotsBusy)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_MovieDecodeAndPresent800x600(benchmark::State& state) {
  std::string dir = TempDir();
  std::string error, file = dir + "/bench.mpg";
  if (!WriteMovie(file, 3.0, MovieLook{0xC02020, 0x2020C0}, 440.0, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  SCREEN_X = SCREEN_X_OLD = 800;
  SCREEN_Y = SCREEN_Y_OLD = 600;
  COLOR = COLOR_OLD = 16;
  HWND window = plat::CreateGameWindow("bench", 800, 600, false);
  if (!window || !InitVelko3D(window, nullptr, "velko3d.ini")) {
    state.SkipWithError("no engine");
    if (window) plat::DestroyGameWindow(window);
    std::filesystem::remove_all(dir);
    return;
  }
  // The decoder's own reason when the movie cannot be opened at all (the
  // stream below only logs it).
  if (!plat::MovieDecoder::Open(file, &error)) {
    state.SkipWithError(("the movie does not open: " + error).c_str());
    DestroyVelko3D();
    plat::DestroyGameWindow(window);
    std::filesystem::remove_all(dir);
    return;
  }
  CMovieStream stream;
  std::int64_t frames = 0;
  for (auto _ : state) {
    // At the end of the movie it starts again; a movie that does not open,
    // or gives no frame once opened, ends the bench with an error.
    if (!stream.IsOpened() || !stream.RenderNextFrame()) {
      state.PauseTiming();
      const bool opened = stream.Open(file.c_str(), lpDD7, lpDDSback);
      state.ResumeTiming();
      if (!opened) {
        state.SkipWithError("the movie does not open again");
        break;
      }
      if (!stream.RenderNextFrame()) {
        state.SkipWithError("the movie gives no frame");
        break;
      }
    }
    if (state.range(0)) stream.Blit();
    ++frames;
  }
  state.counters["frames"] = static_cast<double>(frames);
  stream.Close();
  DestroyVelko3D();
  plat::DestroyGameWindow(window);
  std::filesystem::remove_all(dir);
}
// Argument 1: decode, draw into the back surface and present; 0: without the
// present. Real time per frame is what counts: the movie runs at 25 frames
// per second, so 4 ms per frame is ten times real time.
BENCHMARK(BM_MovieDecodeAndPresent800x600)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// The console report, noting every run that ended with an error.
class ErrorNotingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.error_occurred) {
        ++m_failed;
        std::fprintf(stderr, "sound_bench: %s failed: %s\n", run.benchmark_name().c_str(), run.error_message.c_str());
      }
    ConsoleReporter::ReportRuns(runs);
  }
  int Failed() const { return m_failed; }

 private:
  int m_failed = 0;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  ErrorNotingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.Failed() ? 1 : 0;
}
