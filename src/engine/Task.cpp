/*
 * Moves control between nested coroutines and whoever resumes the sequence. An awaited task takes
 * over its parent's SequenceState, so a wait at whatever depth records itself there as the resume
 * point. When a task ends, control goes to the coroutine that awaited it, or back to the resumer
 * when there is none.
 */
#include "engine/Task.h"

#include <stdexcept>

#include "engine/Engine.h"

namespace tapfall::engine {

std::coroutine_handle<> Task::FinalAwaiter::await_suspend(Handle h) noexcept {
    // Returning the handle transfers control without nesting a resume call, so long chains of
    // awaits do not grow the stack.
    if (auto cont = h.promise().continuation) return cont;
    if (auto* s = h.promise().sequence) s->resumePoint = {};
    return std::noop_coroutine();
}

std::coroutine_handle<> Task::await_suspend(Handle parent) noexcept {
    h_.promise().sequence = parent.promise().sequence;
    h_.promise().continuation = parent;
    return h_;
}

bool SequenceHandle::IsRunning() const { return engine_ && engine_->IsSequenceRunning(id_); }

void SequenceHandle::Stop() const {
    if (engine_) engine_->StopSequence(id_);
}

void detail::WaitAwaiter::await_suspend(Task::Handle h) {
    SequenceState* s = h.promise().sequence;
    if (!s) throw std::logic_error("a wait was awaited outside a running sequence");
    Engine& e = *s->engine;
    s->wait = kind;
    s->resumePoint = h;
    s->suspendedFrame = e.time().frameCount;
    switch (kind) {
        case WaitKind::Seconds:
            if (seconds <= 0) s->wait = WaitKind::NextFrame;
            s->until = e.time().time + seconds;
            break;
        case WaitKind::Realtime: s->until = e.time().unscaledTime + seconds; break;
        // Holds the count of fixed steps at suspension, not a time.
        case WaitKind::FixedStep: s->until = double(e.fixedSteps_); break;
        case WaitKind::Until:
        case WaitKind::While: s->predicate = std::move(predicate); break;
        default: break;
    }
    s->stamp = e.phaseStamp_;
}

detail::WaitAwaiter WaitFor(SequenceHandle other) {
    return WaitUntil([other] { return !other.IsRunning(); });
}

}  // namespace tapfall::engine
