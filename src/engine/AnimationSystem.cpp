/*
 * Steps the registered animators and then the timeline players once per frame, and reads the two
 * mode enums from templates. Handlers run during that pass may add or remove players, so it walks
 * by index up to a count taken at the start, and a removal leaves a null slot that is compacted at
 * the end. The clocks kept here let a resting animator, which the pass skips, work out later how
 * much time it missed.
 */
#include "engine/AnimationSystem.h"

#include <algorithm>

#include "engine/Animator.h"
#include "engine/ComponentRegistry.h"
#include "engine/TimelinePlayer.h"

namespace tapfall::engine {

void TemplateReadValue(const JsonReader& r, AnimationUpdateMode& out, TemplateContext&) {
    std::string mode = r.As<std::string>();
    if (mode == "Normal") out = AnimationUpdateMode::Normal;
    else if (mode == "UnscaledTime") out = AnimationUpdateMode::UnscaledTime;
    else r.Fail("expected \"Normal\" or \"UnscaledTime\"");
}

void TemplateReadValue(const JsonReader& r, AnimatorCullingMode& out, TemplateContext&) {
    std::string mode = r.As<std::string>();
    if (mode == "AlwaysAnimate") out = AnimatorCullingMode::AlwaysAnimate;
    else if (mode == "CullUpdateTransforms") out = AnimatorCullingMode::CullUpdateTransforms;
    else if (mode == "CullCompletely") out = AnimatorCullingMode::CullCompletely;
    else r.Fail("expected \"AlwaysAnimate\", \"CullUpdateTransforms\" or \"CullCompletely\"");
}

namespace {
template <class T>
void AddTo(std::vector<T*>& list, T& item) {
    // Adding twice has no effect. A player removed and added again within one pass gets a new slot
    // past the pass's count, so it waits for the next frame.
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}
template <class T>
void RemoveFrom(std::vector<T*>& list, T& item, bool running) {
    auto it = std::find(list.begin(), list.end(), &item);
    if (it == list.end()) return;
    if (running) *it = nullptr;  // the pass in progress skips it; compacted afterwards
    else list.erase(it);
}
template <class T>
void Compact(std::vector<T*>& list) {
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}
}  // namespace

void AnimationSystem::Add(Animator& a) { AddTo(animators_, a); }
void AnimationSystem::Remove(Animator& a) { RemoveFrom(animators_, a, running_); }
void AnimationSystem::Add(TimelinePlayer& t) { AddTo(timelines_, t); }
void AnimationSystem::Remove(TimelinePlayer& t) { RemoveFrom(timelines_, t, running_); }

size_t AnimationSystem::AnimatorCount() const {
    // Skips slots emptied during a running pass; resting animators still count.
    return size_t(std::count_if(animators_.begin(), animators_.end(), [](auto* a) { return a != nullptr; }));
}

void AnimationSystem::AfterUpdate() {
    const Time& time = engine_.time();
    // Moved before the walk, so an animator that comes to rest after taking this frame's step
    // records a clock that already includes it.
    scaledClock_ += time.deltaTime;
    unscaledClock_ += time.unscaledDeltaTime;
    running_ = true;
    // Players enabled during the pass start with the next frame.
    size_t animatorCount = animators_.size(), timelineCount = timelines_.size();
    for (size_t i = 0; i < animatorCount; ++i) {
        Animator* a = animators_[i];
        // A resting animator makes up the skipped time itself when it wakes.
        if (!a || a->Resting()) continue;
        double dt = a->updateMode == AnimationUpdateMode::UnscaledTime ? time.unscaledDeltaTime : time.deltaTime;
        try {
            a->Advance(dt);
        } catch (...) {
            // Caught per player, so one that throws does not stop the others or leave running_
            // set.
            engine_.ReportException(a, "Animator", std::current_exception());
        }
    }
    // The count dates from before the animators ran, so a timeline added by an animation event
    // starts next frame.
    for (size_t i = 0; i < timelineCount; ++i) {
        TimelinePlayer* t = timelines_[i];
        if (!t) continue;
        double dt = t->updateMode == AnimationUpdateMode::UnscaledTime ? time.unscaledDeltaTime : time.deltaTime;
        try {
            t->Advance(dt);
        } catch (...) {
            engine_.ReportException(t, "TimelinePlayer", std::current_exception());
        }
    }
    running_ = false;
    Compact(animators_);
    Compact(timelines_);
}

}  // namespace tapfall::engine
