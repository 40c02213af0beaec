/*
 * Runs an animator controller's state machine on a game object. Setters store parameter values;
 * Advance moves the clip clock from one point of interest to the next, firing events, reporting
 * the clip's end and taking transitions, and then writes the pose. Enter raises enterSerial_ and
 * parameter changes raise paramVersion_: the first reveals that a handler changed the state, and
 * together they let transition tests that cannot succeed be skipped. A looping state with nothing
 * left to decide and no pose to write rests, and Wake must replay the missed time before its clock
 * is read or its parameters change.
 */
#include "engine/Animator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/AnimationEventReceiver.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace tapfall::engine {

namespace {
// Tolerance for comparing times: keys are floats and the clock is a double, and 0.1f lies about
// 1.5e-9 above 0.1.
constexpr double kEpsilon = 1e-6;
// Bounds one Advance against designer loops (A -> B -> A at exit time 0, zero-length loops).
constexpr int kMaxIterations = 100000;
// Past this many, time still moves on but further transitions wait for the next Advance.
constexpr int kMaxTransitionsPerAdvance = 64;
using Type = AnimatorController::ParameterType;
using Mode = AnimatorController::Condition::Mode;
// Gives CurrentStateName something to return by reference when there is no state.
const std::string kNoState;
}  // namespace

// Copies the settings but not the running state: bindings and saved values point at the source's
// own objects.
Animator::Animator(const Animator& o)
    : Component(o), controller(o.controller), speed(o.speed), updateMode(o.updateMode),
      cullingMode(o.cullingMode), keepStateOnDisable(o.keepStateOnDisable) {}

// ---- parameters --------------------------------------------------------------------------------------

int Animator::Parameter(const std::string& name, Type type) const {
    if (!controller) return -1;
    int i = controller->FindParameter(name);
    // A wrong type is treated like a missing name, so callers need to test only for -1.
    if (i < 0 || controller->parameters[size_t(i)].type != type) {
        Warn(name);
        return -1;
    }
    return i;
}

void Animator::Warn(const std::string& name) const {
    // insert reports whether the name is new, which limits the log to one warning per name on this
    // animator.
    if (!HasEngine() || !warned_.insert(name).second) return;
    GetEngine().log().Warningf("Animator on '{}': no parameter '{}' of that type", HasOwner() ? gameObject().name : "?", name);
}

void Animator::ResetParameters() {
    // Makes transitions that failed under the old values be tested again.
    ++paramVersion_;
    values_.clear();
    if (!controller) return;
    // Triggers start unset, whatever default the controller gives them.
    for (auto& p : controller->parameters) values_.push_back(p.type == Type::Trigger ? 0.f : p.defaultValue);
}

float Animator::Value(int i) const {
    if (!controller || i < 0 || size_t(i) >= controller->parameters.size()) return 0;
    // Until ResetParameters has run for this controller the sizes may differ, and the defaults are
    // reported instead.
    if (values_.size() == controller->parameters.size()) return values_[size_t(i)];
    return controller->parameters[size_t(i)].defaultValue;
}

void Animator::Set(const std::string& name, Type type, float value) {
    int i = Parameter(name, type);
    if (i < 0) return;
    // The order matters. Wake plays the missed time under the old value, and EnsureController may
    // rebind, which resets the values and would wipe a write made before it.
    Wake();
    EnsureController();
    // Writing an unchanged value leaves the version alone, so setting the same bool each frame
    // does not cause transitions to be tested again.
    if (size_t(i) < values_.size() && values_[size_t(i)] != value) {
        values_[size_t(i)] = value;
        ++paramVersion_;
    }
}

void Animator::SetTrigger(const std::string& name) { Set(name, Type::Trigger, 1); }
void Animator::ResetTrigger(const std::string& name) { Set(name, Type::Trigger, 0); }
void Animator::SetBool(const std::string& name, bool value) { Set(name, Type::Bool, value ? 1.f : 0.f); }
void Animator::SetFloat(const std::string& name, float value) { Set(name, Type::Float, value); }
// Kept as a float, which is exact for integers up to 16,777,216 in magnitude.
void Animator::SetInteger(const std::string& name, int value) { Set(name, Type::Int, float(value)); }
bool Animator::GetBool(const std::string& name) const {
    int i = Parameter(name, Type::Bool);
    return i >= 0 && Value(i) != 0;
}
float Animator::GetFloat(const std::string& name) const {
    int i = Parameter(name, Type::Float);
    return i >= 0 ? Value(i) : 0.f;
}
int Animator::GetInteger(const std::string& name) const {
    int i = Parameter(name, Type::Int);
    return i >= 0 ? int(Value(i)) : 0;
}
bool Animator::HasParameter(const std::string& name) const { return controller && controller->FindParameter(name) >= 0; }

// ---- states ------------------------------------------------------------------------------------------

const AnimatorController::State* Animator::CurrentState() const {
    // state_ indexes the controller being played, which can differ from the assigned one until
    // EnsureController runs.
    if (!playing_ || state_ < 0 || size_t(state_) >= playing_->states.size()) return nullptr;
    return &playing_->states[size_t(state_)];
}

const std::string& Animator::CurrentStateName() const {
    auto* s = CurrentState();
    return s ? s->name : kNoState;
}

bool Animator::IsInState(const std::string& stateName) const { return CurrentState() && CurrentStateName() == stateName; }

// Counts on through loops instead of wrapping: two and a half rounds give 2.5. A clip without
// length counts as finished.
float Animator::NormalizedTime() const {
    auto* s = CurrentState();
    if (!s) return 0;
    Wake();
    if (s->clip.length <= 0) return 1;
    return float(stateTime_ / s->clip.length);
}

void Animator::Enter(int state, float normalizedTime) {
    resting_ = false;
    playing_ = controller;
    state_ = state;
    // Raised even when the same state is entered again, so callers up the stack notice that their
    // clip position is stale.
    ++enterSerial_;
    const AnimatorController::State& s = playing_->states[size_t(state)];
    const AnimationClip& clip = s.clip;
    double start = std::max(0.0, double(normalizedTime)) * clip.length;
    stateTime_ = start;
    // stateTime_ keeps the full time and localTime_ the place in the clip. Starting a looping clip
    // of length 2 at 1.25 gives 2.5 and 0.5; without looping localTime_ stops at 2.
    localTime_ = clip.loop && clip.length > 0 ? std::fmod(start, double(clip.length)) : std::min(start, double(clip.length));
    // Events before the starting point are skipped; one exactly at it still fires.
    eventCursor_ = size_t(std::lower_bound(clip.events.begin(), clip.events.end(), localTime_ - kEpsilon,
                                           [](const AnimationClip::EventKey& e, double t) { return e.time < t; }) -
                          clip.events.begin());
    endReported_ = false;
    bindings_.assign(clip.tracks.size(), {});
    if (!HasOwner()) return;
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        GameObject* target = AnimationClip::Resolve(clip.tracks[i], gameObject(), bindings_[i]);
        if (!target) continue;
        auto property = clip.tracks[i].property;
        // Saves a value at the first touch only. When a second state drives the same property, the
        // target already shows animated values, and saving those would lose the original.
        bool known = std::any_of(saved_.begin(), saved_.end(), [&](const AnimationClip::SavedValue& v) {
            return v.property == property && v.target.Get() == target;
        });
        if (!known) saved_.push_back(AnimationClip::Save(*target, property));
    }
}

void Animator::Play(const std::string& stateName, float normalizedTime) {
    if (!controller) return;
    Wake();
    int s = controller->FindState(stateName);
    if (s < 0) {
        if (HasEngine())
            GetEngine().log().Warningf("Animator on '{}': no state named '{}'", HasOwner() ? gameObject().name : "?", stateName);
        return;
    }
    EnsureController();
    // A disabled animator ignores the request; it is not kept for later.
    if (!isActiveAndEnabled()) return;
    Enter(s, normalizedTime);
    // Shows the new state at once instead of at the next Advance.
    ApplyPose();
}

void Animator::RestoreSaved() {
    // Newest first: where two properties share a value, as alpha and color can on one sprite, the
    // one saved first holds the original and has to be written last.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) AnimationClip::Restore(*it);
    saved_.clear();
}

void Animator::Rebind() {
    Wake();
    // Must come before Enter, which would otherwise save the old clip's pose as the original
    // values.
    RestoreSaved();
    playing_ = controller;
    ResetParameters();
    state_ = -1;
    bindings_.clear();
    // Enters without writing a pose; the first one comes with the next Advance.
    if (controller && isActiveAndEnabled()) Enter(controller->defaultState, 0);
}

void Animator::EnsureController() {
    // Assigning controller does nothing by itself. The swap takes effect here, from the next
    // setter, Play or Advance.
    if (playing_ != controller) Rebind();
}

void Animator::OnEnable() {
    system_ = &GetEngine().System<AnimationSystem>();
    // One that stands still where nothing is drawn stays out of the per-frame walk altogether.
    if (!StandsStill()) system_->Add(*this);
    // A kept state resumes where it stopped, unless the controller was swapped or no state had
    // been entered yet.
    if (!keepStateOnDisable || playing_ != controller || state_ < 0) Rebind();
}

void Animator::OnDisable() {
    // Brings the clock up to the moment of disabling, which matters when the state is kept.
    Wake();
    if (auto* sys = GetEngine().FindSystem<AnimationSystem>()) sys->Remove(*this);
    if (keepStateOnDisable) return;
    // An object on its way out is not worth restoring, and re-activating its children would wake them.
    if (!gameObject().IsDestroyPending() && !IsDestroyPending()) RestoreSaved();
    else saved_.clear();
    state_ = -1;
    bindings_.clear();
}

// ---- stepping ----------------------------------------------------------------------------------------

bool Animator::Alive() const { return HasOwner() && !IsDestroyPending() && isActiveAndEnabled(); }

// All conditions must hold, and an empty list holds at once. Comparisons are exact and strict:
// Greater with threshold 3 fails at 3.
bool Animator::ConditionsHold(const AnimatorController::Transition& t) const {
    for (auto& c : t.conditions) {
        float v = Value(c.parameter);
        switch (c.mode) {
            case Mode::Trigger:
                if (v == 0) return false;
                break;
            case Mode::Equals:
                if (v != c.threshold) return false;
                break;
            case Mode::NotEqual:
                if (v == c.threshold) return false;
                break;
            case Mode::Greater:
                if (!(v > c.threshold)) return false;
                break;
            case Mode::Less:
                if (!(v < c.threshold)) return false;
                break;
        }
    }
    return true;
}

bool Animator::TryTransition() {
    // Nothing has changed since a full check that found no transition waiting on an exit time.
    if (quietSerial_ == enterSerial_ && quietVersion_ == paramVersion_) return false;
    const AnimatorController& ctl = *playing_;
    auto take = [&](const AnimatorController::Transition& t) {
        // The state being left shows where it got to: a clip left at its end leaves its last pose.
        ApplyPose();
        // Taking a transition uses up its own triggers; other triggers stay set until some
        // transition consumes them or they are reset.
        for (auto& c : t.conditions)
            if (c.mode == Mode::Trigger && size_t(c.parameter) < values_.size()) values_[size_t(c.parameter)] = 0;
        ++paramVersion_;
        Enter(t.to, 0);
    };
    // Conditions read only the parameters: a transition without an exit time that failed in this state
    // fails again until a parameter changes, so only those waiting on an exit time need another look.
    const bool seen = seenSerial_ == enterSerial_ && seenVersion_ == paramVersion_;
    // Any-state transitions are tried before the state's own, and within each list the first that
    // holds wins.
    if (!seen)
        for (int i : ctl.anyStateTransitions) {
            const auto& t = ctl.transitions[size_t(i)];
            if (t.to == state_ && !t.canTransitionToSelf) continue;
            if (ConditionsHold(t)) {
                take(t);
                return true;
            }
        }
    bool timed = false;
    for (int i : ctl.states[size_t(state_)].transitions) {
        const auto& t = ctl.transitions[size_t(i)];
        timed = timed || t.exitTime.has_value();
        if (!t.exitTime && seen) continue;
        // Compares the unwrapped time, so 1.5 is reached halfway through the second loop. Once
        // passed it stays passed: a condition that turns true later takes the transition at the
        // next test.
        if (t.exitTime && NormalizedTime() + kEpsilon < *t.exitTime) continue;
        if (ConditionsHold(t)) {
            take(t);
            return true;
        }
    }
    // Reached only when all candidates failed, so the stamp covers the whole list.
    seenSerial_ = enterSerial_;
    seenVersion_ = paramVersion_;
    // With no exit time to wait for, the passing of time cannot enable a transition.
    // AdvanceQuietLoop relies on this stamp.
    if (!timed) {
        quietSerial_ = enterSerial_;
        quietVersion_ = paramVersion_;
    }
    return false;
}

// Offers the event to this animator's own hook, then to the active receivers on the same object.
// Returns false when a handler ended the animator or entered a state, after which the caller must
// not use its references to the clip.
bool Animator::Dispatch(const AnimationClip::EventKey& e) {
    uint64_t serial = enterSerial_;
    // Copy: a handler may change the controller and free the clip that holds the event.
    AnimationClip::EventKey event = e;
    OnAnimationEvent(event);
    if (!Alive() || serial != enterSerial_) return false;
    // Components may be added or removed by a handler: walk by index and re-check.
    auto& components = gameObject().components();
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c->IsDestroyPending() || !c->isActiveAndEnabled()) continue;
        if (auto* r = c->As<AnimationEventReceiver>()) {
            try {
                r->OnAnimationEvent(event);
            } catch (...) {
                // A receiver that throws is reported and the remaining ones still get the event.
                GetEngine().ReportException(c, "OnAnimationEvent", std::current_exception());
            }
            if (!Alive() || serial != enterSerial_) return false;
        }
    }
    return true;
}

bool Animator::FireDue(double upTo) {
    while (true) {
        const AnimatorController::State* s = CurrentState();
        if (!s || eventCursor_ >= s->clip.events.size()) return true;
        const auto& e = s->clip.events[eventCursor_];
        if (e.time > upTo + kEpsilon) return true;
        // Moved on before the handlers run: if one enters another state, Enter sets the cursor for
        // the new clip, and a later increment would skip an event there.
        ++eventCursor_;
        if (!Dispatch(e)) return false;
    }
}

void Animator::Advance(double seconds) {
    if (StandsStill()) return;
    Wake();
    if (!controller || !Alive()) return;
    EnsureController();  // the controller may have been swapped
    if (!CurrentState()) return;
    // Negative speeds count as zero; clips do not play backwards.
    double remaining = std::max(0.0, seconds * std::max(0.f, speed));
    if (AdvanceQuietLoop(remaining)) {
        const AnimationClip& clip = CurrentState()->clip;
        // With no tracks, or with the pose culled, only the clock would move, so the animator
        // rests and notes the time from which Wake has to catch up.
        if ((clip.tracks.empty() || Culled()) && system_) {
            resting_ = true;
            restingSince_ = system_->Clock(updateMode);
        } else {
            ApplyPose();
        }
        return;
    }
    int transitions = 0;
    // A round fires due events, reports the end, tries a transition and then moves the clock.
    // Whenever a handler or a transition changed the state, the loop starts over, because s and
    // clip may no longer be valid.
    for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
        if (!Alive()) return;
        if (playing_ != controller) {  // swapped by a handler
            EnsureController();
            continue;
        }
        if (!CurrentState()) break;
        const AnimatorController::State& s = *CurrentState();
        const AnimationClip& clip = s.clip;
        if (!FireDue(localTime_)) continue;
        double length = clip.length;
        bool loops = clip.loop && length > 0;
        // Reported once per entry for a clip that does not loop, and right away when its length is
        // zero.
        if (!loops && localTime_ + kEpsilon >= length && !endReported_) {
            endReported_ = true;
            uint64_t serial = enterSerial_;
            // Copied because the handler may swap the controller that owns the state.
            std::string name = s.name;
            OnStateEnd(name);
            if (serial != enterSerial_ || !Alive()) continue;
        }
        if (transitions < kMaxTransitionsPerAdvance && TryTransition()) {
            ++transitions;
            continue;
        }
        double rate = s.speed;
        // At state speed 0 the clock stands still, yet the events and transitions above have had
        // their turn.
        if (remaining <= kEpsilon * 1e-3 || rate <= 0) break;
        // The next point where something can happen: an event, the clip's end, an exit time.
        double next = std::numeric_limits<double>::infinity();
        if (eventCursor_ < clip.events.size()) next = clip.events[eventCursor_].time;
        if (loops || localTime_ < length) next = std::min(next, length);
        for (int i : playing_->states[size_t(state_)].transitions) {
            const auto& t = playing_->transitions[size_t(i)];
            if (!t.exitTime || length <= 0) continue;
            // Turns an exit time into a place on the local clock. With length 2 and exit time
            // 1.25, at is 2.5; in the second loop, at stateTime_ 2.2 and localTime_ 0.2, the next
            // stop is 0.5.
            double at = *t.exitTime * length;
            if (at > stateTime_ + kEpsilon) next = std::min(next, localTime_ + (at - stateTime_));
        }
        // Steps are in clip seconds and remaining is not, hence the division below. At rate 2 with
        // 0.1 remaining and a stop 0.05 ahead, the step is 0.05 and 0.075 remains.
        double stateStep = remaining * rate;
        double step = std::isinf(next) ? stateStep : std::min(stateStep, std::max(0.0, next - localTime_));
        localTime_ += step;
        stateTime_ += step;
        remaining -= step / rate;
        // Snaps to the stop so that rounding does not leave a tiny step to make.
        if (std::abs(localTime_ - next) <= kEpsilon) localTime_ = next;
        if (!loops) {
            localTime_ = std::min(localTime_, length);
            if (std::isinf(next)) break;  // held at the end with nothing ahead
            continue;
        }
        if (localTime_ + kEpsilon >= length) {
            // The loop's last events and an exit time at its end come before the next loop starts.
            if (!FireDue(length)) continue;
            if (transitions < kMaxTransitionsPerAdvance && TryTransition()) {
                ++transitions;
                continue;
            }
            // The event cursor goes back as well, so the clip's events fire again in the next
            // round. stateTime_ is left running for exit times beyond 1.
            localTime_ = std::max(0.0, localTime_ - length);
            eventCursor_ = 0;
        }
    }
    // One write covers all the steps taken; states left on the way wrote their pose in
    // TryTransition.
    if (Alive()) ApplyPose();
}

void Animator::Wake() const {
    if (!resting_) return;
    resting_ = false;
    // Two seconds of rest at speed 0.5 replay as one. The parameters must still be as they were,
    // or AdvanceQuietLoop would refuse.
    if (system_ && CurrentState()) AdvanceQuietLoop((system_->Clock(updateMode) - restingSince_) * std::max(0.f, speed));
}

bool Animator::AdvanceQuietLoop(double remaining) const {
    // A looping clip without events in a state with no transition to take (and none waiting on an exit
    // time): nothing but the clock can move, so this is the general step below with every test that
    // cannot fire left out.
    if (quietSerial_ != enterSerial_ || quietVersion_ != paramVersion_) return false;
    const AnimatorController::State& s = *CurrentState();
    const AnimationClip& clip = s.clip;
    const double length = clip.length;
    // A clip that does not loop is left to Advance, which has to report its end, and so is one
    // with events.
    if (!clip.loop || length <= 0 || !clip.events.empty()) return false;
    const double rate = s.speed;
    while (remaining > kEpsilon * 1e-3 && rate > 0) {
        // Stops at each loop end as Advance does. With length 0.5, localTime_ 0.4 and 0.3 to go at
        // rate 1, it moves 0.1, wraps to 0 and moves 0.2, while stateTime_ grows by 0.3.
        const double step = std::min(remaining * rate, std::max(0.0, length - localTime_));
        localTime_ += step;
        stateTime_ += step;
        remaining -= step / rate;
        if (std::abs(localTime_ - length) <= kEpsilon) localTime_ = length;
        if (localTime_ + kEpsilon >= length) {
            localTime_ = std::max(0.0, localTime_ - length);
            eventCursor_ = 0;
        }
    }
    return true;
}

bool Animator::Culled() const {
    // Both culling modes suppress the pose; without an engine it is written.
    return cullingMode != AnimatorCullingMode::AlwaysAnimate && HasEngine() && !GetEngine().presents();
}

void Animator::ApplyPose() {
    const AnimatorController::State* s = CurrentState();
    if (!s || !HasOwner() || Culled()) return;
    const AnimationClip& clip = s->clip;
    for (size_t i = 0; i < clip.tracks.size() && i < bindings_.size(); ++i) {
        // Looked up through the binding at each write, and a target on its way to destruction is
        // skipped.
        GameObject* target = AnimationClip::Resolve(clip.tracks[i], gameObject(), bindings_[i]);
        if (target && !target->IsDestroyPending()) AnimationClip::Apply(clip.tracks[i], *target, float(localTime_), bindings_[i]);
    }
}

}  // namespace tapfall::engine
