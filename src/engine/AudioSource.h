#pragma once
// Plays clips on its object through a mixer group. Play() runs the source's own clip (one at a time);
// PlayOneShot() starts extra voices that overlap it and each other; Stop() ends them all. Volume and
// mute apply to the source's voices while they play. Delays are in real seconds, like sound itself.
// Disabling the source (or its object) stops its voices; enabling it plays its clip when playOnAwake.
#include <string>

#include "engine/AudioClip.h"
#include "engine/Component.h"

namespace tapfall::engine {

class AudioSource : public Component {
public:
    AudioClipRef clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;
    std::string outputGroup = "Sound";  // a group of the mixer below
    std::string mixer;                  // "" is the engine's main mixer

    template <class V>
    static void Describe(V& v) {
        v("clip", &AudioSource::clip);
        v("volume", &AudioSource::volume);
        v("pitch", &AudioSource::pitch);
        v("loop", &AudioSource::loop);
        v("playOnAwake", &AudioSource::playOnAwake);
        v("mute", &AudioSource::mute);
        v("outputGroup", &AudioSource::outputGroup);
        v("mixer", &AudioSource::mixer);
    }

    AudioSource() = default;
    AudioSource(const AudioSource& o);  // settings only

    // Restarts the source's clip (a previous Play of this source stops; one-shots go on).
    void Play();
    void PlayDelayed(double seconds);
    // An overlapping voice of a clip at volume * volumeScale; nothing when clip is null.
    void PlayOneShot(const AudioClipRef& oneShot, float volumeScale = 1);
    void Stop();
    // The source's own clip is scheduled or sounding (one-shots do not count).
    bool isPlaying() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    uint64_t Start(const AudioClipRef& c, float volumeScale, bool looping, double delay);
    uint64_t mainVoice_ = 0;
};

}  // namespace tapfall::engine
