#pragma once
// The engine system that owns every tween and sequence and advances them in AfterUpdate (after Update
// and the sequences, before LateUpdate). Tween records are pooled: a steady stream of tweens allocates
// nothing per frame. Made on first use by Engine::System<TweenManager>(); the DO... factories reach it
// through their target's engine (the current engine for target-less tweens).
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <vector>

#include "engine/Ease.h"
#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/Tween.h"

namespace tapfall::engine {

class TweenManager : public EngineSystem {
public:
    explicit TweenManager(Engine& engine);
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;
    ~TweenManager() override;

    void AfterUpdate() override;
    // Kills the tweens that belong to the scene (no target and no link).
    void BeforeSceneUnload() override;

    Engine& engine() const { return *engine_; }
    // Live tweens and sequences that run on their own (not those inside a sequence).
    size_t ActiveCount() const;
    // Kills (or completes) every tween, nested or not, whose target or link is this object.
    int Kill(const Object& target, bool complete = false);
    int KillAll(bool complete = false);
    bool IsTweening(const Object& target) const;

    // ---- internals shared with Tween, TweenSequence and the factories -------------------------------
    static constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
    static constexpr double kEndTolerance = 1e-6;  // seconds: frame sums that fall short by rounding

    enum class Channel : uint8_t {
        None,      // waits only (delayed calls, sequences)
        Position,  // world position
        LocalPosition,
        LocalScale,
        Rotation,  // world degrees
        LocalRotation,
        Color,  // a component's colour field through colorOf
        Float,  // getter and setter (no getter: start value given)
        Vector,
        ColorValue,
    };
    enum class Shape : uint8_t {
        Lerp,  // from -> to
        Path,  // start + offsets through points (shakes, punches)
        Jump,  // from -> to plus hops in y
    };
    enum Axis : uint8_t { kX = 1, kY = 2, kZ = 4, kW = 8, kXYZ = 7, kAll = 15 };

    // Up to four floats: a position, a scale, an angle in x, or a colour.
    struct Value {
        float x = 0, y = 0, z = 0, w = 0;
    };

    struct SequenceItem {
        double start = 0;
        double end = 0;          // start + the nested tween's delay and loops
        uint32_t index = kNone;  // the nested tween, or kNone for a callback
        uint32_t generation = 0;
        std::function<void()> callback;
    };

    struct Record {
        uint32_t generation = 1;
        bool alive = false;
        bool isSequence = false;
        Channel channel = Channel::None;
        Shape shape = Shape::Lerp;
        uint8_t mask = kAll;
        RotateMode rotateMode = RotateMode::Fast;
        LoopType loopType = LoopType::Restart;
        bool relative = false;
        bool valuesReady = false;  // from and to are set (From(), virtual floats)
        bool speedBased = false;
        bool snapping = false;
        bool snapAngle = false;  // a shortest-path turn lands exactly on the asked angle
        bool ignoreTimeScale = false;
        bool paused = false;
        bool started = false;
        bool ended = false;
        bool busy = false;  // inside its own Goto: a Complete() from a callback waits until it returns
        bool pendingComplete = false;
        uint32_t parent = kNone;

        ObjectId targetId{};
        Object* target = nullptr;
        Color& (*colorOf)(Object&) = nullptr;
        ObjectId linkId{};

        Value from, to;
        float finalAngle = 0;
        std::vector<Value> points;
        float jumpPower = 0;
        int jumps = 0;
        std::function<float()> getFloat;
        std::function<void(float)> setFloat;
        std::function<Vec3()> getVector;
        std::function<void(Vec3)> setVector;
        std::function<Color()> getColor;
        std::function<void(Color)> setColor;

        Ease ease = kDefaultEase;
        EaseFunction easeFunction;
        double delay = 0;
        double duration = 0;  // one loop (the speed while speedBased and not started)
        int loops = 1;        // -1: endless
        double delayElapsed = 0;
        double position = 0;  // played seconds over all loops, without the delay
        int64_t bornFrame = 0;

        std::vector<SequenceItem> items;  // sorted by start, stable
        double lastStart = 0;             // where Join puts the next tween
        int64_t playLoop = 0;
        double playhead = -1;  // -1: before everything, so items at time 0 are reached

        std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

        // Seconds of all loops (infinity when endless), without the delay.
        double Total() const;
        // Loops finished at a position (all of them at the end).
        int64_t LoopsDone(double at, bool atEnd) const;
        // Back to a blank record; keeps the generation and the buffers' memory.
        void Reset();
    };

    uint32_t Create(Channel channel, Shape shape);
    Tween Handle(uint32_t index);
    // The live record behind a handle, or null.
    Record* Get(uint32_t index, uint32_t generation);
    const Record* Get(uint32_t index, uint32_t generation) const;
    Record& At(uint32_t index) { return records_[index]; }
    Random& random() { return engine_->random(); }
    void Warn(const char* what);

    void KillRecord(uint32_t index, bool complete);
    void ApplyFrom(uint32_t index, bool relative);
    bool IsPlaying(uint32_t index) const;
    // Sequence building; false (and a warning) when the sequence has started or the tween can't join.
    bool SequenceAdd(uint32_t sequence, const Tween& tween, double start);
    bool SequenceCallback(uint32_t sequence, double at, std::function<void()> callback);
    bool SequenceInterval(uint32_t sequence, double seconds, bool prepend);

private:
    bool Same(uint32_t index, uint32_t generation) const {
        const Record& r = records_[index];
        return r.generation == generation && r.alive;
    }
    template <class F>
    void Guard(uint32_t index, F&& f);
    bool Call(uint32_t index, std::function<void()> Record::*slot, const char* what);
    bool TargetAlive(const Record& r) const;
    void Advance(uint32_t index, double dt);
    void Startup(uint32_t index);
    void Complete(uint32_t index);
    void Goto(uint32_t index, double position);
    void GotoTween(uint32_t index, double position);
    void GotoSequence(uint32_t index, double position);
    bool FinishStep(uint32_t index, double previous, double position);
    bool MovePlayhead(uint32_t index, int64_t loop, double playhead);
    bool Traverse(uint32_t index, double from, double to);
    void ChildGoto(const SequenceItem& item, double local, bool atEnd);
    void Rewind(uint32_t index);
    void Apply(Record& r, float eased, float raw, int64_t loop);
    float EaseOf(const Record& r, float t) const;
    Value Read(const Record& r) const;
    void Write(Record& r, Value v);

    Engine* engine_;
    std::deque<Record> records_;    // a deque: records keep their address while callbacks add more
    std::vector<uint32_t> active_;  // records that run on their own, in creation order
    std::vector<uint32_t> freeList_;
    std::vector<uint32_t> pendingFree_;  // killed; recycled after the current update pass
    int silent_ = 0;                     // > 0: replaying a loop to its end without callbacks
};

}  // namespace tapfall::engine
