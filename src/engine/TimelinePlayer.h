#pragma once
// Plays a Timeline on its object (a director): clips drive objects below it, signals are raised by
// number, and listeners hear each clip start and its progress.
//
// Timing. The player advances in the engine's AfterUpdate by the frame's scaled time times `speed`
// (real time in UnscaledTime mode). Everything a step passes over is raised in time order, so with a
// long step (time scale 100) every signal still fires exactly once per play (once per loop when
// looping), and a clip passed over whole still gets onClipStart, onClipProgress(1) and onClipEnd.
// Per frame, after those: onClipProgress(name, normalized clip time) for each clip in progress, then
// onProgress(time / duration). At the end of a "none" timeline the player stops with `time` at the
// duration (so "time has reached the duration" can be waited for) and raises onStopped. A "hold"
// timeline stays at its end while playing; a "loop" one starts over.
//
// Enabling plays from the start when playOnAwake. Disabling stops and puts the animated properties
// back to their values from before. Events are only raised by a step, never inside Play().
#include <string>
#include <vector>

#include "engine/AnimationClip.h"
#include "engine/AnimationSystem.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Timeline.h"

namespace tapfall::engine {

class TimelinePlayer : public Component {
public:
    TimelineRef timeline;
    bool playOnAwake = true;
    float speed = 1;
    AnimationUpdateMode updateMode = AnimationUpdateMode::Normal;

    Event<int> onSignal;
    Event<const std::string&> onClipStart;
    Event<const std::string&, float> onClipProgress;
    Event<const std::string&> onClipEnd;
    Event<float> onProgress;
    Event<> onStopped;

    template <class V>
    static void Describe(V& v) {
        v("timeline", &TimelinePlayer::timeline);
        v("playOnAwake", &TimelinePlayer::playOnAwake);
        v("speed", &TimelinePlayer::speed);
        v("updateMode", &TimelinePlayer::updateMode);
    }

    TimelinePlayer() = default;
    // A copy takes the settings, not the play state or the listeners.
    TimelinePlayer(const TimelinePlayer& o);

    // Starts from the beginning, or resumes after Pause. Does nothing while playing.
    void Play();
    void Pause();
    // Stops, rewinds to 0 and raises onStopped (when it was playing).
    void Stop();
    // Moves the playhead without raising what lies between.
    void SetTime(double t);

    double time() const { return time_; }
    double duration() const { return timeline ? timeline->duration : 0; }
    bool isPlaying() const { return playing_; }

    // Moves on by seconds of its own time (before `speed`), raising what it passes, then writes the pose.
    void Advance(double seconds);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct ClipState {
        bool started = false;
        bool ended = false;
        AnimationClip::Binding root;
        std::vector<AnimationClip::Binding> bindings;
    };
    void Rewind(double t);
    bool Alive() const;
    void ApplyPose();
    // Raises everything up to `to` in time order; false when the player went away or was restarted.
    bool RaiseUpTo(double to);

    TimelineRef bound_;  // the timeline the state below belongs to
    double time_ = 0;
    bool playing_ = false;
    uint64_t serial_ = 0;
    size_t signalCursor_ = 0;
    std::vector<std::vector<ClipState>> clips_;  // per track, per clip
    std::vector<AnimationClip::SavedValue> saved_;
};

}  // namespace tapfall::engine
