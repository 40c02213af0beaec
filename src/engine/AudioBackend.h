#pragma once
// What a sound device does for the audio model: start a voice of a clip with a gain, pitch and loop
// flag, stop it, change its gain. Voice ids come from the model and are never reused. The model keeps
// time itself (a voice ends after its clip's length over its pitch), so a back end only plays.
#include <cstdint>

namespace tapfall::engine {

class AudioClip;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // False when the voice cannot be played (the back end logs why); the model carries on regardless.
    virtual bool StartVoice(uint64_t voice, const AudioClip& clip, float gain, float pitch, bool loop) = 0;
    virtual void StopVoice(uint64_t voice) = 0;
    virtual void SetVoiceGain(uint64_t voice, float gain) = 0;
    // Once per frame, after the model's voices are up to date.
    virtual void Update() {}
};

}  // namespace tapfall::engine
