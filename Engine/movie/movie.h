// The intro movie player: one global player, driven once per pass of the
// main loop. A movie's video is decoded frame by frame into the back surface
// (stretched over the whole of it) and presented; its sound plays on the
// sound system's output. Escape, Space or Enter held skips it.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/d3dconst.h"
#include "platform/graphics/d3dtypes.h"
#include "platform/graphics/ddraw.h"

namespace plat {
class MovieDecoder;
class AudioStream;
}  // namespace plat

class CMovieStream {
 public:
  CMovieStream();
  ~CMovieStream();
  CMovieStream(const CMovieStream&) = delete;
  CMovieStream& operator=(const CMovieStream&) = delete;

  // Opens a movie file for drawing into `target`. Any failure closes
  // everything, writes a log line and leaves the stream not opened.
  bool Open(const char* file, IDirectDraw7* dd, IDirectDrawSurface7* target);
  void Close();
  // Starts the clock (and the sound) when opened and not yet playing.
  void Play(int fullScreen);
  void Stop();
  // Waits for the next frame's time, then draws it into the target; false
  // at the end of the movie (the stream then stops).
  bool Update();
  // Draws the next frame at once, without waiting for its time.
  bool RenderNextFrame();
  // Presents the drawn frame (the back surface) on the screen.
  void Blit();
  int IsOpened() const { return m_bOpened; }
  int IsPlaying() const { return m_bPlaying; }
  const RECT& GetMovieRect() const { return m_MovieRect; }
  const std::string& GetFileName() const { return m_File; }
  // Whether the movie's sound plays (it has sound and the sound system an output).
  bool HasSound() const { return m_pSound != nullptr; }

 private:
  void FeedSound();

  int m_bFullScreen = 0;
  int m_bOpened = 0;
  int m_bPlaying = 0;
  RECT m_MovieRect{};
  IDirectDrawSurface7* m_pTarget = nullptr;
  IDirectDrawSurface7* m_pFrame = nullptr;  // one decoded frame, movie size
  std::unique_ptr<plat::MovieDecoder> m_pDecoder;
  std::unique_ptr<plat::AudioStream> m_pSound;
  std::vector<std::uint32_t> m_Pixels;
  std::string m_File;  // as the caller named it, for the log
  std::uint32_t m_dwStartTick = 0;
  std::uint32_t m_dwFrameTimeMs = 0;  // time of the frame drawn last
};

class CMoviePlayer {
 public:
  CMoviePlayer();
  ~CMoviePlayer();
  int IsInitialized() const { return m_bInitialized; }
  void SetInitialized(int v) { m_bInitialized = v; }
  CMovieStream& Stream() { return *m_pStream; }

 private:
  int m_bInitialized = 0;
  std::unique_ptr<CMovieStream> m_pStream;
};

extern CMoviePlayer MoviePlayer;

// Clears the screen surfaces; marks the player initialised; 1.
int InitMovie();
// Releases any movie, then opens the file (a path of the game folder, "\"
// or "/" separated) and plays it.
void PlayMovie(const char* file);
// 1 when no movie shows (none opened, it ended, or the player skipped it),
// 0 while one shows. Called once per pass of the main loop.
int UpdateMovie();
// Stops and closes an open movie and clears the screen surfaces.
void ReleaseMovie();
// Fills a surface with black; log lines when it cannot.
void ClearMovieSurface(IDirectDrawSurface7* surface);
// A frame's time from the start of play (a movie file's own stamp, in
// seconds) in whole milliseconds: 0 at or before the start or when it is not
// a number, the largest count for a time too far ahead to count.
std::uint32_t MovieFrameTimeMs(double seconds);
