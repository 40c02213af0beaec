#pragma once
// The app-wide player of interface and board sounds: one source, a limit of one start per clip per
// 0.1 s for the noisy board sounds, and the music mute used around rewarded videos.
#include <string>
#include <vector>

#include "board/IBoardSounds.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Component.h"

namespace tapfall {

class SoundBase : public engine::Component, public IBoardSounds {
public:
    static SoundBase* Instance();

    engine::AudioClipRef click;
    engine::AudioClipRef itemExplosion;
    engine::AudioClipRef bombExplosion;
    engine::AudioClipRef bonusAppear;
    engine::AudioClipRef ballExplosion;
    engine::AudioClipRef rocketSound;
    engine::AudioClipRef noMatch;
    std::vector<engine::AudioClipRef> pinWheelSound;
    engine::AudioClipRef cash;
    std::string audioMixer;       // mixer names; "" is the engine's main mixer
    std::string audioMixerMusic;

    template <class V>
    static void Describe(V& v) {
        v("click", &SoundBase::click);
        v("itemExplosion", &SoundBase::itemExplosion);
        v("bombExplosion", &SoundBase::bombExplosion);
        v("bonusAppear", &SoundBase::bonusAppear);
        v("ballExplosion", &SoundBase::ballExplosion);
        v("rocketSound", &SoundBase::rocketSound);
        v("noMatch", &SoundBase::noMatch);
        v("pinWheelSound", &SoundBase::pinWheelSound);
        v("cash", &SoundBase::cash);
        v("audioMixer", &SoundBase::audioMixer);
        v("audioMixerMusic", &SoundBase::audioMixerMusic);
    }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void PlayOneShot(const engine::AudioClipRef& clip) override;
    void PlaySoundsRandom(const std::vector<engine::AudioClipRef>& clips);
    // Plays the clip unless this operation started the same clip less than 0.1 s ago.
    void PlayLimitSound(const engine::AudioClipRef& clip) override;
    const std::vector<engine::AudioClipRef>& PinWheelSounds() const override { return pinWheelSound; }
    void MuteMusic(bool mute);

    // Clips started through PlayLimitSound in the last 0.1 s.
    const std::vector<engine::AudioClipRef>& clipsPlaying() const { return clipsPlaying_; }

private:
    engine::Task ReleaseLimited(engine::AudioClipRef clip);
    engine::Ref<engine::AudioSource> _audioSource;
    std::vector<engine::AudioClipRef> clipsPlaying_;
};

}  // namespace tapfall
