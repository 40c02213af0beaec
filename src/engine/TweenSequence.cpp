/*
 * Builds timelines by passing each step to the TweenManager together with the time at which it
 * starts. A builder call first looks up the sequence's live record, computes the start from it
 * where needed, and returns the same handle for chaining. Sequence() makes that record, so it
 * comes before any building.
 */
#include "engine/TweenSequence.h"

#include "engine/Engine.h"
#include "engine/TweenManager.h"

namespace tapfall::engine {

namespace {
// Null for a handle without a manager, an outdated generation or a plain tween; the builder calls
// then do nothing and still return the handle.
TweenManager::Record* LiveSequence(const Tween& t) {
    TweenManager::Record* r = t.Manager() ? t.Manager()->Get(t.Index(), t.Generation()) : nullptr;
    return r && r->isSequence ? r : nullptr;
}
}  // namespace

TweenSequence& TweenSequence::Append(const Tween& tween) {
    // With 0.3 seconds already on the timeline, the new tween starts at 0.3.
    if (auto* r = LiveSequence(*this)) manager_->SequenceAdd(index_, tween, r->duration);
    return *this;
}

TweenSequence& TweenSequence::Join(const Tween& tween) {
    // lastStart, not duration: after a tween placed at 0.3, this one starts at 0.3 too.
    if (auto* r = LiveSequence(*this)) manager_->SequenceAdd(index_, tween, r->lastStart);
    return *this;
}

TweenSequence& TweenSequence::Insert(double atTime, const Tween& tween) {
    if (LiveSequence(*this)) manager_->SequenceAdd(index_, tween, atTime);
    return *this;
}

TweenSequence& TweenSequence::AppendInterval(double seconds) {
    if (LiveSequence(*this)) manager_->SequenceInterval(index_, seconds, false);
    return *this;
}

TweenSequence& TweenSequence::PrependInterval(double seconds) {
    if (LiveSequence(*this)) manager_->SequenceInterval(index_, seconds, true);
    return *this;
}

TweenSequence& TweenSequence::AppendCallback(std::function<void()> callback) {
    if (auto* r = LiveSequence(*this)) manager_->SequenceCallback(index_, r->duration, std::move(callback));
    return *this;
}

TweenSequence& TweenSequence::InsertCallback(double atTime, std::function<void()> callback) {
    if (LiveSequence(*this)) manager_->SequenceCallback(index_, atTime, std::move(callback));
    return *this;
}

TweenSequence Sequence() {
    TweenManager& m = Engine::Current().System<TweenManager>();
    uint32_t index = m.Create(TweenManager::Channel::None, TweenManager::Shape::Lerp);
    TweenManager::Record& r = m.At(index);
    // Without this flag LiveSequence would refuse the new handle.
    r.isSequence = true;
    r.ease = Ease::Linear;
    return TweenSequence(&m, index, r.generation);
}

}  // namespace tapfall::engine
