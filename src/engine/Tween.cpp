/*
 * Turns calls on tween handles and the factory functions into edits of records that a TweenManager
 * holds. A handle is only a manager pointer, an index and a generation, so the handle methods look
 * the record up again on every call and do nothing once it is gone. The factories create a record,
 * fill in channel, shape, end value and duration, and hand back its handle for chaining. Shakes
 * and punches also get their whole list of offsets at creation. Moving values over time is left to
 * the manager, so timing setters have to come before the start or before the tween joins a
 * sequence.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/TweenManager.h"

namespace tapfall::engine {

namespace {

using Record = TweenManager::Record;
using Channel = TweenManager::Channel;
using Shape = TweenManager::Shape;
using Value = TweenManager::Value;

// A default-made handle has no manager and gives null. Otherwise the generation is passed along
// with the index, so the lookup asks for that one tween and not merely for whatever sits in the
// slot.
Record* Live(const Tween& t) {
    return t.Manager() ? t.Manager()->Get(t.Index(), t.Generation()) : nullptr;
}

// Timing changes after a tween joined a sequence would leave the sequence's timeline wrong.
bool TimingOpen(const Tween& t, Record& r) {
    if (r.parent == TweenManager::kNone) return true;
    // On false the setters return the handle unchanged, so a chain of calls goes on and the
    // refused change shows only as a warning.
    t.Manager()->Warn("set a tween's timing up before it goes into a sequence");
    return false;
}

// Throws before any record is created, so a factory given an object without an engine leaves
// nothing half made behind.
TweenManager& ManagerOf(Object& o) {
    if (!o.HasEngine()) throw std::logic_error("a tween target must belong to an engine");
    return o.GetEngine().System<TweenManager>();
}

// Tweens without a target have no object to lead to an engine, so they go to the current one.
TweenManager& CurrentManager() {
    return Engine::Current().System<TweenManager>();
}

// Negative times become 0 as well, while infinity passes through unchanged.
double Seconds(double s) {
    return s > 0 ? s : 0;
}  // also turns NaN into 0

// The target's object must not be null, since it is dereferenced at once. Both its id and its
// pointer are recorded. Components of the end value outside the mask are fillers, and the duration
// is stored only after Seconds() has cleaned it.
Tween Make(TweenTarget target, Channel channel, Shape shape, Value to, uint8_t mask, double duration) {
    TweenManager& m = ManagerOf(*target.object);
    uint32_t index = m.Create(channel, shape);
    Record& r = m.At(index);
    r.targetId = target.object->Id();
    r.target = target.object;
    r.to = to;
    r.mask = mask;
    r.duration = Seconds(duration);
    return m.Handle(index);
}

// The fourth component holds alpha for colours. Vectors leave it at 0 and use the kXYZ mask.
Value V(Vec3 v) {
    return {v.x, v.y, v.z, 0};
}

// Vibrato is points per second: 10 over 0.5 s gives 5, while 10 over 0.1 s gives 1 and is raised
// to 2. That minimum leaves room for one kick and keeps the fade's divisor n - 1 above 0. The cap
// of 10000 is applied while the number is still a double, so a huge product cannot overflow the
// int.
int PointCount(double duration, int vibrato) {
    double n = double(std::max(0, vibrato)) * Seconds(duration);
    return std::max(2, int(std::min(n, 10000.0)));
}

// Planar takes its x and y from the turning angle. The other two ignore the angle after the first
// draw, flip sign from kick to kick and read only strength.x.
enum class Spread {
    Planar,   // a direction in the x-y plane (z jitters when it has strength)
    Scalar,   // one value swinging from side to side (an angle)
    Uniform,  // the same swing on all three axes (a uniform scale)
};

// Offsets from the start: 0, then random kicks that turn about by half a circle each, then 0 again.
void FillShake(std::vector<Value>& points, Random& random, double duration, Vec3 strength, int vibrato,
               float randomness, bool fadeOut, Spread spread) {
    // n counts the gaps between points, not the points: the list ends up with n + 1 entries, n - 1
    // kicks between two zeros.
    int n = PointCount(duration, vibrato);
    // The upper limit of 180 also keeps the swing factor for Scalar and Uniform, 1 - Range(0,
    // randomness / 180), from going below 0.
    randomness = std::clamp(randomness, 0.f, 180.f);
    points.assign(1, Value{});
    float angle = random.Range(0.f, 360.f);
    // The first side comes from the angle already drawn, so it costs no further random number.
    float side = angle < 180.f ? 1.f : -1.f;
    for (int i = 1; i < n; ++i) {
        // The first kick keeps the starting angle. Later ones turn from the last: 30 degrees with
        // a jitter of -20 goes to 190. The draw is made for each spread, even where the angle is
        // not used, so moving it changes what later draws return.
        if (i > 1) angle = std::fmod(angle + 180.f + random.Range(-randomness, randomness), 360.f);
        // With n = 5 the four kicks have strengths 1, 0.75, 0.5 and 0.25, so the closing zero
        // continues the same even steps.
        float fade = fadeOut ? 1.f - float(i - 1) / float(n - 1) : 1.f;
        Value o;
        if (spread == Spread::Planar) {
            float rad = angle * mathf::Deg2Rad;
            o.x = std::cos(rad) * strength.x * fade;
            o.y = std::sin(rad) * strength.y * fade;
            // z has its own random value, independent of the angle. With no z strength nothing is
            // drawn, which leaves the random sequence as it was.
            if (strength.z != 0) o.z = random.Range(-1.f, 1.f) * strength.z * fade;
        } else {
            // Odd kicks go to the starting side and even ones to the other. A randomness of 90
            // leaves each swing between half and full strength, and 180 can shrink it to nothing.
            float swing = (i % 2 == 1 ? side : -side) * (1.f - random.Range(0.f, randomness / 180.f));
            o.x = swing * strength.x * fade;
            // Copying x rather than drawing again keeps the three axes equal, so a uniform scale
            // stays in proportion. For Scalar, y and z stay 0.
            if (spread == Spread::Uniform) o.y = o.z = o.x;
        }
        points.push_back(o);
    }
    // Offsets are relative to the start value, so a last offset of 0 brings the target back to it
    // without rounding left over.
    points.push_back(Value{});
}

// The first kick is the full punch whatever the elasticity. Later ones alternate in sign and
// shrink: n = 5 with elasticity 0.5 gives factors 1, -0.375, 0.25 and -0.125. Elasticity 0 makes
// them all 0, so the value returns and rests. No random numbers are used.
void FillPunch(std::vector<Value>& points, double duration, Vec3 punch, int vibrato, float elasticity) {
    int n = PointCount(duration, vibrato);
    elasticity = mathf::Clamp01(elasticity);
    points.assign(1, Value{});
    for (int i = 1; i < n; ++i) {
        float fade = 1.f - float(i - 1) / float(n - 1);
        float k = i == 1 ? 1.f : (i % 2 == 1 ? 1.f : -1.f) * elasticity * fade;
        points.push_back(V(punch * k));
    }
    points.push_back(Value{});
}

// The end value stays empty because the points carry the motion. They are drawn here, at creation
// and not at the start, so the order in which shakes are made decides which random numbers each
// one gets.
Tween MakeShake(TweenTarget target, Channel channel, double duration, Vec3 strength, int vibrato,
                float randomness, bool snapping, bool fadeOut, Spread spread) {
    Tween t = Make(target, channel, Shape::Path, {}, TweenManager::kXYZ, duration);
    Record& r = t.Manager()->At(t.Index());
    r.snapping = snapping;
    FillShake(r.points, t.Manager()->random(), duration, strength, vibrato, randomness, fadeOut, spread);
    return t;
}

Tween MakePunch(TweenTarget target, Channel channel, Vec3 punch, double duration, int vibrato,
                float elasticity, bool snapping) {
    Tween t = Make(target, channel, Shape::Path, {}, TweenManager::kXYZ, duration);
    Record& r = t.Manager()->At(t.Index());
    r.snapping = snapping;
    FillPunch(r.points, duration, punch, vibrato, elasticity);
    return t;
}

// Sets no target, so SetLink() is the way to tie such a tween to an object. Callers add their
// getter and setter to the record afterwards.
Tween MakeValue(Channel channel, Value to, uint8_t mask, double duration) {
    TweenManager& m = CurrentManager();
    uint32_t index = m.Create(channel, Shape::Lerp);
    Record& r = m.At(index);
    r.to = to;
    r.mask = mask;
    r.duration = Seconds(duration);
    return m.Handle(index);
}

}  // namespace

// ---- handle -------------------------------------------------------------------------------------------

bool Tween::IsActive() const {
    return Live(*this) != nullptr;
}

bool Tween::IsPlaying() const {
    // The lookup comes first because manager_ may be null and the index may be out of date.
    return Live(*this) && manager_->IsPlaying(index_);
}

bool Tween::IsInSequence() const {
    Record* r = Live(*this);
    return r && r->parent != TweenManager::kNone;
}

double Tween::Elapsed(bool includeLoops) const {
    Record* r = Live(*this);
    if (!r) return 0;
    // A duration of 0 must leave here, before fmod would divide by it.
    if (includeLoops || !(r->duration > 0)) return r->position;
    // The position runs on across loops: with 2 s loops, three of them, position 5 gives 1. At the
    // very end, 6, fmod would give 0, so the full 2 is returned instead.
    return r->position >= r->Total() ? r->duration : std::fmod(r->position, r->duration);
}

double Tween::Duration(bool includeLoops) const {
    Record* r = Live(*this);
    if (!r) return 0;
    return includeLoops ? r->Total() : r->duration;
}

int Tween::CompletedLoops() const {
    Record* r = Live(*this);
    if (!r) return 0;
    // The loop count is compared in 64 bits and capped, as short endless loops can pass the range
    // of int.
    return int(std::min<int64_t>(r->LoopsDone(r->position, r->ended), std::numeric_limits<int>::max()));
}

Tween& Tween::SetEase(Ease ease) {
    if (Record* r = Live(*this)) {
        r->ease = ease;
        // Drops a curve left by an earlier call, so only the named ease remains set.
        r->easeFunction = nullptr;
    }
    return *this;
}

Tween& Tween::SetEase(EaseFunction curve) {
    if (Record* r = Live(*this)) r->easeFunction = std::move(curve);
    return *this;
}

Tween& Tween::SetDelay(double seconds) {
    Record* r = Live(*this);
    // The null test must come first, since TimingOpen() takes the record by reference.
    if (!r || !TimingOpen(*this, *r)) return *this;
    if (r->started)
        manager_->Warn("a delay set after the start does nothing");
    else
        r->delay = Seconds(seconds);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    Record* r = Live(*this);
    if (!r || !TimingOpen(*this, *r)) return *this;
    // Any negative count is stored as -1, so -5 is endless too.
    r->loops = loops < 0 ? -1 : std::max(1, loops);
    r->loopType = type;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    Record* r = Live(*this);
    if (!r) return *this;
    // DOVirtual::Float() sets valuesReady when it makes its tween, so SetRelative() is refused
    // there as well.
    if (r->started || r->valuesReady)
        manager_->Warn("SetRelative() must come before the start (and before From())");
    else
        r->relative = relative;
    return *this;
}

Tween& Tween::SetIgnoreTimeScale(bool ignore) {
    if (Record* r = Live(*this)) r->ignoreTimeScale = ignore;
    return *this;
}

Tween& Tween::SetSpeedBased(bool speedBased) {
    Record* r = Live(*this);
    if (!r || !TimingOpen(*this, *r)) return *this;
    // The points of a path were counted from a duration in seconds, so reading that number as a
    // speed would no longer fit them.
    if (r->started || r->isSequence || r->shape == Shape::Path)
        manager_->Warn("only a move, scale, turn or fade that has not started can be speed based");
    else
        r->speedBased = speedBased;
    return *this;
}

Tween& Tween::SetLink(GameObject& object) {
    // Only the id is kept, and there is one slot for both overloads: a later link replaces the
    // earlier one.
    if (Record* r = Live(*this)) r->linkId = object.Id();
    return *this;
}

Tween& Tween::SetLink(Component& component) {
    if (Record* r = Live(*this)) r->linkId = component.Id();
    return *this;
}

Tween& Tween::From(bool relative) {
    if (Live(*this)) manager_->ApplyFrom(index_, relative);
    return *this;
}

// Each of the five callback setters fills a single slot, so a second call replaces the first
// callback instead of adding to it. For a tween from DelayedCall(), OnComplete() therefore
// replaces the delayed callback itself.
Tween& Tween::OnStart(std::function<void()> callback) {
    if (Record* r = Live(*this)) r->onStart = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (Record* r = Live(*this)) r->onUpdate = std::move(callback);
    return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> callback) {
    if (Record* r = Live(*this)) r->onStepComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (Record* r = Live(*this)) r->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnKill(std::function<void()> callback) {
    if (Record* r = Live(*this)) r->onKill = std::move(callback);
    return *this;
}

// Const because the record changes and the handle does not. Other copies of the handle turn
// inactive at the same time, as they look up the same record.
void Tween::Kill(bool complete) const {
    if (Live(*this)) manager_->KillRecord(index_, complete);
}

void Tween::Complete() const {
    Kill(true);
}

void Tween::Pause() const {
    Record* r = Live(*this);
    if (!r) return;
    // The paused flag of a tween in a sequence is left alone; pause the sequence's own handle
    // instead.
    if (r->parent != TweenManager::kNone)
        manager_->Warn("a tween inside a sequence pauses with its sequence");
    else
        r->paused = true;
}

void Tween::Play() const {
    Record* r = Live(*this);
    if (!r) return;
    if (r->parent != TweenManager::kNone)
        manager_->Warn("a tween inside a sequence plays with its sequence");
    else
        r->paused = false;
}

detail::WaitAwaiter Tween::WaitForCompletion() const {
    // The condition holds a copy, not this, because the handle is often a temporary at the end of
    // a factory chain and would be gone while the coroutine still waits. An inactive handle meets
    // the condition at once.
    Tween self = *this;
    return WaitUntil([self] { return !self.IsActive(); });
}

// Defined here because the header only forward-declares Transform. Storing the owner makes both
// constructors name the same target.
TweenTarget::TweenTarget(Transform& transform) : object(&transform.gameObject()) {}

// ---- factories ----------------------------------------------------------------------------------------

Tween DOMove(TweenTarget target, Vec3 to, double duration) {
    return Make(target, Channel::Position, Shape::Lerp, V(to), TweenManager::kXYZ, duration);
}
Tween DOMoveX(TweenTarget target, float to, double duration) {
    // The mask makes x the only component that counts, so the zeros are not a destination for y
    // and z.
    return Make(target, Channel::Position, Shape::Lerp, {to, 0, 0, 0}, TweenManager::kX, duration);
}
Tween DOMoveY(TweenTarget target, float to, double duration) {
    return Make(target, Channel::Position, Shape::Lerp, {0, to, 0, 0}, TweenManager::kY, duration);
}
Tween DOLocalMove(TweenTarget target, Vec3 to, double duration) {
    return Make(target, Channel::LocalPosition, Shape::Lerp, V(to), TweenManager::kXYZ, duration);
}
Tween DOLocalMoveX(TweenTarget target, float to, double duration) {
    return Make(target, Channel::LocalPosition, Shape::Lerp, {to, 0, 0, 0}, TweenManager::kX, duration);
}
Tween DOLocalMoveY(TweenTarget target, float to, double duration) {
    return Make(target, Channel::LocalPosition, Shape::Lerp, {0, to, 0, 0}, TweenManager::kY, duration);
}
Tween DOScale(TweenTarget target, Vec3 to, double duration) {
    return Make(target, Channel::LocalScale, Shape::Lerp, V(to), TweenManager::kXYZ, duration);
}
Tween DOScale(TweenTarget target, float to, double duration) {
    return DOScale(target, Vec3(to, to, to), duration);
}

Tween DORotate(TweenTarget target, float degrees, double duration, RotateMode mode) {
    // Rotations keep their one angle, in degrees, in the x component.
    Tween t = Make(target, Channel::Rotation, Shape::Lerp, {degrees, 0, 0, 0}, TweenManager::kX, duration);
    t.Manager()->At(t.Index()).rotateMode = mode;
    return t;
}
Tween DOLocalRotate(TweenTarget target, float degrees, double duration, RotateMode mode) {
    Tween t =
        Make(target, Channel::LocalRotation, Shape::Lerp, {degrees, 0, 0, 0}, TweenManager::kX, duration);
    t.Manager()->At(t.Index()).rotateMode = mode;
    return t;
}

Tween DOJump(TweenTarget target, Vec3 to, float jumpPower, int numJumps, double duration) {
    Tween t = Make(target, Channel::Position, Shape::Jump, V(to), TweenManager::kXYZ, duration);
    Record& r = t.Manager()->At(t.Index());
    r.jumpPower = jumpPower;
    // Negative counts become 0; jumpPower is stored as given.
    r.jumps = std::max(0, numJumps);
    return t;
}

Tween DOShakePosition(TweenTarget target, double duration, Vec3 strength, int vibrato, float randomness,
                      bool snapping, bool fadeOut) {
    return MakeShake(target, Channel::LocalPosition, duration, strength, vibrato, randomness, snapping,
                     fadeOut, Spread::Planar);
}
Tween DOShakePosition(TweenTarget target, double duration, float strength, int vibrato, float randomness,
                      bool snapping, bool fadeOut) {
    // The zero z strength also spares the random draw for z.
    return MakeShake(target, Channel::LocalPosition, duration, Vec3(strength, strength, 0), vibrato,
                     randomness, snapping, fadeOut, Spread::Planar);
}
Tween DOShakeScale(TweenTarget target, double duration, Vec3 strength, int vibrato, float randomness,
                   bool fadeOut) {
    // Planar gives each axis its own offset, so a vector strength distorts the shape, unlike the
    // float overload with its equal axes.
    return MakeShake(target, Channel::LocalScale, duration, strength, vibrato, randomness, false, fadeOut,
                     Spread::Planar);
}
Tween DOShakeScale(TweenTarget target, double duration, float strength, int vibrato, float randomness,
                   bool fadeOut) {
    return MakeShake(target, Channel::LocalScale, duration, Vec3(strength, strength, strength), vibrato,
                     randomness, false, fadeOut, Spread::Uniform);
}
Tween DOShakeRotation(TweenTarget target, double duration, float strength, int vibrato, float randomness,
                      bool fadeOut) {
    // Only x carries strength, matching where rotation tweens keep their angle.
    return MakeShake(target, Channel::LocalRotation, duration, Vec3(strength, 0, 0), vibrato, randomness,
                     false, fadeOut, Spread::Scalar);
}

Tween DOPunchPosition(TweenTarget target, Vec3 punch, double duration, int vibrato, float elasticity,
                      bool snapping) {
    return MakePunch(target, Channel::LocalPosition, punch, duration, vibrato, elasticity, snapping);
}
Tween DOPunchScale(TweenTarget target, Vec3 punch, double duration, int vibrato, float elasticity) {
    return MakePunch(target, Channel::LocalScale, punch, duration, vibrato, elasticity, false);
}
Tween DOPunchRotation(TweenTarget target, float punch, double duration, int vibrato, float elasticity) {
    return MakePunch(target, Channel::LocalRotation, Vec3(punch, 0, 0), duration, vibrato, elasticity, false);
}

Tween detail::MakeColorTween(Component& target, Color& (*access)(Object&), Color to, double duration,
                             bool alphaOnly) {
    // Make() takes a game object, while the colour belongs to a component, so the record is filled
    // in here with the component as target.
    TweenManager& m = ManagerOf(target);
    uint32_t index = m.Create(Channel::Color, Shape::Lerp);
    Record& r = m.At(index);
    r.targetId = target.Id();
    r.target = &target;
    // The accessor casts the object without a check, so it must be the one for the target's real
    // type. DOColor() and DOFade() take both from the same T.
    r.colorOf = access;
    r.to = {to.r, to.g, to.b, to.a};
    // For a fade only alpha counts, so the black that DOFade() passes along never reaches the
    // target.
    r.mask = alphaOnly ? TweenManager::kW : TweenManager::kAll;
    r.duration = Seconds(duration);
    return m.Handle(index);
}

Tween DOTo(std::function<float()> getter, std::function<void(float)> setter, float to, double duration) {
    // No start value is set here: the getter is only stored, not called.
    Tween t = MakeValue(Channel::Float, {to, 0, 0, 0}, TweenManager::kX, duration);
    Record& r = t.Manager()->At(t.Index());
    r.getFloat = std::move(getter);
    r.setFloat = std::move(setter);
    return t;
}
Tween DOTo(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 to, double duration) {
    Tween t = MakeValue(Channel::Vector, V(to), TweenManager::kXYZ, duration);
    Record& r = t.Manager()->At(t.Index());
    r.getVector = std::move(getter);
    r.setVector = std::move(setter);
    return t;
}
Tween DOTo(std::function<Color()> getter, std::function<void(Color)> setter, Color to, double duration) {
    // ColorValue goes through the two functions, whereas Channel::Color reaches a component's own
    // field through colorOf.
    Tween t = MakeValue(Channel::ColorValue, {to.r, to.g, to.b, to.a}, TweenManager::kAll, duration);
    Record& r = t.Manager()->At(t.Index());
    r.getColor = std::move(getter);
    r.setColor = std::move(setter);
    return t;
}

Tween DOVirtual::Float(float from, float to, double duration, std::function<void(float)> onUpdate) {
    Tween t = MakeValue(Channel::Float, {to, 0, 0, 0}, TweenManager::kX, duration);
    Record& r = t.Manager()->At(t.Index());
    r.from = {from, 0, 0, 0};
    // There is no getter to ask, so the start value has to be marked as known already.
    r.valuesReady = true;
    r.setFloat = std::move(onUpdate);
    return t;
}

Tween DelayedCall(double seconds, std::function<void()> callback, bool ignoreTimeScale) {
    // The wait is the duration, not a delay, so Elapsed() counts it. With no channel and an empty
    // mask there is no value to write, and reaching the end runs the callback.
    Tween t = MakeValue(Channel::None, {}, 0, seconds);
    Record& r = t.Manager()->At(t.Index());
    r.onComplete = std::move(callback);
    r.ignoreTimeScale = ignoreTimeScale;
    return t;
}

int DOKill(GameObject& target, bool complete) {
    // Having no engine or no manager means there are no tweens to kill, so the answer is 0, where
    // a factory would throw.
    if (!target.HasEngine()) return 0;
    TweenManager* m = target.GetEngine().FindSystem<TweenManager>();
    return m ? m->Kill(target, complete) : 0;
}
int DOKill(Transform& target, bool complete) {
    return DOKill(target.gameObject(), complete);
}
int DOKill(Component& target, bool complete) {
    if (!target.HasEngine()) return 0;
    TweenManager* m = target.GetEngine().FindSystem<TweenManager>();
    // Passes the component itself, which is what MakeColorTween() records as the target.
    return m ? m->Kill(target, complete) : 0;
}

}  // namespace tapfall::engine
