#pragma once
// Sequences: multi-frame routines written as C++20 coroutines.
//
//   Task Blink(Ref<Sprite> s) {            // parameters by value: the caller's frame is gone later
//       co_await Wait(0.5);                // scaled seconds
//       co_await NextFrame();
//       co_await WaitUntil([&] { ... });
//       co_await OtherTask();              // runs the inner task to its end
//   }
//   component.StartSequence(Blink(ref));
//
// A Task is move-only and lazy: nothing runs until it is started by a component (or awaited by a
// running task). StartSequence runs it at once up to its first wait. Each frame, after Update, the
// engine resumes the waiting sequences whose wait is over, in the order they were started. A sequence
// ends when its coroutine returns, when it is stopped through its handle, or when its owner's object
// is deactivated or destroyed. An exception escaping it is logged with its owner's name and ends only
// that sequence.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace tapfall::engine {

class Engine;
struct SequenceState;

class [[nodiscard]] Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        SequenceState* sequence = nullptr;  // the running sequence that drives this coroutine
        std::coroutine_handle<> continuation;
        std::exception_ptr error;
        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) { Reset(); h_ = std::exchange(o.h_, {}); }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    bool Valid() const { return bool(h_); }
    bool Done() const { return !h_ || h_.done(); }
    Handle Release() { return std::exchange(h_, {}); }

    // Awaiting a task from another task runs it to its end inside the same sequence.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() {
        if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
    }

private:
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

enum class WaitKind { None, NextFrame, Seconds, Realtime, Until, While, EndOfFrame, FixedStep };

// The running record of one started sequence; owned by the engine's scheduler.
struct SequenceState {
    uint64_t id = 0;
    Engine* engine = nullptr;
    uint64_t stamp = 0;  // phase counter at suspension: not resumed again in the same pass
    Task::Handle root;
    std::coroutine_handle<> resumePoint;  // the innermost suspended coroutine
    uint32_t ownerIndex = 0;              // component slot and generation of the owner
    uint32_t ownerGeneration = 0;
    WaitKind wait = WaitKind::None;
    double until = 0;
    std::function<bool()> predicate;
    int64_t suspendedFrame = -1;
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
};

// Handle of a started sequence: tells whether it still runs and stops it.
class SequenceHandle {
public:
    SequenceHandle() = default;
    SequenceHandle(Engine* e, uint64_t id) : engine_(e), id_(id) {}
    bool IsRunning() const;
    void Stop() const;
    uint64_t Id() const { return id_; }
    explicit operator bool() const { return IsRunning(); }

private:
    Engine* engine_ = nullptr;
    uint64_t id_ = 0;
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h);
    void await_resume() const noexcept {}
};
}  // namespace detail

// Scaled seconds (follows the time scale). Zero or less waits one frame.
inline detail::WaitAwaiter Wait(double seconds) { return {WaitKind::Seconds, seconds, {}}; }
// Real seconds: neither the time scale nor a zero time scale changes it.
inline detail::WaitAwaiter WaitRealtime(double seconds) { return {WaitKind::Realtime, seconds, {}}; }
// Resumes in the first frame in which the condition holds (checked once per frame after Update).
inline detail::WaitAwaiter WaitUntil(std::function<bool()> p) { return {WaitKind::Until, 0, std::move(p)}; }
inline detail::WaitAwaiter WaitWhile(std::function<bool()> p) { return {WaitKind::While, 0, std::move(p)}; }
inline detail::WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
// Resumes at the end of this frame, after drawing.
inline detail::WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
// Resumes after the next fixed step (and its physics).
inline detail::WaitAwaiter FixedStep() { return {WaitKind::FixedStep, 0, {}}; }
// Resumes once another started sequence has ended.
detail::WaitAwaiter WaitFor(SequenceHandle other);

}  // namespace tapfall::engine
