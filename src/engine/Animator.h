#pragma once
// Plays an AnimatorController on its object: parameters, states with clips, transitions and events.
//
// Timing. Animators advance in the engine's AfterUpdate by the frame's scaled time times `speed` and
// the state's speed (real time in UnscaledTime mode). A step walks through every event time, clip end
// and exit time it crosses, in order, so a long step (time scale 100) behaves like many short ones:
// each event of a non-looping clip fires exactly once per play, and events of a looping clip once per
// loop. States entered and left inside one step still raise their events.
//
// Events go to OnAnimationEvent, then to every enabled AnimationEventReceiver component of this object.
// OnStateEnd(state) fires when a non-looping clip reaches its end. A handler may set parameters, Play
// another state, or disable or destroy the object; the step carries on from the new situation.
//
// Enabling starts the default state with the parameters at their defaults. Disabling puts every
// property the animator touched back to its value from before (unless keepStateOnDisable), so a pooled
// object comes back in its template pose. Transitions are instant (no cross-fades).
//
// A looping state with no tracks (or whose pose is culled) and no events, none of whose transitions
// waits on an exit time, has nothing to do until a parameter changes: the animator then rests out of
// the per-frame walk and settles its clock in one step when it is next asked or changed (`speed` at
// that moment applies to the whole rest).
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/AnimationClip.h"
#include "engine/AnimationSystem.h"
#include "engine/AnimatorController.h"
#include "engine/Component.h"
#include "engine/Event.h"

namespace tapfall::engine {

class Animator : public Component {
public:
    AnimatorControllerRef controller;
    float speed = 1;
    AnimationUpdateMode updateMode = AnimationUpdateMode::Normal;
    // Looked at when enabled (one that stands still then stays out of the per-frame walk) and each step.
    AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;
    bool keepStateOnDisable = false;

    Event<const AnimationClip::EventKey&> OnAnimationEvent;
    Event<const std::string&> OnStateEnd;

    template <class V>
    static void Describe(V& v) {
        v("controller", &Animator::controller);
        v("speed", &Animator::speed);
        v("updateMode", &Animator::updateMode);
        v("cullingMode", &Animator::cullingMode);
        v("keepStateOnDisable", &Animator::keepStateOnDisable);
    }

    Animator() = default;
    // A copy takes the settings, not the play state or the listeners.
    Animator(const Animator& o);

    // Unknown names (or a parameter of another type) are ignored with one warning per name.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    bool HasParameter(const std::string& name) const;

    // Enters a state now, at a normalized time (0: its start; events before that point are skipped).
    void Play(const std::string& stateName, float normalizedTime = 0);
    // Puts touched properties back, resets the parameters and enters the default state.
    void Rebind();

    // Empty when there is no controller or the animator is disabled.
    const std::string& CurrentStateName() const;
    bool IsInState(const std::string& stateName) const;
    // Time in the state over the clip length, counting loops (1 at the end of a non-looping clip).
    float NormalizedTime() const;
    // Seconds into the current clip (within the current loop).
    float ClipTime() const {
        Wake();
        return float(localTime_);
    }
    // Resting in a state where only a parameter change can do anything (see above).
    bool Resting() const { return resting_ && playing_ == controller; }

    // Moves the animator on by seconds of its own time (before `speed`), then writes the pose.
    void Advance(double seconds);

    void OnEnable() override;
    void OnDisable() override;

private:
    const AnimatorController::State* CurrentState() const;
    int Parameter(const std::string& name, AnimatorController::ParameterType type) const;
    void Warn(const std::string& name) const;
    void ResetParameters();
    void EnsureController();
    float Value(int parameter) const;
    void Set(const std::string& name, AnimatorController::ParameterType type, float value);
    void Enter(int state, float normalizedTime);
    void RestoreSaved();
    bool Alive() const;
    bool ConditionsHold(const AnimatorController::Transition& t) const;
    bool TryTransition();
    // Fires the events of the current loop up to the clip time; false when the animator went away or
    // changed state in a handler.
    bool FireDue(double upTo);
    bool Dispatch(const AnimationClip::EventKey& e);
    void ApplyPose();
    // Culled where nothing is drawn (see AnimatorCullingMode): no pose to write.
    bool Culled() const;
    // Culled completely: it does not move at all.
    bool StandsStill() const { return cullingMode == AnimatorCullingMode::CullCompletely && Culled(); }
    bool AdvanceQuietLoop(double remaining) const;
    // Brings a resting animator's clock up to now and puts it back in the per-frame walk.
    void Wake() const;

    AnimatorControllerRef playing_;  // the controller the state below belongs to
    std::vector<float> values_;
    int state_ = -1;
    // The clock is settled lazily while resting, so reading it may move it.
    mutable double stateTime_ = 0;  // since entering, loops included
    mutable double localTime_ = 0;  // within the current loop
    mutable size_t eventCursor_ = 0;
    mutable bool resting_ = false;
    double restingSince_ = 0;  // the animation system's clock when it started resting
    AnimationSystem* system_ = nullptr;
    bool endReported_ = false;
    uint64_t enterSerial_ = 0;
    // Bumped whenever a parameter value changes. A state whose transitions have no exit time, found
    // with none to take, stays so until a parameter changes or another state is entered.
    uint64_t paramVersion_ = 0;
    uint64_t quietSerial_ = ~uint64_t(0);
    uint64_t quietVersion_ = ~uint64_t(0);
    // The state and parameters with which every transition without an exit time was last found closed.
    uint64_t seenSerial_ = ~uint64_t(0);
    uint64_t seenVersion_ = ~uint64_t(0);
    std::vector<AnimationClip::Binding> bindings_;
    std::vector<AnimationClip::SavedValue> saved_;
    mutable std::unordered_set<std::string> warned_;
};

}  // namespace tapfall::engine
