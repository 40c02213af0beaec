#pragma once
// A mixer: a tree of groups, each with a volume in decibels, and named exposed parameters that set a
// group's volume. The engine's mixer ("Main") has Master with Sound and Music below it, exposed as
// "masterVolume", "soundVolume" and "musicVolume". A sound's gain is the product of its group's and
// every parent's linear gain, 10^(dB/20); -80 dB and below is silence (gain exactly 0).
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tapfall::engine {

class AudioMixer {
public:
    static constexpr float kSilentDecibels = -80.f;
    static constexpr float kMaxDecibels = 20.f;

    // A mixer with the default groups and parameters.
    explicit AudioMixer(std::string name = "Main");

    const std::string& name() const { return name_; }
    // Adds a group below parent ("" for another top group), optionally with an exposed parameter.
    void AddGroup(const std::string& group, const std::string& parent, const std::string& volumeParameter = "");
    bool HasGroup(const std::string& group) const { return FindGroup(group) >= 0; }
    bool HasParameter(const std::string& parameter) const { return parameters_.count(parameter) > 0; }

    // Sets an exposed parameter in decibels (clamped to -80..20). An unknown name is ignored: false.
    bool SetFloat(const std::string& parameter, float decibels);
    // The parameter's value in decibels; false (value untouched) for an unknown name.
    bool GetFloat(const std::string& parameter, float& decibels) const;

    int FindGroup(const std::string& group) const;
    // Linear gain of a group through its parents; the first top group (Master) for -1.
    float GroupGain(int group) const;
    float GroupGain(const std::string& group) const { return GroupGain(FindGroup(group)); }

    static float DecibelsToGain(float decibels);
    static float GainToDecibels(float gain);

    // Changes with every volume change, so players can tell when to recompute gains.
    uint64_t revision() const { return revision_; }

private:
    struct Group {
        std::string name;
        int parent = -1;
        float decibels = 0;
    };
    std::string name_;
    std::vector<Group> groups_;
    std::unordered_map<std::string, int> parameters_;  // parameter -> group
    uint64_t revision_ = 1;
};

}  // namespace tapfall::engine
