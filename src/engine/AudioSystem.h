#pragma once
// The audio model of one engine: clips by name, the mixers, and the voices that play, started by
// audio sources. It keeps the voices' timing in real (unscaled) time, so delays and ends are the same
// with or without a device, and hands the playing to an AudioBackend (SDL2_mixer in the game, none in
// headless runs). Every sound that starts is written to the played log, which tests read.
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/AudioBackend.h"
#include "engine/AudioClip.h"
#include "engine/AudioMixer.h"
#include "engine/Engine.h"

namespace tapfall::engine {

class AudioSource;

class AudioSystem : public EngineSystem {
public:
    struct PlayedSound {
        std::string clip;        // resource path
        double time = 0;         // scaled engine time at the start
        double realTime = 0;     // unscaled engine time at the start
        float gain = 1;          // linear, with the mixer's volumes
        float pitch = 1;
        bool loop = false;
        std::string source;      // the source's object name
        std::string group;       // mixer group
        uint64_t voice = 0;
    };
    struct VoiceRequest {
        AudioClipRef clip;
        Ref<AudioSource> source;  // its volume and mute follow the voice while it plays
        float volumeScale = 1;
        float pitch = 1;
        bool loop = false;
        double delay = 0;         // real seconds
        std::string mixer;        // "" is the main mixer
        std::string group = "Sound";
    };
    static constexpr size_t kLogCapacity = 10000;

    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;

    // Null plays nowhere (headless). The old back end's voices are stopped.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* backend() const { return backend_.get(); }

    // A clip by resource path, cached; null (and an error in the log) when missing or unreadable.
    AudioClipRef LoadClip(const std::string& name);
    // As LoadClip, but throws DataError.
    AudioClipRef RequireClip(const std::string& name);

    // A mixer by name ("" or "Main" is the main one), made with the default groups on first use.
    AudioMixer& Mixer(const std::string& name = "");

    // Starts (or schedules) a voice; returns its id, 0 when there is no clip.
    uint64_t Play(const VoiceRequest& request);
    void Stop(uint64_t voice);
    void StopSource(const AudioSource& source);
    void StopAll();
    // Scheduled or sounding.
    bool IsPlaying(uint64_t voice) const;
    size_t VoiceCount() const { return voices_.size(); }

    const std::deque<PlayedSound>& PlayedLog() const { return log_; }
    // How many started sounds of a clip the log holds.
    size_t PlayedCount(const std::string& clip) const;
    size_t PlayedTotal() const { return playedTotal_; }
    void ClearPlayedLog() { log_.clear(); }

    void EndFrame() override;

private:
    struct Voice {
        uint64_t id = 0;
        VoiceRequest request;
        AudioMixer* mixer = nullptr;
        int group = -1;
        double startAt = 0;
        double endAt = 0;
        bool started = false;
        float gain = -1;
    };
    float GainOf(const Voice& v) const;
    void Start(Voice& v);

    Engine& engine_;
    std::unique_ptr<AudioBackend> backend_;
    std::map<std::string, AudioClipRef> clips_;
    std::map<std::string, std::unique_ptr<AudioMixer>> mixers_;
    std::vector<Voice> voices_;
    uint64_t nextVoice_ = 1;
    std::deque<PlayedSound> log_;
    size_t playedTotal_ = 0;
    std::vector<std::string> warnedGroups_;
};

}  // namespace tapfall::engine
