/*
 * Plays PCM sound through OpenAL, either from whole buffers shared between sources or from streams
 * that cycle a fixed set of buffers. The device comes first: it makes its context current, and the
 * later OpenAL calls here act on that context, so buffers, sources and streams must be gone before
 * the device is. A streaming caller takes back played buffers, refills and queues them, and starts
 * the source again if it ran dry. Volumes, pans and 3D places go through the same helpers for
 * sources and streams. The optional reverb is one effect slot on the device, which a source is
 * tied to when it is made.
 */
#include "platform/sound/audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx-presets.h>
#include <AL/efx.h>

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

// The effects-extension entry points, fetched once per device.
struct EfxCalls {
  LPALGENEFFECTS GenEffects = nullptr;
  LPALDELETEEFFECTS DeleteEffects = nullptr;
  LPALEFFECTI Effecti = nullptr;
  LPALEFFECTF Effectf = nullptr;
  LPALGENAUXILIARYEFFECTSLOTS GenSlots = nullptr;
  LPALDELETEAUXILIARYEFFECTSLOTS DeleteSlots = nullptr;
  LPALAUXILIARYEFFECTSLOTI Sloti = nullptr;

  // Needs a current context. One missing entry point makes the whole set count as absent, so the
  // other methods need no null checks of their own.
  bool Load() {
    GenEffects = reinterpret_cast<LPALGENEFFECTS>(alGetProcAddress("alGenEffects"));
    DeleteEffects = reinterpret_cast<LPALDELETEEFFECTS>(alGetProcAddress("alDeleteEffects"));
    Effecti = reinterpret_cast<LPALEFFECTI>(alGetProcAddress("alEffecti"));
    Effectf = reinterpret_cast<LPALEFFECTF>(alGetProcAddress("alEffectf"));
    GenSlots = reinterpret_cast<LPALGENAUXILIARYEFFECTSLOTS>(alGetProcAddress("alGenAuxiliaryEffectSlots"));
    DeleteSlots = reinterpret_cast<LPALDELETEAUXILIARYEFFECTSLOTS>(alGetProcAddress("alDeleteAuxiliaryEffectSlots"));
    Sloti = reinterpret_cast<LPALAUXILIARYEFFECTSLOTI>(alGetProcAddress("alAuxiliaryEffectSloti"));
    return GenEffects && DeleteEffects && Effecti && Effectf && GenSlots && DeleteSlots && Sloti;
  }
};

// The classic listener environments in their numbering.
const EFXEAXREVERBPROPERTIES kEnvironments[] = {
    EFX_REVERB_PRESET_GENERIC,    EFX_REVERB_PRESET_PADDEDCELL,    EFX_REVERB_PRESET_ROOM,
    EFX_REVERB_PRESET_BATHROOM,   EFX_REVERB_PRESET_LIVINGROOM,    EFX_REVERB_PRESET_STONEROOM,
    EFX_REVERB_PRESET_AUDITORIUM, EFX_REVERB_PRESET_CONCERTHALL,   EFX_REVERB_PRESET_CAVE,
    EFX_REVERB_PRESET_ARENA,      EFX_REVERB_PRESET_HANGAR,        EFX_REVERB_PRESET_CARPETEDHALLWAY,
    EFX_REVERB_PRESET_HALLWAY,    EFX_REVERB_PRESET_STONECORRIDOR, EFX_REVERB_PRESET_ALLEY,
    EFX_REVERB_PRESET_FOREST,     EFX_REVERB_PRESET_CITY,          EFX_REVERB_PRESET_MOUNTAINS,
    EFX_REVERB_PRESET_QUARRY,     EFX_REVERB_PRESET_PLAIN,         EFX_REVERB_PRESET_PARKINGLOT,
    EFX_REVERB_PRESET_SEWERPIPE,  EFX_REVERB_PRESET_UNDERWATER,    EFX_REVERB_PRESET_DRUGGED,
    EFX_REVERB_PRESET_DIZZY,      EFX_REVERB_PRESET_PSYCHOTIC,
};

// Relies on PcmFormat::Valid having passed: any channel count but 1 is taken as stereo, and any
// sample size but 8 as 16 bits.
ALenum AlFormat(const PcmFormat& f) {
  if (f.channels == 1) return f.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
  return f.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

// A pan as a place on the unit circle in front of the listener, so the
// distance (and with it the loudness) stays the same.
void PanToPosition(long pan, float* x, float* z) {
  // The clamp keeps p within -1 to 1, so the square root below never gets a negative number. A pan
  // of 6000 gives x = 0.6 and z = -0.8, which is still at distance 1.
  float p = static_cast<float>(std::clamp(pan, -10000L, 10000L)) / 10000.0f;
  *x = p;
  *z = -std::sqrt(1.0f - p * p);
}

void SetupSource(ALuint id, bool threeD, ALuint effectSlot) {
  // Positions are relative to the listener, so a source stays put in the ear however the listener
  // is set.
  alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(id, AL_POSITION, 0.0f, 0.0f, 0.0f);
  alSourcef(id, AL_REFERENCE_DISTANCE, 1.0f);
  // With the inverse distance model and a reference distance of 1, a 3D source at distance 2 plays
  // at 1 / (1 + 1 * (2 - 1)) = half gain. A rolloff of 0 makes that divisor 1 at any distance, so
  // other sources are not attenuated.
  alSourcef(id, AL_ROLLOFF_FACTOR, threeD ? 1.0f : 0.0f);
  if (effectSlot) alSource3i(id, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(effectSlot), 0, AL_FILTER_NULL);
}

ALint SourceState(ALuint id) {
  // This value stands if the query fails, so such a source counts as not playing.
  ALint state = AL_STOPPED;
  alGetSourcei(id, AL_SOURCE_STATE, &state);
  return state;
}

// Stops the source and lets go of every buffer set on it or queued.
void StopAndEmpty(ALuint id) {
  // The stop has to come first, since OpenAL refuses to change the buffer of a playing or paused
  // source. Setting buffer 0 then drops the whole queue at once, played or not.
  alSourceStop(id);
  alSourcei(id, AL_BUFFER, 0);
}

// A pan moves only a source heard beside the listener; a 3D one keeps its place.
void PanSource(ALuint id, bool threeD, long pan) {
  if (threeD) return;
  float x, z;
  PanToPosition(pan, &x, &z);
  alSource3f(id, AL_POSITION, x, 0.0f, z);
}

// Callers' z grows away from the listener; OpenAL's grows towards it.
void PlaceSource(ALuint id, float x, float y, float z) { alSource3f(id, AL_POSITION, x, y, -z); }

// Turns z back the way PlaceSource turned it, so a caller reads the place it set. For a source
// that is not 3D this is the place its pan gave it.
void SourcePlace(ALuint id, float* x, float* y, float* z) {
  float p[3] = {};
  alGetSource3f(id, AL_POSITION, &p[0], &p[1], &p[2]);
  *x = p[0];
  *y = p[1];
  *z = -p[2];
}

}  // namespace

bool PcmFormat::Valid() const {
  return (channels == 1 || channels == 2) && (bitsPerSample == 8 || bitsPerSample == 16) && samplesPerSecond >= 1000 &&
         samplesPerSecond <= 192000;
}

// Volume is in hundredths of a decibel, from 0 (full) down to -10000: -2000 is -20 dB and gives
// 10^-1 = 0.1. The lowest value is made true silence instead of the 0.00001 the formula would
// give.
float GainOfVolume(long v) {
  v = std::clamp(v, -10000L, 0L);
  if (v <= -10000) return 0.0f;
  return static_cast<float>(std::pow(10.0, static_cast<double>(v) / 2000.0));
}

// The effect and slot stay 0 until EnableEnvironment makes them, and 0 is what the rest of the
// code takes as "no reverb".
struct AudioDevice::Impl {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  EfxCalls efx;
  ALuint effect = 0;
  ALuint slot = 0;
};

// *noDevice tells the two failures apart: it is true only when no device could be opened, and
// false when a device was there but gave no usable context.
std::unique_ptr<AudioDevice> AudioDevice::Open(std::string* error, bool* noDevice) {
  if (noDevice) *noDevice = false;
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    if (error) *error = "no sound output device";
    if (noDevice) *noDevice = true;
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    if (error) *error = "the sound output device refused a context";
    return nullptr;
  }
  std::unique_ptr<AudioDevice> out(new AudioDevice);
  out->m_impl = std::make_unique<Impl>();
  out->m_impl->device = device;
  out->m_impl->context = context;
  const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
  out->m_name = name ? name : "";
  // The entry points are looked up only after the context is current, and only if the device names
  // the extension.
  out->m_efx = alcIsExtensionPresent(device, "ALC_EXT_EFX") && out->m_impl->efx.Load();
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
  // The listener looks along negative z with y up, which is why PanToPosition puts its points at
  // negative z.
  const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
  alListenerfv(AL_ORIENTATION, orientation);
  return out;
}

// The slot goes before the effect loaded into it, and both while the context is still current. The
// context is then released before it is destroyed, and the device is closed last.
AudioDevice::~AudioDevice() {
  if (!m_impl) return;
  if (m_impl->slot) m_impl->efx.DeleteSlots(1, &m_impl->slot);
  if (m_impl->effect) m_impl->efx.DeleteEffects(1, &m_impl->effect);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(m_impl->context);
  alcCloseDevice(m_impl->device);
}

// Call this before creating the sources that should be heard with reverb: they get the slot at
// creation, and those made earlier are not connected afterwards. A repeated call returns true and
// leaves the chosen environment alone.
bool AudioDevice::EnableEnvironment() {
  if (!m_efx) return false;
  if (m_impl->slot) return true;
  EfxCalls& e = m_impl->efx;
  // Clears any older error, so that the check below speaks only for these calls.
  alGetError();
  e.GenEffects(1, &m_impl->effect);
  e.Effecti(m_impl->effect, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
  e.GenSlots(1, &m_impl->slot);
  if (alGetError() != AL_NO_ERROR) {
    if (m_impl->slot) e.DeleteSlots(1, &m_impl->slot);
    if (m_impl->effect) e.DeleteEffects(1, &m_impl->effect);
    // Zeroed so that the destructor does not delete them again and a later call tries afresh.
    m_impl->slot = m_impl->effect = 0;
    return false;
  }
  return SetEnvironment(0);
}

unsigned AudioDevice::EffectSlot() const { return m_impl ? m_impl->slot : 0; }

// The environment is an index into kEnvironments, 0 to 25; a higher one is refused and the current
// reverb stays.
bool AudioDevice::SetEnvironment(unsigned environment) {
  if (!m_efx || !m_impl->slot || environment >= std::size(kEnvironments)) return false;
  // The presets are written for the larger EAX reverb; only the fields that the standard reverb
  // effect also has are used.
  const EFXEAXREVERBPROPERTIES& p = kEnvironments[environment];
  EfxCalls& e = m_impl->efx;
  ALuint fx = m_impl->effect;
  e.Effectf(fx, AL_REVERB_DENSITY, p.flDensity);
  e.Effectf(fx, AL_REVERB_DIFFUSION, p.flDiffusion);
  e.Effectf(fx, AL_REVERB_GAIN, p.flGain);
  e.Effectf(fx, AL_REVERB_GAINHF, p.flGainHF);
  e.Effectf(fx, AL_REVERB_DECAY_TIME, p.flDecayTime);
  e.Effectf(fx, AL_REVERB_DECAY_HFRATIO, p.flDecayHFRatio);
  e.Effectf(fx, AL_REVERB_REFLECTIONS_GAIN, p.flReflectionsGain);
  e.Effectf(fx, AL_REVERB_REFLECTIONS_DELAY, p.flReflectionsDelay);
  e.Effectf(fx, AL_REVERB_LATE_REVERB_GAIN, p.flLateReverbGain);
  e.Effectf(fx, AL_REVERB_LATE_REVERB_DELAY, p.flLateReverbDelay);
  e.Effectf(fx, AL_REVERB_AIR_ABSORPTION_GAINHF, p.flAirAbsorptionGainHF);
  e.Effectf(fx, AL_REVERB_ROOM_ROLLOFF_FACTOR, p.flRoomRolloffFactor);
  e.Effecti(fx, AL_REVERB_DECAY_HFLIMIT, p.iDecayHFLimit);
  // The slot copies the effect's parameters when it is loaded into it.
  e.Sloti(m_impl->slot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(fx));
  return alGetError() == AL_NO_ERROR;
}

std::shared_ptr<AudioBuffer> AudioDevice::CreateBuffer(const PcmFormat& format, const void* data, std::size_t size) {
  if (!format.Valid() || size > 0x7FFFFFFF) return nullptr;
  // Cuts a trailing partial sample block, which OpenAL would reject: with a block of 4 bytes, 1002
  // bytes become 1000.
  size -= size % static_cast<std::size_t>(format.BlockAlign());
  alGetError();
  ALuint id = 0;
  alGenBuffers(1, &id);
  if (alGetError() != AL_NO_ERROR) return nullptr;
  alBufferData(id, AlFormat(format), data, static_cast<ALsizei>(size), format.samplesPerSecond);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &id);
    return nullptr;
  }
  return std::shared_ptr<AudioBuffer>(new AudioBuffer(id, size));
}

std::unique_ptr<AudioSource> AudioDevice::CreateSource(bool threeD) {
  alGetError();
  ALuint id = 0;
  alGenSources(1, &id);
  if (alGetError() != AL_NO_ERROR) return nullptr;
  SetupSource(id, threeD, EffectSlot());
  return std::unique_ptr<AudioSource>(new AudioSource(id, threeD));
}

std::unique_ptr<AudioStream> AudioDevice::CreateStream(const PcmFormat& format, std::size_t segmentBytes, int count,
                                                       bool threeD) {
  // At least two buffers are needed, so that one can be refilled while another plays.
  if (!format.Valid() || segmentBytes == 0 || count < 2) return nullptr;
  alGetError();
  std::unique_ptr<AudioStream> s(new AudioStream);
  alGenSources(1, &s->m_source);
  if (alGetError() != AL_NO_ERROR) return nullptr;
  s->m_buffers.resize(static_cast<std::size_t>(count));
  alGenBuffers(count, s->m_buffers.data());
  if (alGetError() != AL_NO_ERROR) {
    // No names were made, so the list is emptied to keep the destructor from deleting zeros; the
    // source is still deleted there.
    s->m_buffers.clear();
    return nullptr;
  }
  SetupSource(s->m_source, threeD, EffectSlot());
  s->m_threeD = threeD;
  s->m_alFormat = AlFormat(format);
  s->m_rate = format.samplesPerSecond;
  s->m_segment = segmentBytes;
  return s;
}

// ---- buffers and sources ----------------------------------------------------

AudioBuffer::~AudioBuffer() { alDeleteBuffers(1, &m_id); }

// The source lets go of its buffer here, before the m_buffer member is released; OpenAL will not
// delete a buffer still attached to a source.
AudioSource::~AudioSource() {
  StopAndEmpty(m_id);
  alDeleteSources(1, &m_id);
}

// The old buffer is released last, once the source no longer uses it. A null buffer detaches the
// current one, and Play then returns false.
void AudioSource::SetBuffer(std::shared_ptr<AudioBuffer> buffer) {
  alSourceStop(m_id);
  alSourcei(m_id, AL_BUFFER, buffer ? static_cast<ALint>(buffer->Id()) : 0);
  m_buffer = std::move(buffer);
}

bool AudioSource::Play(bool loop) {
  if (!m_buffer) return false;
  alSourcei(m_id, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  // Playing a source that already plays would restart it, so only the loop setting changes then. A
  // paused one goes on from its place.
  if (SourceState(m_id) != AL_PLAYING) alSourcePlay(m_id);
  return true;
}

void AudioSource::Stop() {
  // A stopped source would start from the beginning again; a paused one
  // keeps its place, which is what a stop without rewind means here.
  if (SourceState(m_id) == AL_PLAYING) alSourcePause(m_id);
}

void AudioSource::Rewind() {
  // Read before the rewind, which changes the state. A playing source goes on from the start; any
  // other waits there for Play.
  ALint state = SourceState(m_id);
  alSourceRewind(m_id);
  if (state == AL_PLAYING) alSourcePlay(m_id);
}

bool AudioSource::IsPlaying() const { return SourceState(m_id) == AL_PLAYING; }

void AudioSource::SetVolume(long v) {
  m_gain = GainOfVolume(v);
  alSourcef(m_id, AL_GAIN, m_gain);
}

void AudioSource::SetPan(long pan) { PanSource(m_id, m_threeD, pan); }

void AudioSource::SetPosition(float x, float y, float z) { PlaceSource(m_id, x, y, z); }

void AudioSource::GetPosition(float* x, float* y, float* z) const { SourcePlace(m_id, x, y, z); }

// ---- streams ----------------------------------------------------------------

AudioStream::~AudioStream() {
  if (m_source) {
    StopAndEmpty(m_source);
    alDeleteSources(1, &m_source);
  }
  if (!m_buffers.empty()) alDeleteBuffers(static_cast<ALsizei>(m_buffers.size()), m_buffers.data());
}

bool AudioStream::BeginRestart() {
  StopAndEmpty(m_source);
  // A looping source never reports its buffers as processed, so TakeFinished would get nothing
  // back.
  alSourcei(m_source, AL_LOOPING, AL_FALSE);
  return true;
}

// Appends to *ready without clearing it and returns how many were added. The stream still owns
// these buffers; the caller only fills and queues them again.
int AudioStream::TakeFinished(std::vector<unsigned>* ready) {
  ALint processed = 0;
  alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
  int taken = 0;
  for (; processed > 0; --processed) {
    ALuint id = 0;
    alGetError();
    alSourceUnqueueBuffers(m_source, 1, &id);
    // Stops at the first failure, so an id that was not really unqueued is never handed out.
    if (alGetError() != AL_NO_ERROR) break;
    ready->push_back(id);
    ++taken;
  }
  return taken;
}

// The data must hold a full segment, and is copied, so the caller may reuse it at once. The buffer
// must not be in the queue: it comes from TakeFinished, or from a stream that was just emptied.
bool AudioStream::QueueSegment(unsigned bufferId, const void* data) {
  alGetError();
  alBufferData(bufferId, m_alFormat, data, static_cast<ALsizei>(m_segment), m_rate);
  alSourceQueueBuffers(m_source, 1, &bufferId);
  return alGetError() == AL_NO_ERROR;
}

// Meant for a source that is not playing, such as one that ran out of data. A stopped source
// starts at the head of its queue, so played buffers should be taken off first or they are heard
// again.
bool AudioStream::Resume() {
  alGetError();
  alSourcePlay(m_source);
  return alGetError() == AL_NO_ERROR;
}

// Unlike AudioSource::Stop this keeps no place: the queue is dropped, and segments must be queued
// again before Resume has anything to play.
void AudioStream::Stop() { StopAndEmpty(m_source); }

bool AudioStream::IsPlaying() const { return SourceState(m_source) == AL_PLAYING; }

void AudioStream::SetVolume(long v) { alSourcef(m_source, AL_GAIN, GainOfVolume(v)); }

void AudioStream::SetPan(long pan) { PanSource(m_source, m_threeD, pan); }

void AudioStream::SetPosition(float x, float y, float z) { PlaceSource(m_source, x, y, z); }

void AudioStream::GetPosition(float* x, float* y, float* z) const { SourcePlace(m_source, x, y, z); }

}  // namespace plat
