#pragma once
// Tweens: a value of a scene object (position, scale, rotation, colour) or any value with a getter and
// setter, moved over a duration along an ease. Made by the DO... factories below, advanced by the
// engine's TweenManager after the frame's Update and sequences (see Engine.h for the frame order).
//
//   DOMove(item, cell, 0.3).SetEase(Ease::InQuart).OnComplete([ref] { ... });
//   co_await DOScale(icon, 1.2f, 1.0).WaitForCompletion();
//
// Timing. A tween made during a frame starts counting with the next frame, so its elapsed time is the
// clock's time since it was made. The delay runs first, then the duration, then further loops; the time
// of a frame left over when one of them ends goes on into the next, so nothing is lost to frame edges.
// Start values are read when the delay is over (From() sets them at once instead). By default a tween
// follows the scaled clock (Time::timeScale); SetIgnoreTimeScale() puts it on real time.
//
// Ease. The default ease is OutQuad (kDefaultEase), also for shakes, punches and jumps; sequences
// default to Linear.
//
// Lifetime. A tween lives until it completes or is killed; then its handle reads inactive (the handle
// stays safe to use and to copy; it must not outlive its engine). OnComplete runs exactly once, when the
// end is reached or Complete() is called, never on Kill() (unless Kill(true)). OnKill runs once whenever
// a tween goes, completed or not. A tween whose target (or link) is destroyed is killed without touching
// the target: only OnKill runs. Tweens on inactive objects keep running, as they do on active ones. A
// tween with neither target nor link (DOVirtual, DelayedCall, DOTo, sequences) belongs to the scene: a
// scene load kills it; link it to a DontDestroyOnLoad object to keep it.
//
// Callbacks may make, complete and kill tweens (also the one calling) while the manager advances them.
// A callback that throws is logged and the tween goes on; a getter or setter that throws kills its tween.
#include <concepts>
#include <cstdint>
#include <functional>

#include "engine/Ease.h"
#include "engine/Math.h"
#include "engine/Task.h"

namespace tapfall::engine {

class Component;
class GameObject;
class Object;
class Transform;
class TweenManager;

enum class LoopType {
    Restart,      // every loop starts again from the start value
    Yoyo,         // every other loop runs backwards
    Incremental,  // every loop goes on from where the last one ended (sequences treat it as Restart)
};

enum class RotateMode {
    Fast,           // the shortest way to the angle (350 -> 10 turns +20)
    FastBeyond360,  // the whole difference (0 -> 720 turns twice)
};

// A cheap copyable handle of one tween or sequence. Everything on an inactive handle does nothing.
class Tween {
public:
    Tween() = default;
    Tween(TweenManager* manager, uint32_t index, uint32_t generation)
        : manager_(manager), index_(index), generation_(generation) {}

    // Alive: waiting out its delay, playing or paused; inside a sequence, as long as that lives.
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsInSequence() const;
    // Seconds played, without the delay.
    double Elapsed(bool includeLoops = true) const;
    // Seconds of one loop (or of all of them; infinity for endless loops). For a speed-based tween this
    // is the speed until it starts.
    double Duration(bool includeLoops = false) const;
    int CompletedLoops() const;

    // Setters return the handle, for chaining. Timing setters (delay, loops, speed) must be used before
    // the tween goes into a sequence.
    Tween& SetEase(Ease ease);
    Tween& SetEase(EaseFunction curve);
    Tween& SetDelay(double seconds);
    // loops: -1 for endless (not inside a sequence, where it counts as 1); 0 counts as 1.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // The end value is an offset from the start value (for rotations: turn by that many degrees).
    Tween& SetRelative(bool relative = true);
    Tween& SetIgnoreTimeScale(bool ignore = true);
    // The duration given to the factory is a speed in units (degrees) per second.
    Tween& SetSpeedBased(bool speedBased = true);
    // Ties the tween to an object's life: killed with it, and found by DOKill of it.
    Tween& SetLink(GameObject& object);
    Tween& SetLink(Component& component);
    // Goes from the given value to the current one; the target jumps to the given value at once.
    // With relative, the given value is an offset from the current one.
    Tween& From(bool relative = false);

    Tween& OnStart(std::function<void()> callback);         // once, when the delay is over
    Tween& OnUpdate(std::function<void()> callback);        // after each change of the value
    Tween& OnStepComplete(std::function<void()> callback);  // after each loop
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnKill(std::function<void()> callback);

    // Stops the tween where it is (complete: jumps to the end first, running OnComplete). Inside a
    // sequence, the tween leaves it and the sequence goes on without it.
    void Kill(bool complete = false) const;
    // Jumps to the end (the end of the current loop for endless loops), runs OnComplete, then goes.
    void Complete() const;
    void Pause() const;
    void Play() const;

    // Resumes a sequence (coroutine) once the tween has completed or been killed.
    detail::WaitAwaiter WaitForCompletion() const;

    bool operator==(const Tween& o) const = default;
    TweenManager* Manager() const { return manager_; }
    uint32_t Index() const { return index_; }
    uint32_t Generation() const { return generation_; }

protected:
    TweenManager* manager_ = nullptr;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

// The object whose transform a factory moves: a game object or its transform.
struct TweenTarget {
    TweenTarget(GameObject& object) : object(&object) {}  // NOLINT: both name the same object
    TweenTarget(Transform& transform);                    // NOLINT
    GameObject* object;
};

// ---- transform ------------------------------------------------------------------------------------
Tween DOMove(TweenTarget target, Vec3 to, double duration);  // world position
Tween DOMoveX(TweenTarget target, float to, double duration);
Tween DOMoveY(TweenTarget target, float to, double duration);
Tween DOLocalMove(TweenTarget target, Vec3 to, double duration);
Tween DOLocalMoveX(TweenTarget target, float to, double duration);
Tween DOLocalMoveY(TweenTarget target, float to, double duration);
Tween DOScale(TweenTarget target, Vec3 to, double duration);  // local scale
Tween DOScale(TweenTarget target, float to, double duration);
Tween DORotate(TweenTarget target, float degrees, double duration,
               RotateMode mode = RotateMode::Fast);  // world
Tween DOLocalRotate(TweenTarget target, float degrees, double duration, RotateMode mode = RotateMode::Fast);
// Arcs to a world position: numJumps hops of jumpPower height (world y) while moving there.
Tween DOJump(TweenTarget target, Vec3 to, float jumpPower, int numJumps, double duration);

// Shakes move the local value through random offsets (vibrato points per second, each turned from the
// last by 180 +- randomness degrees, shrinking when fadeOut) and end exactly at the start value. The
// random numbers come from the engine's seeded source. A float strength shakes position in x and y only.
Tween DOShakePosition(TweenTarget target, double duration, Vec3 strength, int vibrato = 10,
                      float randomness = 90, bool snapping = false, bool fadeOut = true);
Tween DOShakePosition(TweenTarget target, double duration, float strength = 1, int vibrato = 10,
                      float randomness = 90, bool snapping = false, bool fadeOut = true);
Tween DOShakeScale(TweenTarget target, double duration, Vec3 strength, int vibrato = 10,
                   float randomness = 90, bool fadeOut = true);
Tween DOShakeScale(TweenTarget target, double duration, float strength = 1, int vibrato = 10,
                   float randomness = 90, bool fadeOut = true);
Tween DOShakeRotation(TweenTarget target, double duration, float strength = 90, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);
// Punches kick the local value by punch and let it spring back (elasticity 0..1: how far it swings past
// the start), ending exactly at the start value.
Tween DOPunchPosition(TweenTarget target, Vec3 punch, double duration, int vibrato = 10, float elasticity = 1,
                      bool snapping = false);
Tween DOPunchScale(TweenTarget target, Vec3 punch, double duration, int vibrato = 10, float elasticity = 1);
Tween DOPunchRotation(TweenTarget target, float punch, double duration, int vibrato = 10,
                      float elasticity = 1);

// ---- colour of any component with a `Color color` field (sprite renderers, images, texts) ----------
template <class T>
concept ColoredComponent = std::derived_from<T, Component> && requires(T& t) {
    { t.color } -> std::same_as<Color&>;
};

namespace detail {
template <class T>
Color& ColorOf(Object& o) {
    return static_cast<T&>(o).color;
}
Tween MakeColorTween(Component& target, Color& (*access)(Object&), Color to, double duration, bool alphaOnly);
}  // namespace detail

template <ColoredComponent T>
Tween DOColor(T& target, Color to, double duration) {
    return detail::MakeColorTween(target, &detail::ColorOf<T>, to, duration, false);
}
template <ColoredComponent T>
Tween DOFade(T& target, float alpha, double duration) {
    return detail::MakeColorTween(target, &detail::ColorOf<T>, Color(0, 0, 0, alpha), duration, true);
}

// ---- any value ------------------------------------------------------------------------------------
// The getter is read when the tween starts; the setter gets every new value.
Tween DOTo(std::function<float()> getter, std::function<void(float)> setter, float to, double duration);
Tween DOTo(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 to, double duration);
Tween DOTo(std::function<Color()> getter, std::function<void(Color)> setter, Color to, double duration);

namespace DOVirtual {
// Calls onUpdate with a value going from `from` to `to`.
Tween Float(float from, float to, double duration, std::function<void(float)> onUpdate);
}  // namespace DOVirtual

// Runs callback once, after the given seconds (scaled unless ignoreTimeScale). An empty callback
// makes a tween that only waits.
Tween DelayedCall(double seconds, std::function<void()> callback, bool ignoreTimeScale = false);

// Kills every tween on the object (its transform tweens and tweens linked to it; tweens on its
// components are found through those components). Inside sequences, those tweens leave their
// sequence, which goes on. Returns how many were killed.
int DOKill(GameObject& target, bool complete = false);
int DOKill(Transform& target, bool complete = false);
int DOKill(Component& target, bool complete = false);

}  // namespace tapfall::engine
