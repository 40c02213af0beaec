#pragma once
// The SDL2_mixer back end of the audio model: 44.1 kHz stereo, one mixer channel per sound voice (the
// channel count grows when every channel is busy), clips loaded whole with Mix_LoadWAV and kept, music
// clips ("Music/...") streamed with Mix_LoadMUS, one at a time. Gains come from the model (source
// volume times the mixer's decibel volumes) and are applied per channel; a pitch other than 1 plays a
// resampled copy of the clip (cached per clip and pitch step of 1%). Music plays at pitch 1.
//
// Without a sound device the back end stays closed (IsOpen() false, the reason in the log) and plays
// nothing; the model keeps time regardless.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/AudioBackend.h"
#include "engine/Log.h"

namespace tapfall::engine {

class SdlAudio : public AudioBackend {
public:
    struct Options {
        int frequency = 44100;
        int channels = 2;         // output channels (stereo)
        int chunkSize = 1024;     // samples per device buffer
        int mixChannels = 16;     // sound voices at first
        int maxMixChannels = 256;
    };

    explicit SdlAudio(Log& log) : SdlAudio(log, Options{}) {}
    SdlAudio(Log& log, Options options);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool IsOpen() const { return open_; }
    // The device's actual format (valid when open).
    int frequency() const { return frequency_; }
    int outputChannels() const { return outputChannels_; }
    Uint16 format() const { return format_; }
    int mixChannels() const { return int(channelVoice_.size()); }

    bool StartVoice(uint64_t voice, const AudioClip& clip, float gain, float pitch, bool loop) override;
    void StopVoice(uint64_t voice) override;
    void SetVoiceGain(uint64_t voice, float gain) override;
    void Update() override;

    // Holds all output while the application is in the background.
    void SetPaused(bool paused);

private:
    struct Pitched {
        std::vector<Uint8> samples;
        Mix_Chunk* chunk = nullptr;
    };
    Mix_Chunk* Chunk(const AudioClip& clip);
    Mix_Chunk* PitchedChunk(const AudioClip& clip, Mix_Chunk* original, float pitch);
    Mix_Music* Music(const AudioClip& clip);
    int FreeChannel();
    void FailOnce(const std::string& what, const std::string& why);

    Log& log_;
    Options options_;
    bool subsystemStarted_ = false;
    bool open_ = false;
    int frequency_ = 0;
    int outputChannels_ = 0;
    Uint16 format_ = 0;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::map<std::pair<std::string, int>, std::unique_ptr<Pitched>> pitched_;
    std::unordered_map<std::string, Mix_Music*> music_;
    std::vector<uint64_t> channelVoice_;  // the voice on each mixer channel (0: none)
    std::vector<Mix_Chunk*> channelChunk_;
    std::unordered_map<uint64_t, int> voiceChannel_;
    uint64_t musicVoice_ = 0;
    std::set<std::string> failed_;
};

}  // namespace tapfall::engine
