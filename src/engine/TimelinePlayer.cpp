/*
 * Steps a playhead through a timeline, raising events in time order and writing animated poses to
 * objects. Advance drives it: RaiseUpTo raises what the step passes, then ApplyPose writes the
 * state at the new time. Listeners may stop, restart, disable or retarget the player in the middle
 * of a step. For that reason serial_ changes with each such call, and a running step compares it
 * after raising events and gives up when it differs. Original property values are saved before the
 * first write and put back on disabling or on a change of timeline.
 */
#include "engine/TimelinePlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace tapfall::engine {

namespace {
// Times closer than this count as equal, so rounding neither skips an event nor swaps the order of
// a tie.
constexpr double kEpsilon = 1e-9;
// Bounds the work of one step when a tiny looping timeline meets a huge time step.
constexpr int kMaxLoopsPerStep = 10000;
}  // namespace

TimelinePlayer::TimelinePlayer(const TimelinePlayer& o)
    : Component(o), timeline(o.timeline), playOnAwake(o.playOnAwake), speed(o.speed), updateMode(o.updateMode) {}

bool TimelinePlayer::Alive() const { return HasOwner() && !IsDestroyPending() && isActiveAndEnabled(); }

// Puts the playhead at t without raising events, and rebuilds the per-clip state when the timeline
// was exchanged. The old timeline's changes are undone first, newest first.
void TimelinePlayer::Rewind(double t) {
    ++serial_;
    if (bound_ != timeline) {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) AnimationClip::Restore(*it);
        saved_.clear();
        bound_ = timeline;
        clips_.clear();
        if (bound_)
            for (auto& track : bound_->tracks) {
                clips_.emplace_back(track.clips.size());
                // One binding slot per animation track, since ApplyPose indexes bindings by track
                // number.
                for (size_t k = 0; k < track.clips.size(); ++k) clips_.back()[k].bindings.resize(track.clips[k].animation.tracks.size());
            }
    }
    time_ = t;
    if (!bound_) return;
    // Signals at t itself stay pending. With signals at 0.5 and 1.1, t = 0.5 leaves the cursor at
    // 0 and t = 0.6 moves it to 1.
    signalCursor_ = size_t(std::lower_bound(bound_->signals.begin(), bound_->signals.end(), t - kEpsilon,
                                            [](const Timeline::Signal& s, double v) { return s.time < v; }) -
                           bound_->signals.begin());
    for (size_t i = 0; i < clips_.size(); ++i)
        for (size_t k = 0; k < clips_[i].size(); ++k) {
            const Timeline::Clip& c = bound_->tracks[i].clips[k];
            // A clip already under way at t counts as started: it gets no onClipStart, but still
            // its progress and end.
            clips_[i][k].started = c.start < t - kEpsilon;
            clips_[i][k].ended = c.End() < t - kEpsilon;
        }
}

void TimelinePlayer::Play() {
    if (!timeline || playing_) return;
    // A playhead at the end, as after a finished run, starts over; one in the middle resumes.
    if (bound_ != timeline || time_ >= duration() - kEpsilon) Rewind(0);
    ++serial_;
    playing_ = true;
}

void TimelinePlayer::Pause() {
    playing_ = false;
    ++serial_;
}

void TimelinePlayer::Stop() {
    bool was = playing_;
    playing_ = false;
    // Rewound before onStopped, so listeners see time 0. Objects keep their current pose unless
    // the timeline was exchanged.
    Rewind(0);
    if (was) onStopped();
}

void TimelinePlayer::SetTime(double t) {
    bool playing = playing_;
    Rewind(std::clamp(t, 0.0, std::max(0.0, duration())));
    playing_ = playing;
    if (Alive()) ApplyPose();
}

void TimelinePlayer::OnEnable() {
    GetEngine().System<AnimationSystem>().Add(*this);
    // Unlike Play(), this drops a playhead set earlier by SetTime. Events begin with the next
    // Advance.
    if (playOnAwake && timeline) {
        playing_ = false;
        Rewind(0);
        playing_ = true;
    }
}

void TimelinePlayer::OnDisable() {
    if (auto* sys = GetEngine().FindSystem<AnimationSystem>()) sys->Remove(*this);
    playing_ = false;
    // An object on its way out is not worth restoring, and re-activating its children would wake them.
    if (!gameObject().IsDestroyPending() && !IsDestroyPending())
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) AnimationClip::Restore(*it);
    saved_.clear();
    bound_ = nullptr;  // bind again (and save again) next time
    clips_.clear();
    time_ = 0;
    // Ends a step that is still running when one of its listeners disabled the player.
    ++serial_;
}

bool TimelinePlayer::RaiseUpTo(double to) {
    const Timeline& tl = *bound_;
    uint64_t serial = serial_;
    auto stillHere = [&] { return Alive() && serial == serial_ && bound_.get() == &tl; };
    while (true) {
        // The earliest pending occurrence: clip starts before signals before clip ends at equal times.
        double bestTime = std::numeric_limits<double>::infinity();
        int bestKind = 3;
        size_t bestTrack = 0, bestClip = 0;
        auto consider = [&](double t, int kind, size_t i, size_t k) {
            if (t > to + kEpsilon) return;
            if (t < bestTime - kEpsilon || (std::abs(t - bestTime) <= kEpsilon && kind < bestKind)) {
                bestTime = t;
                bestKind = kind;
                bestTrack = i;
                bestClip = k;
            }
        };
        if (signalCursor_ < tl.signals.size()) consider(tl.signals[signalCursor_].time, 1, 0, 0);
        for (size_t i = 0; i < clips_.size(); ++i)
            for (size_t k = 0; k < clips_[i].size(); ++k) {
                const Timeline::Clip& c = tl.tracks[i].clips[k];
                if (!clips_[i][k].started) consider(c.start, 0, i, k);
                else if (!clips_[i][k].ended) consider(c.End(), 2, i, k);
            }
        if (bestKind == 3) return true;
        if (bestKind == 1) {
            // The cursor moves before the call, as the clip marks do below, so a step made inside
            // the listener does not raise the same occurrence again.
            int id = tl.signals[signalCursor_++].id;
            onSignal(id);
        } else {
            const Timeline::Clip& c = tl.tracks[bestTrack].clips[bestClip];
            // Copied because a listener may exchange the timeline and free the clip that holds the
            // name.
            std::string name = c.name;
            if (bestKind == 0) {
                clips_[bestTrack][bestClip].started = true;
                onClipStart(name);
            } else {
                clips_[bestTrack][bestClip].ended = true;
                onClipProgress(name, 1.f);
                if (!stillHere()) return false;
                onClipEnd(name);
            }
        }
        if (!stillHere()) return false;
    }
}

void TimelinePlayer::Advance(double seconds) {
    if (!timeline || !Alive()) return;
    if (bound_ != timeline) Rewind(0);
    if (!playing_) return;
    // Negative time or speed counts as zero; the player does not run backwards.
    double remaining = std::max(0.0, seconds * std::max(0.f, speed));
    const double total = duration();
    // Each pass goes to the end at most and carries the rest over. For a loop of 1.6 at time 1.5
    // with 2.0 to go, the passes leave 1.9, then 0.3, and the playhead ends at 0.3.
    for (int loops = 0;; ++loops) {
        double target = time_ + remaining;
        bool pastEnd = target >= total - kEpsilon;
        double to = std::min(target, total);
        if (!RaiseUpTo(to)) return;
        remaining = std::max(0.0, target - to);
        // Set only after the events, so listeners in RaiseUpTo still read the previous time, and a
        // SetTime made by one is not overwritten.
        time_ = to;
        if (!pastEnd) break;
        if (bound_->wrapMode == Timeline::WrapMode::Loop && loops < kMaxLoopsPerStep) {
            // Writes the end pose before wrapping, because clips not yet begun in the new pass
            // write nothing. Past the loop limit the timeline stops as a "none" one does.
            ApplyPose();
            Rewind(0);
            continue;
        }
        // playing_ stays true, so later steps raise onProgress(1) again.
        if (bound_->wrapMode == Timeline::WrapMode::Hold) break;
        ApplyPose();
        uint64_t serial = serial_;
        // Cleared before the events, so that a listener can call Play(). That changes serial_, and
        // onStopped is then left out.
        playing_ = false;
        onProgress(1.f);
        if (serial == serial_ && Alive()) onStopped();
        return;
    }
    ApplyPose();
    uint64_t serial = serial_;
    const Timeline& tl = *bound_;
    for (size_t i = 0; i < clips_.size() && serial == serial_; ++i)
        for (size_t k = 0; k < clips_[i].size() && serial == serial_; ++k) {
            if (!clips_[i][k].started || clips_[i][k].ended) continue;
            const Timeline::Clip& c = tl.tracks[i].clips[k];
            // A clip from 0.1 lasting 1.2 gives 0.5 at time 0.7.
            float t = c.duration > 0 ? float(std::clamp((time_ - c.start) / c.duration, 0.0, 1.0)) : 1.f;
            std::string name = c.name;
            onClipProgress(name, t);
            if (!Alive()) return;
        }
    if (serial == serial_ && Alive()) onProgress(total > 0 ? float(time_ / total) : 1.f);
}

// Ended clips are written too, which holds their last pose. Clips of a track go in start order, so
// where two drive the same property the later one wins.
void TimelinePlayer::ApplyPose() {
    if (!bound_ || !HasOwner()) return;
    const Timeline& tl = *bound_;
    for (size_t i = 0; i < clips_.size(); ++i) {
        const Timeline::Track& track = tl.tracks[i];
        for (size_t k = 0; k < clips_[i].size(); ++k) {
            const Timeline::Clip& c = track.clips[k];
            ClipState& st = clips_[i][k];
            if (!c.animated || c.start > time_ + kEpsilon) continue;
            // Marked resolved even when nothing is found, so a missing path is logged once per
            // binding and not each frame.
            if (!st.root.resolved) {
                st.root.resolved = true;
                Transform* t = track.path.empty() ? &transform() : transform().Find(track.path);
                if (!t)
                    GetEngine().log().Warningf("Timeline on '{}': no object at path '{}' for track '{}'", gameObject().name,
                                               track.path, track.name);
                st.root.target = t ? &t->gameObject() : nullptr;
            }
            GameObject* root = st.root.target.Get();
            if (!root) continue;
            const AnimationClip& anim = c.animation;
            // Start 0.1, speed 2 and time 0.6 give 1.0; an animation looping over 0.4 then shows
            // its moment 0.2.
            double local = (std::min(time_, c.End()) - c.start) * c.speed;
            if (anim.loop && anim.length > 0) {
                // The last moment of a looping clip shows its end, not its start again.
                double wrapped = std::fmod(local, double(anim.length));
                local = wrapped < kEpsilon && local > 0 ? anim.length : wrapped;
            } else {
                local = std::min(local, double(anim.length));
            }
            for (size_t n = 0; n < anim.tracks.size(); ++n) {
                GameObject* target = AnimationClip::Resolve(anim.tracks[n], *root, st.bindings[n]);
                if (!target || target->IsDestroyPending()) continue;
                auto property = anim.tracks[n].property;
                // Only the first value per object and property is kept. A second clip on the same
                // property would otherwise save an already animated value.
                bool known = std::any_of(saved_.begin(), saved_.end(), [&](const AnimationClip::SavedValue& v) {
                    return v.property == property && v.target.Get() == target;
                });
                if (!known) saved_.push_back(AnimationClip::Save(*target, property));
                AnimationClip::Apply(anim.tracks[n], *target, float(local), st.bindings[n]);
            }
        }
    }
}

}  // namespace tapfall::engine
