/*
 * Turns the component's settings into voice requests for AudioSystem, which owns the voices. Play,
 * PlayDelayed and PlayOneShot all go through Start, but only the main clip's voice id is kept.
 * One-shots can therefore be ended only through the source as a whole, and isPlaying does not see
 * them.
 */
#include "engine/AudioSource.h"

#include "engine/AudioSystem.h"
#include "engine/Engine.h"

namespace tapfall::engine {

// mainVoice_ stays 0, so a copy never stops or reports the original's voice.
AudioSource::AudioSource(const AudioSource& o)
    : Component(o),
      clip(o.clip),
      volume(o.volume),
      pitch(o.pitch),
      loop(o.loop),
      playOnAwake(o.playOnAwake),
      mute(o.mute),
      outputGroup(o.outputGroup),
      mixer(o.mixer) {}

uint64_t AudioSource::Start(const AudioClipRef& c, float volumeScale, bool looping, double delay) {
    // A source that is not active plays nothing, as a disabled one would stop at once anyway.
    if (!c || !HasEngine() || !isActiveAndEnabled()) return 0;
    AudioSystem::VoiceRequest r;
    r.clip = c;
    r.source = this;
    r.volumeScale = volumeScale;
    r.pitch = pitch;
    r.loop = looping;
    r.delay = delay;
    r.mixer = mixer;
    r.group = outputGroup;
    return GetEngine().System<AudioSystem>().Play(r);
}

void AudioSource::Play() { PlayDelayed(0); }

void AudioSource::PlayDelayed(double seconds) {
    if (!HasEngine()) return;
    // The old voice ends even if Start then refuses the new one, which leaves mainVoice_ at 0.
    // Stopping id 0 is harmless, as voice ids count from 1.
    GetEngine().System<AudioSystem>().Stop(mainVoice_);
    mainVoice_ = Start(clip, 1, loop, seconds);
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) { Start(oneShot, volumeScale, false, 0); }

void AudioSource::Stop() {
    if (!HasEngine()) return;
    if (auto* sys = GetEngine().FindSystem<AudioSystem>()) sys->StopSource(*this);
    mainVoice_ = 0;
}

bool AudioSource::isPlaying() const {
    if (!HasEngine() || mainVoice_ == 0) return false;
    auto* sys = GetEngine().FindSystem<AudioSystem>();
    return sys && sys->IsPlaying(mainVoice_);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace tapfall::engine
