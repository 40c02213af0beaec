/*
 * Keeps the groups in one vector linked by parent index, with a map from parameter name to group
 * index. Groups are appended and never removed, so an index stays valid for the mixer's life.
 * Volumes are stored in decibels and become linear gain on each query, by a walk from the group to
 * its top parent. Adding a group or setting a volume raises the revision.
 */
#include "engine/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace tapfall::engine {

// Master must be added first: the other two look it up as their parent, and index 0 is the
// fallback in GroupGain.
AudioMixer::AudioMixer(std::string name) : name_(std::move(name)) {
    AddGroup("Master", "", "masterVolume");
    AddGroup("Sound", "Master", "soundVolume");
    AddGroup("Music", "Master", "musicVolume");
}

void AudioMixer::AddGroup(const std::string& group, const std::string& parent, const std::string& volumeParameter) {
    int index = FindGroup(group);
    if (index < 0) {
        index = int(groups_.size());
        groups_.push_back({group, -1, 0});
    }
    // An unknown parent also gives -1, which makes a top group. Adding an existing name again
    // moves the group but keeps its volume.
    groups_[size_t(index)].parent = parent.empty() ? -1 : FindGroup(parent);
    if (!volumeParameter.empty()) parameters_[volumeParameter] = index;
    ++revision_;
}

int AudioMixer::FindGroup(const std::string& group) const {
    for (size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i].name == group) return int(i);
    return -1;
}

bool AudioMixer::SetFloat(const std::string& parameter, float decibels) {
    auto it = parameters_.find(parameter);
    // NaN is refused here because clamp would let it through.
    if (it == parameters_.end() || std::isnan(decibels)) return false;
    groups_[size_t(it->second)].decibels = std::clamp(decibels, kSilentDecibels, kMaxDecibels);
    ++revision_;
    return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& decibels) const {
    auto it = parameters_.find(parameter);
    if (it == parameters_.end()) return false;
    decibels = groups_[size_t(it->second)].decibels;
    return true;
}

float AudioMixer::GroupGain(int group) const {
    if (groups_.empty()) return 1;
    if (group < 0 || size_t(group) >= groups_.size()) group = 0;
    float gain = 1;
    // Bounded walk: a group never lists itself among its parents, but a bad AddGroup must not hang.
    for (size_t steps = 0; group >= 0 && steps <= groups_.size(); ++steps) {
        // Sound at -6 dB below Master at -6 dB gives about 0.5 * 0.5 = 0.25.
        gain *= DecibelsToGain(groups_[size_t(group)].decibels);
        group = groups_[size_t(group)].parent;
    }
    return gain;
}

float AudioMixer::DecibelsToGain(float decibels) {
    if (decibels <= kSilentDecibels) return 0;
    return std::pow(10.f, std::min(decibels, kMaxDecibels) / 20.f);
}

float AudioMixer::GainToDecibels(float gain) {
    if (gain <= 0) return kSilentDecibels;
    return std::clamp(20.f * std::log10(gain), kSilentDecibels, kMaxDecibels);
}

}  // namespace tapfall::engine
