/*
 * Moves pooled tweens and sequences forward by the frame's time, writes their eased values to the
 * targets and runs their callbacks. AfterUpdate drives the top-level records: Advance uses up the
 * delay, Startup fixes the start and end values, Goto applies a position, and FinishStep reports
 * finished loops and the end. A sequence turns its position into a playhead, and Traverse sends
 * the nested tweens it passes back through Goto. Killing marks a record dead and raises its
 * generation at once, but the slot is recycled at the end of AfterUpdate. Because user callbacks
 * can kill the tween they belong to, code that continues after one first compares the generation
 * it saved.
 */
#include "engine/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace tapfall::engine {

namespace {

using Value = TweenManager::Value;
using Record = TweenManager::Record;
using Channel = TweenManager::Channel;

Value Add(Value a, Value b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
Value Sub(Value a, Value b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
Value Scale(Value a, float s) {
    return {a.x * s, a.y * s, a.z * s, a.w * s};
}
// Weighted so that e = 0 gives a and e = 1 gives b exactly.
Value Lerp(Value a, Value b, float e) {
    float u = 1.f - e;
    return {a.x * u + b.x * e, a.y * u + b.y * e, a.z * u + b.z * e, a.w * u + b.w * e};
}
Value FromVec(Vec3 v) {
    return {v.x, v.y, v.z, 0};
}
Value FromColor(Color c) {
    return {c.r, c.g, c.b, c.a};
}
// Axes outside the mask keep the current value, so tweens on different axes of one object can run
// together. With mask 5 (kX and kZ), y comes from current.
Vec3 Merge(Vec3 current, Value v, uint8_t mask) {
    return {mask & TweenManager::kX ? v.x : current.x, mask & TweenManager::kY ? v.y : current.y,
            mask & TweenManager::kZ ? v.z : current.z};
}
Color Merge(Color current, Value v, uint8_t mask) {
    return {mask & TweenManager::kX ? v.x : current.r, mask & TweenManager::kY ? v.y : current.g,
            mask & TweenManager::kZ ? v.z : current.b, mask & TweenManager::kW ? v.w : current.a};
}
// Axes outside the mask don't count, as they would lengthen a speed-based tween without moving
// anything. A difference of (3, 4) gives 5 with kX and kY set, but 3 with kX alone.
double Distance(Value a, Value b, uint8_t mask) {
    Value d = Sub(b, a);
    double sum = 0;
    if (mask & TweenManager::kX) sum += double(d.x) * d.x;
    if (mask & TweenManager::kY) sum += double(d.y) * d.y;
    if (mask & TweenManager::kZ) sum += double(d.z) * d.z;
    if (mask & TweenManager::kW) sum += double(d.w) * d.w;
    return std::sqrt(sum);
}
// Gives each segment the same share of time, whatever its length. With 5 points and t = 0.6, x is
// 2.4, so the result lies 0.4 of the way from point 2 to point 3. Fewer than two points give a
// zero offset.
Value PathAt(const std::vector<Value>& points, float t) {
    if (points.size() < 2) return {};
    size_t segments = points.size() - 1;
    float x = mathf::Clamp01(t) * float(segments);
    // At t = 1 the plain index would be the last point, which has no successor; the cap keeps the
    // last segment with a fraction of 1.
    size_t i = std::min(size_t(x), segments - 1);
    return Lerp(points[i], points[i + 1], x - float(i));
}
bool IsRotation(Channel c) {
    return c == Channel::Rotation || c == Channel::LocalRotation;
}
// The cast is unchecked: use it only for the transform channels, whose target has to be a
// GameObject.
GameObject& ObjectOf(const Record& r) {
    return *static_cast<GameObject*>(r.target);
}

// Loop index and time inside that loop (0..duration) at a position.
int64_t LoopAt(const Record& r, double position, double& local) {
    double d = r.duration, total = r.Total();
    if (d <= 0 || total <= 0) {
        local = 0;
        return 0;
    }
    // The end belongs to the last loop, not to the start of one more. With duration 2 and 3 loops,
    // position 6 gives loop 2 at time 2 instead of loop 3 at time 0.
    if (position >= total) {
        local = d;
        return r.loops - 1;
    }
    // With duration 2, position 5 gives loop 2 at time 1. The clamp absorbs rounding in k * d.
    double k = std::floor(position / d);
    local = std::clamp(position - k * d, 0.0, d);
    return int64_t(k);
}

// Restores the old value rather than false, so an inner scope can't clear a flag that an outer one
// still needs. The destructor also runs when user code throws.
struct FlagScope {
    bool& flag;
    bool old;
    explicit FlagScope(bool& f) : flag(f), old(f) { f = true; }
    ~FlagScope() { flag = old; }
};
// A count rather than a flag: nested scopes add up, and the effect lasts until the outermost one
// ends.
struct CountScope {
    int& count;
    explicit CountScope(int& c) : count(c) { ++count; }
    ~CountScope() { --count; }
};

// Rethrows the stored exception to get at its message; anything not derived from std::exception
// keeps the default text. Call it with a non-null pointer, as the catch blocks here do.
void Report(Engine& e, const char* what, const std::exception_ptr& p) {
    std::string message = "unknown exception";
    try {
        std::rethrow_exception(p);
    } catch (const std::exception& ex) {
        message = ex.what();
    } catch (...) {
    }
    e.log().Errorf("Exception in a tween's {}: {}", what, message);
}

}  // namespace

// ---- Record -----------------------------------------------------------------------------------------

double TweenManager::Record::Total() const {
    // Tested before the loop count, so an endless tween of zero length has a total of 0 and ends
    // on its first step. The negated comparison also catches NaN.
    if (!(duration > 0)) return 0;
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return duration * loops;
}

// The caller says whether the end is reached, so rounding in the division can't lose the last
// loop. Before the end, duration 0.5 at position 1.2 gives 2.
int64_t TweenManager::Record::LoopsDone(double at, bool atEnd) const {
    if (atEnd) return loops < 0 ? 0 : loops;
    if (!(duration > 0)) return 0;
    int64_t done = int64_t(std::floor(at / duration));
    return loops < 0 ? done : std::min<int64_t>(done, loops);
}

// The two buffers are moved out first because assigning a blank record would drop their memory.
// The generation has to survive: going back to 1 could make an old handle match the slot's next
// tween.
void TweenManager::Record::Reset() {
    uint32_t keep = generation;
    std::vector<Value> pointBuffer = std::move(points);
    std::vector<SequenceItem> itemBuffer = std::move(items);
    pointBuffer.clear();
    itemBuffer.clear();
    *this = Record();
    generation = keep;
    points = std::move(pointBuffer);
    items = std::move(itemBuffer);
}

// ---- manager ----------------------------------------------------------------------------------------

TweenManager::TweenManager(Engine& engine) : engine_(&engine) {}

// The engine is going away: records go without callbacks.
TweenManager::~TweenManager() = default;

// Reused slots were blanked before they entered the free list, so both paths start from default
// fields. The birth frame makes AfterUpdate leave the new tween alone until a later frame.
uint32_t TweenManager::Create(Channel channel, Shape shape) {
    uint32_t index;
    if (!freeList_.empty()) {
        index = freeList_.back();
        freeList_.pop_back();
    } else {
        index = uint32_t(records_.size());
        records_.emplace_back();
    }
    Record& r = records_[index];
    r.alive = true;
    r.channel = channel;
    r.shape = shape;
    r.bornFrame = engine_->time().frameCount;
    active_.push_back(index);
    return index;
}

Tween TweenManager::Handle(uint32_t index) {
    return Tween(this, index, records_[index].generation);
}

// A handle goes stale when its record is killed, since that raises the generation; a later tween
// in the same slot therefore doesn't answer to it.
TweenManager::Record* TweenManager::Get(uint32_t index, uint32_t generation) {
    if (index >= records_.size()) return nullptr;
    Record& r = records_[index];
    return r.alive && r.generation == generation ? &r : nullptr;
}

const TweenManager::Record* TweenManager::Get(uint32_t index, uint32_t generation) const {
    if (index >= records_.size()) return nullptr;
    const Record& r = records_[index];
    return r.alive && r.generation == generation ? &r : nullptr;
}

void TweenManager::Warn(const char* what) {
    engine_->log().Warningf("Tween: {}", what);
}

// active_ may still list records that were killed or joined a sequence since the last sweep in
// AfterUpdate, hence the filter.
size_t TweenManager::ActiveCount() const {
    return size_t(std::count_if(active_.begin(), active_.end(), [this](uint32_t i) {
        return records_[i].alive && records_[i].parent == kNone;
    }));
}

bool TweenManager::IsTweening(const Object& target) const {
    ObjectId id = target.Id();
    // Records without a target or link hold a null id, so a null id would match all of those. The
    // search covers records_ rather than active_ in order to find nested tweens too.
    if (id.IsNull()) return false;
    return std::any_of(records_.begin(), records_.end(),
                       [id](const Record& r) { return r.alive && (r.targetId == id || r.linkId == id); });
}

// A nested tween can be killed by itself: its sequence goes on and passes over the dead item. With
// complete set, a tween that is inside its own update is counted here although it finishes after
// that update returns.
int TweenManager::Kill(const Object& target, bool complete) {
    ObjectId id = target.Id();
    if (id.IsNull()) return 0;
    int killed = 0;
    size_t count = records_.size();  // tweens made by the callbacks below are not the caller's
    for (size_t i = 0; i < count; ++i) {
        Record& r = records_[i];
        if (!r.alive || !(r.targetId == id || r.linkId == id)) continue;
        KillRecord(uint32_t(i), complete);
        ++killed;
    }
    return killed;
}

// Nested tweens are left to their sequence, which takes them along. Entries are read by index
// because callbacks may append to active_ and move its storage; the count taken beforehand leaves
// those new tweens running.
int TweenManager::KillAll(bool complete) {
    int killed = 0;
    size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        uint32_t index = active_[i];
        if (!records_[index].alive || records_[index].parent != kNone) continue;
        KillRecord(index, complete);
        ++killed;
    }
    return killed;
}

// Tweens with a target or link need nothing here: Advance drops them once that object no longer
// resolves.
void TweenManager::BeforeSceneUnload() {
    size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        uint32_t index = active_[i];
        const Record& r = records_[index];
        if (r.alive && r.parent == kNone && r.targetId.IsNull() && r.linkId.IsNull())
            KillRecord(index, false);
    }
}

void TweenManager::AfterUpdate() {
    const Time& time = engine_->time();
    int64_t frame = time.frameCount;
    size_t count = active_.size();  // tweens made during this pass start next frame anyway
    for (size_t i = 0; i < count; ++i) {
        uint32_t index = active_[i];
        Record& r = records_[index];
        // Nested records are skipped because their sequence moves them; stepping them here as well
        // would advance them twice.
        if (!r.alive || r.parent != kNone || r.paused || r.bornFrame == frame) continue;
        double dt = r.ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime;
        // The guard is per tween, so one that throws is killed and the rest of the pass goes on.
        Guard(index, [&] { Advance(index, dt); });
    }
    // Compacts after the loop, which relies on stable positions. remove_if keeps the order of the
    // survivors, so tweens go on updating in creation order. Nested records leave the list for
    // good.
    active_.erase(
        std::remove_if(active_.begin(), active_.end(),
                       [this](uint32_t i) { return !records_[i].alive || records_[i].parent != kNone; }),
        active_.end());
    // Only now: a killed record may still be on the stack of the pass above.
    for (uint32_t index : pendingFree_) {
        records_[index].Reset();
        freeList_.push_back(index);
    }
    pendingFree_.clear();
}

// Handles exceptions from getters, setters and custom eases: the tween is reported and killed
// without completing. Exceptions in the on... callbacks are caught in Call and don't end the
// tween. When a nested tween throws during its sequence's step, the guard is the sequence's, so
// the whole sequence goes.
template <class F>
void TweenManager::Guard(uint32_t index, F&& f) {
    try {
        f();
    } catch (...) {
        Report(*engine_, "value", std::current_exception());
        KillRecord(index, false);
    }
}

// Returns false when the tween died during the callback; the caller must then stop working on the
// record. A silent replay skips the callback but still gives a valid answer.
bool TweenManager::Call(uint32_t index, std::function<void()> Record::*slot, const char* what) {
    Record& r = records_[index];
    uint32_t generation = r.generation;
    if (silent_ == 0 && r.*slot) {
        // Moved out while it runs, so the callback may replace itself or kill its tween safely.
        std::function<void()> fn = std::move(r.*slot);
        r.*slot = nullptr;
        try {
            fn();
        } catch (...) {
            Report(*engine_, what, std::current_exception());
        }
        // Puts the callback back for the next loop or frame, unless the tween was killed meanwhile
        // or the callback installed a successor.
        if (r.generation == generation && !(r.*slot)) r.*slot = std::move(fn);
    }
    return Same(index, generation);
}

// A null id means that there is no such object to wait for, which doesn't count as dead.
bool TweenManager::TargetAlive(const Record& r) const {
    return (r.targetId.IsNull() || engine_->Resolve(r.targetId)) &&
           (r.linkId.IsNull() || engine_->Resolve(r.linkId));
}

// Goes up through the enclosing sequences, since a nested tween stands still while one of them is
// paused.
bool TweenManager::IsPlaying(uint32_t index) const {
    for (uint32_t i = index; i != kNone; i = records_[i].parent) {
        const Record& r = records_[i];
        if (!r.alive || r.paused) return false;
    }
    return true;
}

void TweenManager::KillRecord(uint32_t index, bool complete) {
    Record& r = records_[index];
    if (!r.alive) return;
    if (complete) {
        // Complete ends by calling this method again with complete = false, unless the tween is
        // busy and the request is postponed.
        Guard(index, [&] { Complete(index); });
        return;
    }
    // The record is dead before any callback runs, so a kill from inside OnKill returns at the
    // check above and the slot enters pendingFree_ once. Its other fields stay readable for
    // callers that still hold a reference.
    r.alive = false;
    ++r.generation;
    pendingFree_.push_back(index);
    // Nested tweens go first, so their OnKill runs before the sequence's own. The generation check
    // passes over items that were killed earlier.
    if (r.isSequence)
        for (const SequenceItem& item : r.items)
            if (item.index != kNone && Same(item.index, item.generation)) KillRecord(item.index, false);
    std::function<void()> onKill = std::move(r.onKill);
    r.onKill = nullptr;
    if (onKill) {
        try {
            onKill();
        } catch (...) {
            Report(*engine_, "OnKill", std::current_exception());
        }
    }
}

// One frame of a top-level record. Each call that can run user code is followed by a generation
// check, because the tween may be gone afterwards.
void TweenManager::Advance(uint32_t index, double dt) {
    Record& r = records_[index];
    uint32_t generation = r.generation;
    if (!TargetAlive(r)) {
        KillRecord(index, false);
        return;
    }
    if (r.delayElapsed < r.delay) {
        // With a delay of 0.5 and 0.49 elapsed, a frame of 0.02 reaches 0.51, and 0.01 is left for
        // the tween. Without that remainder, tweens would lag by a part of a frame.
        r.delayElapsed += dt;
        if (r.delayElapsed < r.delay - kEndTolerance) return;
        dt = std::max(0.0, r.delayElapsed - r.delay);  // the rest of the frame goes to the tween
        r.delayElapsed = r.delay;
    }
    if (!r.started) {
        Startup(index);
        if (!Same(index, generation)) return;
    }
    // Read after Startup, which may have turned a speed into a duration.
    double total = r.Total();
    double position = r.position + dt;
    // Lands exactly on the end when the frame sum is a hair short; otherwise the tween would need
    // one more frame. An endless total is infinite and isn't reached.
    if (position >= total - kEndTolerance) position = total;
    Goto(index, position);
    if (!Same(index, generation)) return;
    // A callback asked for completion during the Goto above, when the record was busy; now it can
    // be done.
    if (r.pendingComplete) {
        r.pendingComplete = false;
        Complete(index);
        return;
    }
    if (r.ended) KillRecord(index, false);
}

void TweenManager::Startup(uint32_t index) {
    Record& r = records_[index];
    r.started = true;
    if (!r.isSequence && r.channel != Channel::None) {
        // Values are read at the start, not at creation, so the tween begins where the target is
        // after any delay. From() has set both values already, and reading again would undo it.
        if (!r.valuesReady) {
            Value current = Read(r);
            if (r.shape != Shape::Path && r.relative) r.to = Add(current, r.to);
            r.from = current;
        }
        // Turns the short way round: from 350 to 10 the difference is 20, so the tween runs to
        // 370. finalAngle keeps the 10 so that the end is written as asked.
        if (IsRotation(r.channel) && r.shape == Shape::Lerp && !r.relative &&
            r.rotateMode == RotateMode::Fast) {
            r.finalAngle = r.to.x;
            r.to.x = r.from.x + mathf::DeltaAngle(r.from.x, r.to.x);
            r.snapAngle = true;
        }
        // Has to follow the steps above, which settle the end value: a distance of 10 at speed 4
        // becomes 2.5 seconds. A path counts as distance 0, and a speed of 0 gives duration 0, so
        // both finish at once.
        if (r.speedBased) {
            double speed = r.duration;
            double distance = r.shape == Shape::Path ? 0 : Distance(r.from, r.to, r.mask);
            r.duration = speed > 0 ? distance / speed : 0;
            r.speedBased = false;
        }
    }
    Call(index, &Record::onStart, "OnStart");
}

// Jumps to the end, firing the step callbacks of the loops still open and OnComplete, then kills
// the record. Works before the start and during the delay too.
void TweenManager::Complete(uint32_t index) {
    Record& r = records_[index];
    if (!r.alive) return;
    if (r.busy) {  // asked from inside its own update: done when that returns
        r.pendingComplete = true;
        return;
    }
    uint32_t generation = r.generation;
    if (!TargetAlive(r)) {
        KillRecord(index, false);
        return;
    }
    r.delayElapsed = r.delay;
    if (!r.started) {
        Startup(index);
        if (!Same(index, generation)) return;
    }
    // An endless tween has no end to jump to, so it finishes the loop it is in: position 2.5 with
    // duration 1 becomes 3 loops. The cap keeps the number within an int.
    if (r.loops < 0)
        r.loops = r.duration > 0 ? int(std::min(std::floor(r.position / r.duration) + 1, 1e9)) : 1;
    Goto(index, r.Total());
    if (!Same(index, generation)) return;
    r.pendingComplete = false;
    KillRecord(index, false);
}

// busy covers the whole step, callbacks included, so that a Complete from one of them is postponed
// instead of moving the same record again in mid-step.
void TweenManager::Goto(uint32_t index, double position) {
    Record& r = records_[index];
    FlagScope busy(r.busy);
    if (r.isSequence)
        GotoSequence(index, position);
    else
        GotoTween(index, position);
}

void TweenManager::GotoTween(uint32_t index, double position) {
    Record& r = records_[index];
    double previous = r.position;
    r.position = position;
    double local;
    int64_t loop = LoopAt(r, position, local);
    // A zero duration has no fraction to compute; 1 puts the target straight on its end value.
    float raw = r.duration > 0 ? float(local / r.duration) : 1.f;
    // Mirrored before easing, so the way back retraces the same curve: a quarter into an odd loop
    // uses the ease at 0.75.
    if (r.loopType == LoopType::Yoyo && (loop & 1)) raw = 1.f - raw;
    Apply(r, EaseOf(r, raw), raw, loop);
    if (!Call(index, &Record::onUpdate, "OnUpdate")) return;
    FinishStep(index, previous, position);
}

void TweenManager::GotoSequence(uint32_t index, double position) {
    Record& s = records_[index];
    double previous = s.position;
    s.position = position;
    double local;
    int64_t loop = LoopAt(s, position, local);
    double d = std::max(0.0, s.duration);
    double playhead = 0;
    // With no duration the playhead stays at 0. As it begins at -1, items at time 0 are still
    // reached.
    if (d > 0) {
        // An odd Yoyo loop runs backwards: with d = 4, one second into it is playhead 3. Eases
        // that overshoot are clamped below, because there are no items outside 0..d.
        double x = s.loopType == LoopType::Yoyo && (loop & 1) ? d - local : local;
        // Linear keeps the playhead in exact seconds, so steps meet exactly at their boundaries.
        playhead = !s.easeFunction && s.ease == Ease::Linear
                       ? x
                       : std::clamp(double(EaseOf(s, float(x / d))), 0.0, 1.0) * d;
    }
    if (!MovePlayhead(index, loop, playhead)) return;
    if (!Call(index, &Record::onUpdate, "OnUpdate")) return;
    FinishStep(index, previous, position);
}

// Reports what was passed between two positions and returns false if a callback killed the tween.
// Moving backwards completes no loops but clears ended, so a later arrival at the end fires
// OnComplete again.
bool TweenManager::FinishStep(uint32_t index, double previous, double position) {
    Record& r = records_[index];
    bool atEnd = position >= r.Total();
    int64_t before = r.LoopsDone(previous, r.ended);
    int64_t after = r.LoopsDone(position, atEnd);
    // A long frame may pass several loop ends: with duration 0.1, going from 0.05 to 0.35 makes
    // three calls.
    for (int64_t i = before; i < after; ++i)
        if (!Call(index, &Record::onStepComplete, "OnStepComplete")) return false;
    if (!atEnd) {
        r.ended = false;
        return true;
    }
    if (r.ended) return true;
    r.ended = true;
    return Call(index, &Record::onComplete, "OnComplete");
}

// Moves a sequence's playhead to a loop and a time in it, passing every item on the way: loops of Restart
// begin by rewinding, Yoyo loops turn round; going back over a Restart boundary replays that loop silently.
bool TweenManager::MovePlayhead(uint32_t index, int64_t loop, double playhead) {
    Record& s = records_[index];
    double d = std::max(0.0, s.duration);
    bool yoyo = s.loopType == LoopType::Yoyo;
    // Odd Yoyo loops start at d and end at 0, so neighbouring loops meet without a jump.
    auto startOf = [&](int64_t j) { return yoyo && (j & 1) ? d : 0.0; };
    auto endOf = [&](int64_t j) { return yoyo && (j & 1) ? 0.0 : d; };
    int64_t current = s.playLoop;
    if (loop == current) return Traverse(index, s.playhead, playhead);
    if (loop > current) {
        if (!Traverse(index, s.playhead, endOf(current))) return false;
        for (int64_t j = current + 1; j <= loop; ++j) {
            double from = startOf(j);
            if (!yoyo) {
                Rewind(index);
                // Below 0, so that items starting exactly at 0 are passed again in the new loop.
                from = -1;
            }
            s.playLoop = j;
            if (!Traverse(index, from, j == loop ? playhead : endOf(j))) return false;
        }
        return true;
    }
    if (!Traverse(index, s.playhead, startOf(current))) return false;
    for (int64_t j = current - 1; j >= loop; --j) {
        // Going back from loop 1 at 0.5 to loop 0 at 1.5, with d = 2: the playhead runs to 0, is
        // rewound and plays silently to 2, which puts the nested tweens in their end states. The
        // backward walk from 2 to 1.5 then fires callbacks as usual, because the silence ends with
        // this block.
        if (!yoyo) {
            CountScope quiet(silent_);
            Rewind(index);
            if (!Traverse(index, -1, d)) return false;
        }
        s.playLoop = j;
        if (!Traverse(index, endOf(j), j == loop ? playhead : startOf(j))) return false;
    }
    return true;
}

bool TweenManager::Traverse(uint32_t index, double from, double to) {
    Record& s = records_[index];
    uint32_t generation = s.generation;
    const std::vector<SequenceItem>& items = s.items;  // fixed once the sequence has started
    auto callback = [&](const SequenceItem& item) {
        if (silent_ > 0 || !item.callback) return;
        try {
            item.callback();
        } catch (...) {
            Report(*engine_, "sequence callback", std::current_exception());
        }
    };
    if (to >= from) {
        for (const SequenceItem& item : items) {
            // Items are sorted by start, so nothing further on can be due. Callbacks fire for
            // starts after from and up to to; one exactly at from belonged to the previous step.
            if (item.start > to) break;
            if (item.index == kNone) {
                if (item.start > from) callback(item);
            } else if (item.end > from) {
                ChildGoto(item, std::max(0.0, to - item.start), to >= item.end);
            }
            if (!Same(index, generation)) return false;
        }
    } else {
        // Last item first, so tweens that share a target are undone in the opposite order. Here
        // callbacks fire for starts from to up to, but not including, from.
        for (size_t i = items.size(); i-- > 0;) {
            const SequenceItem& item = items[i];
            if (item.start >= from) continue;
            if (item.index == kNone) {
                if (item.start >= to) callback(item);
            } else if (item.end > to) {
                // An item that starts after the new playhead gets local time 0 and so goes back to
                // its own start.
                ChildGoto(item, std::max(0.0, to - item.start), false);
            }
            if (!Same(index, generation)) return false;
        }
    }
    s.playhead = to;
    return true;
}

// Places a nested tween at a time counted from its item's start, delay included. Unlike Advance,
// it keeps the tween alive after its end, since another loop or a backward move may need it again.
void TweenManager::ChildGoto(const SequenceItem& item, double local, bool atEnd) {
    if (!Same(item.index, item.generation)) return;
    uint32_t index = item.index;
    Record& c = records_[index];
    if (!TargetAlive(c)) {  // leaves the sequence without touching its target
        KillRecord(index, false);
        return;
    }
    double total = c.Total();
    // With a delay of 0.5, local time 2 is position 1.5. At the end the exact total is used,
    // because subtracting the delay could fall short by rounding.
    double play = atEnd ? total : local - c.delay;
    // Still within the delay: an unstarted tween must leave its target alone, while a started one
    // has been moved back and has to show its first value.
    if (play < 0) {
        if (c.started) Goto(index, 0);
        return;
    }
    // Starting when first reached lets the tween read values that earlier items have already
    // changed.
    if (!c.started) {
        Startup(index);
        if (!Same(index, item.generation)) return;
    }
    Goto(index, std::min(play, total));
    if (Same(index, item.generation) && c.pendingComplete) {
        c.pendingComplete = false;
        Complete(index);
    }
}

// Puts started tweens back to their first value without firing their update, step or end
// callbacks. It goes from last to first so that, on a shared target, the earliest item's start
// value is written last and remains. Unstarted ones have no start value yet.
void TweenManager::Rewind(uint32_t index) {
    Record& s = records_[index];
    for (size_t i = s.items.size(); i-- > 0;) {
        const SequenceItem& item = s.items[i];
        if (item.index == kNone || !Same(item.index, item.generation)) continue;
        Record& c = records_[item.index];
        if (!c.started) continue;
        if (!TargetAlive(c)) {
            KillRecord(item.index, false);
            continue;
        }
        // Clearing ended lets OnComplete fire again in the next loop.
        c.ended = false;
        c.position = 0;
        if (c.isSequence) {
            Rewind(item.index);
            c.playLoop = 0;
        } else {
            Apply(c, EaseOf(c, 0.f), 0.f, 0);
        }
    }
    s.playhead = -1;
}

float TweenManager::EaseOf(const Record& r, float t) const {
    return r.easeFunction ? r.easeFunction(t) : Evaluate(r.ease, t);
}

void TweenManager::Apply(Record& r, float eased, float raw, int64_t loop) {
    switch (r.shape) {
        case Shape::Lerp:
        case Shape::Jump: {
            Value a = r.from, b = r.to;
            // Each finished loop moves both ends by one full step: from 0 to 10, loop 2 runs from
            // 20 to 30.
            bool shifted = r.loopType == LoopType::Incremental && loop > 0;
            if (shifted) {
                Value step = Scale(Sub(b, a), float(loop));
                a = Add(a, step);
                b = Add(b, step);
            }
            Value v = Lerp(a, b, eased);
            // Only the exact, unshifted end is replaced; in later incremental loops the end is a
            // different angle.
            if (r.snapAngle && eased == 1.f && !shifted) v.x = r.finalAngle;
            if (r.shape == Shape::Jump && r.jumps > 0) {
                // Hops follow plain time, so each is a parabola whatever the ease of the travel.
                double hops = double(raw) * r.jumps;
                // With 2 jumps, raw 0.25 is halfway through the first hop, where 4 * 0.5 * 0.5
                // gives the full jumpPower. At whole hops f is 0, so the tween lands on its line.
                double f = hops - std::floor(hops);
                v.y += r.jumpPower * float(4.0 * f * (1.0 - f));
            }
            Write(r, v);
            break;
        }
        case Shape::Path:
            // The points are offsets from the value read at the start, not absolute values.
            Write(r, Add(r.from, PathAt(r.points, eased)));
            break;
    }
}

// Packs the target's current value into up to four floats, with angles and plain floats in x. A
// destroyed target or an absent getter gives zeros.
TweenManager::Value TweenManager::Read(const Record& r) const {
    if (r.target && !engine_->Resolve(r.targetId)) return {};
    switch (r.channel) {
        case Channel::None:
            return {};
        case Channel::Position:
            return FromVec(ObjectOf(r).transform().position());
        case Channel::LocalPosition:
            return FromVec(ObjectOf(r).transform().localPosition());
        case Channel::LocalScale:
            return FromVec(ObjectOf(r).transform().localScale());
        case Channel::Rotation:
            return {ObjectOf(r).transform().rotation(), 0, 0, 0};
        case Channel::LocalRotation:
            return {ObjectOf(r).transform().localRotation(), 0, 0, 0};
        case Channel::Color:
            return FromColor(r.colorOf(*r.target));
        case Channel::Float:
            return {r.getFloat ? r.getFloat() : 0.f, 0, 0, 0};
        case Channel::Vector:
            return r.getVector ? FromVec(r.getVector()) : Value{};
        case Channel::ColorValue:
            return r.getColor ? FromColor(r.getColor()) : Value{};
    }
    return {};
}

void TweenManager::Write(Record& r, Value v) {
    // A callback may have destroyed the target this very frame; the next update kills the tween.
    if (r.target && !engine_->Resolve(r.targetId)) return;
    // w is left unrounded, so a colour's alpha still changes smoothly.
    if (r.snapping) v = {std::round(v.x), std::round(v.y), std::round(v.z), v.w};
    switch (r.channel) {
        case Channel::None:
            return;
        case Channel::Position: {
            Transform& t = ObjectOf(r).transform();
            // Untouched axes are read back at the moment of writing, so changes made to them by
            // other code are kept.
            t.SetPosition(r.mask == kXYZ ? Vec3(v.x, v.y, v.z) : Merge(t.position(), v, r.mask));
            return;
        }
        case Channel::LocalPosition: {
            Transform& t = ObjectOf(r).transform();
            t.SetLocalPosition(r.mask == kXYZ ? Vec3(v.x, v.y, v.z) : Merge(t.localPosition(), v, r.mask));
            return;
        }
        case Channel::LocalScale: {
            Transform& t = ObjectOf(r).transform();
            t.SetLocalScale(r.mask == kXYZ ? Vec3(v.x, v.y, v.z) : Merge(t.localScale(), v, r.mask));
            return;
        }
        case Channel::Rotation:
            ObjectOf(r).transform().SetRotation(v.x);
            return;
        case Channel::LocalRotation:
            ObjectOf(r).transform().SetLocalRotation(v.x);
            return;
        case Channel::Color: {
            Color& c = r.colorOf(*r.target);
            c = Merge(c, v, r.mask);
            return;
        }
        case Channel::Float:
            if (r.setFloat) r.setFloat(v.x);
            return;
        case Channel::Vector:
            if (r.setVector) r.setVector(Vec3(v.x, v.y, v.z));
            return;
        case Channel::ColorValue:
            if (r.setColor) r.setColor(Color(v.x, v.y, v.z, v.w));
            return;
    }
}

// Swaps the direction: the requested value becomes the start and the current one the end. With a
// current value of 5 and a request of 3, a relative call runs from 8 to 5, a plain one from 3 to
// 5.
void TweenManager::ApplyFrom(uint32_t index, bool relative) {
    Record& r = records_[index];
    bool readable = !r.isSequence && r.channel != Channel::None && r.shape != Shape::Path &&
                    (r.channel != Channel::Float || r.getFloat);
    if (!readable || r.valuesReady) {
        Warn("From() needs a tween of a value it can read, before its start value is set");
        return;
    }
    if (r.started) {
        Warn("From() must come before the tween starts");
        return;
    }
    if (!TargetAlive(r)) return;
    Guard(index, [&] {
        Value current = Read(r);
        r.relative = r.relative || relative;
        r.from = r.relative ? Add(current, r.to) : r.to;
        r.to = current;
        // Stops Startup from reading the target again, which would by then give the start value
        // written below.
        r.valuesReady = true;
        // Written at once, because the tween itself starts in a later frame or after its delay,
        // and the target would show its old value until then.
        Write(r, r.from);
    });
}

// ---- sequence building --------------------------------------------------------------------------------

bool TweenManager::SequenceAdd(uint32_t sequence, const Tween& tween, double start) {
    Record& s = records_[sequence];
    if (s.started) {
        Warn("a sequence can't be changed once it has started");
        return false;
    }
    // The manager is compared first, since index and generation mean something only within the
    // manager that issued them.
    Record* c = tween.Manager() == this ? Get(tween.Index(), tween.Generation()) : nullptr;
    if (!c) {
        Warn("only a live tween of the same engine can join a sequence");
        return false;
    }
    uint32_t child = tween.Index();
    if (c->parent != kNone) {
        Warn("the tween is in a sequence already");
        return false;
    }
    if (c->started || c->delayElapsed > 0) {
        Warn("a tween that has started can't join a sequence");
        return false;
    }
    // Looks for the child among the sequence's own ancestors; such a cycle would make updates and
    // kills recurse without end.
    for (uint32_t p = sequence; p != kNone; p = records_[p].parent)
        if (p == child) {
            Warn("a sequence can't contain itself");
            return false;
        }
    // An endless child would give its item and the whole sequence an infinite length, so nothing
    // could follow it.
    if (c->loops < 0) {
        Warn("endless loops inside a sequence count as one loop");
        c->loops = 1;
    }
    if (c->speedBased) {
        Warn("a speed-based tween inside a sequence takes its speed as seconds");
        c->speedBased = false;
    }
    // From here on AfterUpdate skips the child and takes it off active_.
    c->parent = sequence;
    SequenceItem item;
    item.start = std::max(0.0, start);
    // Start 1, delay 0.5 and two loops of 2 seconds give an end of 5.5.
    item.end = item.start + c->delay + c->Total();
    item.index = child;
    item.generation = c->generation;
    s.duration = std::max(s.duration, item.end);  // the same sum as the item's end, so they meet exactly
    s.lastStart = item.start;
    // upper_bound inserts behind items with the same start, so those run in the order they were
    // added.
    auto at = std::upper_bound(s.items.begin(), s.items.end(), item.start,
                               [](double v, const SequenceItem& it) { return v < it.start; });
    s.items.insert(at, std::move(item));
    return true;
}

bool TweenManager::SequenceCallback(uint32_t sequence, double at, std::function<void()> callback) {
    Record& s = records_[sequence];
    if (s.started) {
        Warn("a sequence can't be changed once it has started");
        return false;
    }
    SequenceItem item;
    // A callback has no length, and one placed past the current end extends the sequence.
    // lastStart stays as it is, so Join still refers to the last tween.
    item.start = item.end = std::max(0.0, at);
    item.callback = std::move(callback);
    s.duration = std::max(s.duration, item.start);
    auto pos = std::upper_bound(s.items.begin(), s.items.end(), item.start,
                                [](double v, const SequenceItem& it) { return v < it.start; });
    s.items.insert(pos, std::move(item));
    return true;
}

bool TweenManager::SequenceInterval(uint32_t sequence, double seconds, bool prepend) {
    Record& s = records_[sequence];
    if (s.started) {
        Warn("a sequence can't be changed once it has started");
        return false;
    }
    // Negative and NaN lengths count as 0, so the sequence can't get shorter.
    seconds = seconds > 0 ? seconds : 0;
    if (prepend) {
        // Shifting all items equally keeps them sorted: starts 0 and 2 become 1 and 3 for one
        // second. lastStart has to move along, or Join would use the old time.
        for (SequenceItem& item : s.items) {
            item.start += seconds;
            item.end += seconds;
        }
        s.lastStart += seconds;
    }
    s.duration += seconds;
    return true;
}

}  // namespace tapfall::engine
