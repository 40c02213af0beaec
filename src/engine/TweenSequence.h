#pragma once
// A timeline of tweens and callbacks played as one tween:
//
//   Sequence().Append(DOMove(a, p, 0.3)).Join(DOScale(a, 1.2f, 0.3))
//             .AppendInterval(0.5).AppendCallback([] { ... }).SetLoops(2, LoopType::Yoyo);
//
// Tweens put into a sequence belong to it: the manager no longer advances them on their own, they start
// (read their start values) when the sequence's playhead reaches them, and they go with the sequence.
// Their delay and loops count as part of their place on the timeline (set them up before adding them;
// endless loops count as one). When one step ends inside a frame, the rest of that frame's time goes on
// into the next step, and a step that is passed is set exactly to its end value, so a chain of short
// steps neither drifts nor takes longer at a low frame rate. A nested tween's OnComplete runs each time
// the playhead reaches its end going forward (once per loop). Callbacks run when the playhead passes
// their time, in either direction. A sequence can be changed until it starts (the frame after it was
// made, or its first Complete()). Its own ease, over the whole timeline, defaults to Linear.
#include <functional>

#include "engine/Tween.h"

namespace tapfall::engine {

class TweenSequence : public Tween {
public:
    TweenSequence() = default;
    TweenSequence(TweenManager* manager, uint32_t index, uint32_t generation)
        : Tween(manager, index, generation) {}

    // At the end of everything so far.
    TweenSequence& Append(const Tween& tween);
    // Together with the tween added last (appended, joined or inserted).
    TweenSequence& Join(const Tween& tween);
    // At a time from the start of the sequence.
    TweenSequence& Insert(double atTime, const Tween& tween);
    TweenSequence& AppendInterval(double seconds);
    // Moves everything already there later by seconds.
    TweenSequence& PrependInterval(double seconds);
    TweenSequence& AppendCallback(std::function<void()> callback);
    TweenSequence& InsertCallback(double atTime, std::function<void()> callback);

    // The setters of Tween, returning the sequence so that building can go on after them.
    TweenSequence& SetEase(Ease ease) {
        Tween::SetEase(ease);
        return *this;
    }
    TweenSequence& SetEase(EaseFunction curve) {
        Tween::SetEase(std::move(curve));
        return *this;
    }
    TweenSequence& SetDelay(double seconds) {
        Tween::SetDelay(seconds);
        return *this;
    }
    TweenSequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
        Tween::SetLoops(loops, type);
        return *this;
    }
    TweenSequence& SetIgnoreTimeScale(bool ignore = true) {
        Tween::SetIgnoreTimeScale(ignore);
        return *this;
    }
    TweenSequence& SetLink(GameObject& object) {
        Tween::SetLink(object);
        return *this;
    }
    TweenSequence& SetLink(Component& component) {
        Tween::SetLink(component);
        return *this;
    }
    TweenSequence& OnStart(std::function<void()> f) {
        Tween::OnStart(std::move(f));
        return *this;
    }
    TweenSequence& OnUpdate(std::function<void()> f) {
        Tween::OnUpdate(std::move(f));
        return *this;
    }
    TweenSequence& OnStepComplete(std::function<void()> f) {
        Tween::OnStepComplete(std::move(f));
        return *this;
    }
    TweenSequence& OnComplete(std::function<void()> f) {
        Tween::OnComplete(std::move(f));
        return *this;
    }
    TweenSequence& OnKill(std::function<void()> f) {
        Tween::OnKill(std::move(f));
        return *this;
    }
};

// A new empty sequence in the current engine.
TweenSequence Sequence();

}  // namespace tapfall::engine
