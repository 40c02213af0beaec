/*
 * Plays one-shot clips through a single AudioSource on an object that outlives scene changes.
 * Awake finds or adds the source and claims the one instance, and only the winner registers as the
 * board's sound player. Start then copies the stored volumes to the mixer. Limited sounds go
 * through a list of recent clips that a timed sequence clears.
 */
#include "ui/SoundBase.h"

#include <algorithm>

#include "engine/AudioSystem.h"
#include "engine/Engine.h"
#include "engine/PreferenceStore.h"

namespace tapfall {

using namespace engine;

SoundBase* SoundBase::Instance() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->GetInstance<SoundBase>() : nullptr;
}

void SoundBase::Awake() {
    _audioSource = GetComponent<AudioSource>();
    if (!_audioSource) _audioSource = &gameObject().AddComponent<AudioSource>();
    Engine& e = GetEngine();
    // When the claim fails this object is a duplicate, so it is destroyed and must return before
    // it can register over the player in use.
    if (!e.ClaimInstance(*this)) {
        e.Destroy(gameObject());
        return;
    }
    e.DontDestroyOnLoad(gameObject());
    IBoardSounds::Register(*this, *this);  // the board's destruction and bonus sounds come through here
}

void SoundBase::Start() {
    // Both stored volumes go through the main sound mixer (the music mute uses the music mixer).
    auto& mixer = GetEngine().System<AudioSystem>().Mixer(audioMixer);
    auto& prefs = GetEngine().prefs();
    mixer.SetFloat("soundVolume", float(prefs.GetInt("soundVolume", 0)));
    mixer.SetFloat("musicVolume", float(prefs.GetInt("musicVolume", 0)));
}

void SoundBase::OnDestroy() {
    IBoardSounds::Unregister(*this);
    GetEngine().ReleaseInstance(*this);
}

void SoundBase::PlayOneShot(const AudioClipRef& clip) {
    if (!clip || !_audioSource) return;
    _audioSource->PlayOneShot(clip);
}

void SoundBase::PlaySoundsRandom(const std::vector<AudioClipRef>& clips) {
    if (clips.empty()) return;
    // The size itself is passed as the upper bound, so this relies on Range leaving that bound
    // out: three clips need an index from 0 to 2.
    PlayOneShot(clips[size_t(GetEngine().random().Range(0, int(clips.size())))]);
}

void SoundBase::PlayLimitSound(const AudioClipRef& clip) {
    if (!clip) return;
    // A repeat inside the window is dropped, not queued for later.
    if (std::find(clipsPlaying_.begin(), clipsPlaying_.end(), clip) != clipsPlaying_.end()) return;
    clipsPlaying_.push_back(clip);
    PlayOneShot(clip);
    StartSequence(ReleaseLimited(clip));
}

// The clip is taken by value because the coroutine outlives the call, and a reference could dangle
// after the wait.
Task SoundBase::ReleaseLimited(AudioClipRef clip) {
    co_await Wait(0.1);
    clipsPlaying_.erase(std::remove(clipsPlaying_.begin(), clipsPlaying_.end(), clip), clipsPlaying_.end());
}

void SoundBase::MuteMusic(bool mute) {
    GetEngine().System<AudioSystem>().Mixer(audioMixerMusic).SetFloat("musicVolume", mute ? -80.f : 0.f);
}

}  // namespace tapfall
