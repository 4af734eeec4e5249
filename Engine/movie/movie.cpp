#include "Engine/movie/movie.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "Engine/log/tolvlog.h"
#include "Engine/render/device.h"
#include "Engine/sound/sound.h"
#include "Engine/sound/soundmanager.h"
#include "platform/files/fs.h"
#include "platform/graphics/surface.h"
#include "platform/movie/movie.h"
#include "platform/sound/audio.h"
#include "platform/system/clock.h"
#include "platform/window/asynckey.h"

CMoviePlayer MoviePlayer;

namespace {

// The movie's sound: 8 segments of 1/20 s, refilled once per loop pass.
constexpr int kSoundSegments = 8;
constexpr std::size_t kSoundSegmentFrames = plat::MovieDecoder::kAudioRate / 20;

// The sound system's output, when it has one.
plat::AudioDevice* SoundOutput() {
  if (!pSoundManager || !pSoundManager->GetDevice()) return nullptr;
  return pSoundManager->GetDevice()->GetOutput();
}

}  // namespace

// ---- CMovieStream -------------------------------------------------------------

CMovieStream::CMovieStream() = default;

CMovieStream::~CMovieStream() { Close(); }

bool CMovieStream::Open(const char* file, IDirectDraw7* dd, IDirectDrawSurface7* target) {
  Close();
  if (!file || !dd || !target) {
    TolvLog.WriteLog("Movie Error : %s\r\n", "no movie file or no surface");
    return false;
  }
  std::string path = plat::ResolvePath(file);
  std::string why;
  m_pDecoder = plat::MovieDecoder::Open(path, &why);
  if (!m_pDecoder) {
    TolvLog.WriteLog("Movie Error : %s : %s\r\n", file, why.c_str());
    return false;
  }
  m_MovieRect = RECT{0, 0, m_pDecoder->Width(), m_pDecoder->Height()};
  // One frame in 32-bit RGB: the decoder's pixels go in as they are, and
  // the copy into the target converts them to its format.
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  desc.ddpfPixelFormat.dwSize = sizeof desc.ddpfPixelFormat;
  desc.ddpfPixelFormat.dwFlags = DDPF_RGB;
  desc.ddpfPixelFormat.dwRGBBitCount = 32;
  desc.ddpfPixelFormat.dwRBitMask = 0xFF0000;
  desc.ddpfPixelFormat.dwGBitMask = 0xFF00;
  desc.ddpfPixelFormat.dwBBitMask = 0xFF;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  desc.ddsCaps = DDSCAPS2{};
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  desc.dwWidth = static_cast<DWORD>(m_pDecoder->Width());
  desc.dwHeight = static_cast<DWORD>(m_pDecoder->Height());
  if (dd->CreateSurface(&desc, &m_pFrame, nullptr) != DD_OK || !m_pFrame) {
    TolvLog.WriteLog("Movie Error : %s : %s\r\n", file, "no frame surface");
    Close();
    return false;
  }
  m_pTarget = target;
  m_pTarget->AddRef();
  if (m_pDecoder->HasAudio()) {
    if (plat::AudioDevice* out = SoundOutput()) {
      plat::PcmFormat f;
      f.channels = 2;
      f.bitsPerSample = 16;
      f.samplesPerSecond = plat::MovieDecoder::kAudioRate;
      m_pSound = out->CreateStream(f, kSoundSegmentFrames * 4, kSoundSegments, false);
    }
  }
  m_bOpened = 1;
  m_File = file;
  TolvLog.WriteLog("Movie : %s (%d x %d)\r\n", file, m_pDecoder->Width(), m_pDecoder->Height());
  return true;
}

void CMovieStream::Close() {
  Stop();
  m_pSound.reset();
  m_pDecoder.reset();
  if (m_pFrame) m_pFrame->Release();
  if (m_pTarget) m_pTarget->Release();
  m_pFrame = m_pTarget = nullptr;
  m_bOpened = 0;
}

void CMovieStream::Play(int fullScreen) {
  if (m_bPlaying || !m_bOpened) return;
  m_bFullScreen = fullScreen;
  m_bPlaying = 1;
  m_dwStartTick = plat::TimeGetTime();
  if (m_pSound) {
    plat::MovieDecoder* d = m_pDecoder.get();
    m_pSound->Start(
        [d](unsigned char* seg) { d->ReadAudio(reinterpret_cast<std::int16_t*>(seg), kSoundSegmentFrames); });
  }
}

void CMovieStream::Stop() {
  if (!m_bPlaying) return;
  m_bPlaying = 0;
  if (m_pSound) m_pSound->Stop();
}

void CMovieStream::FeedSound() {
  if (!m_pSound) return;
  std::vector<unsigned> ready;
  m_pSound->TakeFinished(&ready);
  std::vector<std::int16_t> segment(kSoundSegmentFrames * 2);
  for (unsigned id : ready) {
    m_pDecoder->ReadAudio(segment.data(), kSoundSegmentFrames);
    m_pSound->QueueSegment(id, segment.data());
  }
  if (!ready.empty() && !m_pSound->IsPlaying()) m_pSound->Resume();
}

bool CMovieStream::RenderNextFrame() {
  if (!m_bOpened || !m_pDecoder) return false;
  double at = 0;
  if (!m_pDecoder->NextFrame(m_Pixels, &at)) return false;
  DDSURFACEDESC2 d{};
  d.dwSize = sizeof d;
  if (m_pFrame->Lock(nullptr, &d, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr) != DD_OK) return false;
  const DDPIXELFORMAT& format = m_pFrame->format;
  DWORD bytes = plat::BytesPerPixel(format);
  int w = m_MovieRect.right, h = m_MovieRect.bottom;
  for (int y = 0; y < h; ++y) {
    BYTE* row = static_cast<BYTE*>(d.lpSurface) + static_cast<std::size_t>(y) * d.lPitch;
    const std::uint32_t* src = m_Pixels.data() + static_cast<std::size_t>(y) * w;
    if (bytes == 4 && format.dwRBitMask == 0xFF0000 && format.dwGBitMask == 0xFF00 && format.dwBBitMask == 0xFF) {
      std::memcpy(row, src, static_cast<std::size_t>(w) * 4);
      continue;
    }
    for (int x = 0; x < w; ++x) plat::WritePixel(row, static_cast<DWORD>(x), bytes, plat::ARGBToPixel(format, src[x]));
  }
  m_pFrame->Unlock(nullptr);
  // The frame covers the whole target: the screen shows it stretched.
  RECT whole{0, 0, static_cast<LONG>(m_pTarget->width), static_cast<LONG>(m_pTarget->height)};
  m_pTarget->Blt(&whole, m_pFrame, &m_MovieRect, DDBLT_WAIT, nullptr);
  m_dwFrameTimeMs = MovieFrameTimeMs(at);
  return true;
}

bool CMovieStream::Update() {
  if (!m_bPlaying) return false;
  FeedSound();
  if (!RenderNextFrame()) {
    Stop();
    return false;
  }
  // The frame is shown at its own time from the start of play (a late frame
  // at once).
  std::uint32_t elapsed = plat::TimeGetTime() - m_dwStartTick;
  if (m_dwFrameTimeMs > elapsed) plat::SleepMs(std::min<std::uint32_t>(m_dwFrameTimeMs - elapsed, 200));
  return true;
}

void CMovieStream::Blit() {
  if (!lpDDSprimary || !m_pTarget) return;
  lpDDSprimary->Blt(nullptr, m_pTarget, &m_MovieRect, DDBLT_WAIT, nullptr);
}

// ---- CMoviePlayer and the free functions ----------------------------------------

CMoviePlayer::CMoviePlayer() : m_pStream(std::make_unique<CMovieStream>()) {}

CMoviePlayer::~CMoviePlayer() {
  m_pStream->Stop();
  m_pStream->Close();
}

std::uint32_t MovieFrameTimeMs(double seconds) {
  const double ms = seconds * 1000.0;
  if (!(ms > 0)) return 0;  // also NaN
  // Converting a double outside the range of the integer is undefined.
  if (ms >= static_cast<double>(UINT32_MAX)) return UINT32_MAX;
  return static_cast<std::uint32_t>(ms);
}

void ClearMovieSurface(IDirectDrawSurface7* surface) {
  if (!surface) {
    TolvLog.WriteLog("Movie Error : %s\r\n", "lpSurface is NULL");
    return;
  }
  // The window shows the back surface at its next present: clearing the
  // back surface clears what the primary surface will show, without
  // presenting a black picture in between.
  if (surface == lpDDSprimary) surface = lpDDSback;
  if (!surface) {
    TolvLog.WriteLog("Movie Error : %s\r\n", "lpSurface is NULL");
    return;
  }
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  fx.dwFillColor = 0;
  if (surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx) != DD_OK)
    TolvLog.WriteLog("Movie Error : %s\r\n", "Blt Failed");
}

int InitMovie() {
  ClearMovieSurface(lpDDSback);
  ClearMovieSurface(lpDDSprimary);
  MoviePlayer.SetInitialized(1);
  return 1;
}

void PlayMovie(const char* file) {
  ReleaseMovie();
  InitMovie();
  CMovieStream& s = MoviePlayer.Stream();
  plat::ForgetKeyPresses();  // a key pressed before the movie does not skip it
  if (s.Open(file, lpDD7, lpDDSback)) s.Play(bV3DFullScreen);
}

int UpdateMovie() {
  CMovieStream& s = MoviePlayer.Stream();
  if (!s.IsOpened() || !s.IsPlaying()) return 1;
  // Held now, or pressed since the last look: a tap between two updates
  // skips the movie too. Each key is looked at, so a press of one is not
  // left over to skip the next movie.
  bool skip = false;
  for (int key : {plat::VK_ESCAPE, plat::VK_SPACE, plat::VK_RETURN})
    if (plat::GetAsyncKeyState(key) != 0) skip = true;
  if (skip) {
    s.Stop();
  } else if (s.Update()) {
    s.Blit();
  } else {
    TolvLog.WriteLog("Movie : %s ended\r\n", s.GetFileName().c_str());
  }
  if (skip) {
    TolvLog.WriteLog("Movie : %s skipped\r\n", s.GetFileName().c_str());
    ReleaseMovie();
    return 1;
  }
  return 0;
}

void ReleaseMovie() {
  if (!MoviePlayer.IsInitialized()) return;
  CMovieStream& s = MoviePlayer.Stream();
  if (s.IsOpened()) {
    s.Stop();
    s.Close();
  }
  ClearMovieSurface(lpDDSback);
  ClearMovieSurface(lpDDSprimary);
  MoviePlayer.SetInitialized(0);
}
