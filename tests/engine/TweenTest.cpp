/*
 * Checks tweens and tween sequences in a headless engine whose frames have a fixed length, so that
 * expected values can be worked out by hand. A test starts a tween with a DO call, advances frames
 * with Step, RunSeconds or RunOut, and reads back the target's state or counters raised by
 * callbacks. Frames last 1/60 s unless a test calls UseFrameStep; many then take 0.25 s, which
 * floating point holds exactly, so times can be compared without tolerance. Tweens live in pooled
 * records inside the engine, and a handle may outlast the tween it was made for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/SpriteRenderer.h"
#include "engine/Tween.h"
#include "engine/TweenManager.h"
#include "engine/TweenSequence.h"
#include "support/EngineFixture.h"

using namespace tapfall::engine;
using tapfall::testing::EngineTest;

namespace {

// Runs a function handed to it once, from its Update (to act in the middle of a frame).
struct Spawner : Component {
    std::function<void()> once;
    void Update() override {
        // The member is emptied before the function is called, so it runs a single time and may
        // itself set a new one.
        if (once) std::exchange(once, nullptr)();
    }
};
// Has no behaviour; it is there to own the coroutine passed to StartSequence.
struct Waiter : Component {};

// Doubles as the tolerance in timing checks: an end that falls inside a frame is seen only when
// that frame is done, up to one frame late.
constexpr double kFrame = 1.0 / 60;

}  // namespace

class Tweens : public EngineTest {
protected:
    GameObject& Make(const char* name, Vec3 at = {}) {
        GameObject& g = engine().CreateGameObject(name);
        g.transform().SetPosition(at);
        return g;
    }
    static Vec3 Pos(GameObject& g) { return g.transform().position(); }
    static float X(GameObject& g) { return g.transform().position().x; }
    // Steps until the tween has gone; the real seconds that took.
    double RunOut(const Tween& t, double maxSeconds = 30) {
        // Unscaled time keeps the result independent of timeScale. If maxSeconds runs out first,
        // the test is marked as failed but goes on and still gets a number.
        double start = engine().time().unscaledTime;
        EXPECT_TRUE(RunUntil([&] { return !t.IsActive(); }, maxSeconds));
        return engine().time().unscaledTime - start;
    }
    // A new engine with another frame step (call before making objects).
    void UseFrameStep(double step) {
        // Starts from default options, so a seed given to an earlier Reset does not carry over.
        HeadlessOptions o;
        o.frameStep = step;
        Reset(std::move(o));
    }
    TweenManager& Manager() { return engine().System<TweenManager>(); }
};

class TweenSequences : public Tweens {};

// ---- timing -----------------------------------------------------------------------------------------

TEST_F(Tweens, DefaultEaseIsOutQuadAndTheEndIsExact) {
    Vec3 from{0.1f, 0.2f, 0}, to{0.7f, -1.3f, 0.1f};
    auto& box = Make("box", from);
    Tween t = DOMove(box, to, 1.0);
    Step(30);
    EXPECT_NEAR(t.Elapsed(), 0.5, 1e-9);
    // OutQuad is 1 - (1 - t)^2, so half the time gives 1 - 0.25 = 0.75 of the way.
    Vec3 mid = from + (to - from) * 0.75f;  // OutQuad(0.5)
    EXPECT_NEAR(Pos(box).x, mid.x, 1e-4f);
    EXPECT_NEAR(Pos(box).y, mid.y, 1e-4f);
    EXPECT_NEAR(RunOut(t), 0.5, kFrame + 1e-9);
    // Compared without tolerance: the last write has to be the target itself, as from + (to -
    // from) need not round back to it.
    EXPECT_EQ(Pos(box), to);
}

TEST_F(Tweens, ATweenMadeDuringAFrameCountsFromTheNextOne) {
    auto& box = Make("box");
    auto& spawner = box.AddComponent<Spawner>();
    Tween t;
    spawner.once = [&] { t = DOMoveX(box, 1, 1).SetEase(Ease::Linear); };
    Step();
    ASSERT_TRUE(t.IsActive());
    // The tween was made inside this frame's Update and must not be charged for it. After the next
    // step it has run 1/60 s, not 2/60.
    EXPECT_EQ(t.Elapsed(), 0);
    EXPECT_EQ(X(box), 0);
    Step();
    EXPECT_NEAR(t.Elapsed(), kFrame, 1e-12);
}

TEST_F(Tweens, DelayComesFirstAndTheStartIsReadWhenItEnds) {
    UseFrameStep(0.25);
    auto& box = Make("box");
    int starts = 0;
    Tween t = DOMoveX(box, 8, 1.0).SetDelay(0.375).SetEase(Ease::Linear).OnStart([&] { ++starts; });
    Step();
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(t.Elapsed(), 0);
    box.transform().SetPosition({2, 0, 0});  // moved while the tween waits: it starts from here
    Step();  // the delay ends 0.125 s into this frame; the rest of the frame goes to the move
    EXPECT_EQ(starts, 1);
    EXPECT_DOUBLE_EQ(t.Elapsed(), 0.125);
    // The distance is measured from the moved position: 8 - 2 = 6, an eighth of which is 0.75, so
    // x is 2.75.
    EXPECT_FLOAT_EQ(X(box), 2 + 6 * 0.125f);
    RunOut(t);
    EXPECT_EQ(engine().time().time, 1.5);  // delay + duration = 1.375, reached in the frame ending at 1.5
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(X(box), 8);
}

TEST_F(Tweens, OnCompleteRunsExactlyOnceAndNeverOnAPlainKill) {
    // One way to end a tween. framesBefore is how long it runs before act; 10 frames are about
    // 0.17 s of its 0.5 s, so act then hits it midway.
    struct Case {
        const char* name;
        int framesBefore;
        std::function<void(Tween&)> act;
        int completes;
        bool endsAtEnd;
    };
    const Case cases[] = {
        {"runs out", 10, [](Tween&) {}, 1, true},
        {"Complete twice", 10,
         [](Tween& t) {
             t.Complete();
             t.Complete();
         },
         1, true},
        {"Complete before it ran", 0, [](Tween& t) { t.Complete(); }, 1, true},
        {"Kill", 10, [](Tween& t) { t.Kill(); }, 0, false},
        {"Kill(true) twice", 10,
         [](Tween& t) {
             t.Kill(true);
             t.Kill(true);
         },
         1, true},
        {"Kill then Complete", 10,
         [](Tween& t) {
             t.Kill();
             t.Complete();
         },
         0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& box = Make("box");
        int starts = 0, completes = 0, kills = 0;
        Tween t =
            DOMoveX(box, 4, 0.5).OnStart([&] { ++starts; }).OnComplete([&] { ++completes; }).OnKill([&] {
                ++kills;
            });
        Step(c.framesBefore);
        c.act(t);
        // Runs on past the natural end at 0.5 s, so that a completion coming late from a killed
        // tween would be counted.
        RunSeconds(1);
        EXPECT_FALSE(t.IsActive());
        // The one case with no frames before act is completed, and a tween completed before it ran
        // must still report its start.
        EXPECT_EQ(starts, c.framesBefore > 0 || c.completes > 0 ? 1 : 0);
        EXPECT_EQ(completes, c.completes);
        // OnKill marks the end of a tween however it comes about, so it is expected once in
        // completed and killed cases alike.
        EXPECT_EQ(kills, 1);
        EXPECT_EQ(X(box) == 4, c.endsAtEnd) << X(box);
    }
}

TEST_F(Tweens, TimeScaleSpeedsUpScaledTweensOnly) {
    auto& a = Make("a");
    auto& b = Make("b");
    engine().time().timeScale = 100;
    double start = engine().time().unscaledTime;
    double aDone = -1, bDone = -1;
    // The returned handles are dropped here; a tween runs on without one.
    DOMoveX(a, 1, 1.0).OnComplete([&] { aDone = engine().time().unscaledTime - start; });
    DOMoveX(b, 1, 1.0).SetIgnoreTimeScale().OnComplete([&] { bDone = engine().time().unscaledTime - start; });
    RunSeconds(0.5);
    ASSERT_GE(aDone, 0);
    // A frame is worth 100 / 60 = 1.67 s of game time, so the first one finishes the tween, at
    // about 0.017 s of real time.
    EXPECT_LE(aDone, 0.02) << "1 s at time scale 100 is about 0.01 s of real frames";
    EXPECT_LT(bDone, 0);
    EXPECT_NEAR(X(b), Evaluate(Ease::OutQuad, 0.5f), 1e-4f);
    engine().time().timeScale = 0;  // a stopped game clock does not hold real-time tweens
    // With the 0.5 s above this makes 1.1 s, enough for the full second of b, although the game
    // clock stands still for this part.
    RunSeconds(0.6);
    EXPECT_NEAR(bDone, 1.0, kFrame + 1e-9);
}

TEST_F(Tweens, LoopsRestartYoyoAndIncremental) {
    UseFrameStep(0.25);
    struct Case {
        LoopType type;
        float at1_25, end;
    };
    // Five frames make 1.25 s, a quarter into the second loop. Restart is at 0.25 again, Yoyo on
    // its way back at 1 - 0.25 = 0.75, and Incremental at 1 + 0.25 = 1.25. After three loops Yoyo
    // has gone forth, back and forth, so it ends at 1, while Incremental has added up to 3.
    const Case cases[] = {
        {LoopType::Restart, 0.25f, 1}, {LoopType::Yoyo, 0.75f, 1}, {LoopType::Incremental, 1.25f, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        auto& box = Make("box");
        int steps = 0, completes = 0;
        Tween t = DOMoveX(box, 1, 1)
                      .SetEase(Ease::Linear)
                      .SetLoops(3, c.type)
                      .OnStepComplete([&] { ++steps; })
                      .OnComplete([&] { ++completes; });
        Step(5);
        EXPECT_FLOAT_EQ(X(box), c.at1_25);
        EXPECT_EQ(steps, 1);
        EXPECT_EQ(t.CompletedLoops(), 1);
        // With false the time is counted within the current loop: 1.25 - 1 = 0.25.
        EXPECT_DOUBLE_EQ(t.Elapsed(false), 0.25);
        RunOut(t);
        EXPECT_EQ(X(box), c.end);
        EXPECT_EQ(steps, 3);
        EXPECT_EQ(completes, 1);
    }
    // Endless loops run until stopped; Complete ends the loop under way.
    auto& box = Make("endless");
    int completes = 0;
    Tween t = DOMoveX(box, 1, 1).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completes; });
    EXPECT_TRUE(std::isinf(t.Duration(true)));
    // Ten loops are done and the eleventh runs forward like the first, so completing it leaves x
    // at 1. Stopping inside a backward loop would not test the same end.
    RunSeconds(10.25);
    EXPECT_TRUE(t.IsActive());
    t.Complete();
    EXPECT_EQ(X(box), 1);
    EXPECT_EQ(completes, 1);
}

TEST_F(Tweens, RotationTakesTheShortWayOrTheWholeAngle) {
    UseFrameStep(0.25);
    struct Case {
        float from, to;
        RotateMode mode;
        bool relative;
        float mid, end;
    };
    // Fast turns the short way: 350 to 10 is +20, so half way is 360, and 10 to 350 is -20, so
    // half way is 0. For -1000 the same direction is 80, since -1000 + 3 * 360 = 80, which puts
    // the middle at 40; the end is still written as the given -1000. FastBeyond360 keeps both full
    // turns of 720. The relative case goes from 30 to 30 + 90 = 120, with 75 in the middle.
    const Case cases[] = {
        {350, 10, RotateMode::Fast, false, 360, 10},
        {10, 350, RotateMode::Fast, false, 0, 350},
        {0, 720, RotateMode::FastBeyond360, false, 360, 720},
        {0, -1000, RotateMode::Fast, false, 40, -1000},
        {30, 90, RotateMode::Fast, true, 75, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        auto& piece = Make("piece");
        piece.transform().SetRotation(c.from);
        Tween t = DORotate(piece, c.to, 1, c.mode).SetEase(Ease::Linear).SetRelative(c.relative);
        Step(2);
        EXPECT_FLOAT_EQ(piece.transform().rotation(), c.mid);
        RunOut(t);
        EXPECT_FLOAT_EQ(piece.transform().rotation(), c.end);
    }
    // World and local angles differ under a turned parent.
    auto& parent = Make("parent");
    parent.transform().SetRotation(90);
    auto& child = Make("child");
    child.transform().SetParent(&parent.transform(), false);
    RunOut(DORotate(child, 180, 0.5));
    // World 180 less the parent's 90. The next check goes the other way: local 45 plus 90 is 135.
    EXPECT_FLOAT_EQ(child.transform().localRotation(), 90);
    RunOut(DOLocalRotate(child, 45, 0.5));
    EXPECT_FLOAT_EQ(child.transform().rotation(), 135);
}

// ---- values -----------------------------------------------------------------------------------------

TEST_F(Tweens, FromStartsAtTheGivenValueAndEndsAtTheCurrentOne) {
    auto& box = Make("box", {1, 2, 0});
    box.transform().SetLocalScale(2);
    auto& sprite = box.AddComponent<SpriteRenderer>();
    sprite.color = Color(1, 0.5f, 0.25f, 0.8f);
    // From has to read the current value as the goal before it writes the given one over it;
    // otherwise the start would be lost and the tween would have nowhere to return to.
    Tween move = DOMove(box, {5, 0, 0}, 0.5).From();
    Tween scale = DOScale(box, 0.f, 0.5).From();
    Tween fade = DOFade(sprite, 0.f, 0.5).From();
    EXPECT_EQ(Pos(box), Vec3(5, 0, 0)) << "the given value is taken at once";
    EXPECT_EQ(box.transform().localScale(), Vec3(0, 0, 0));
    EXPECT_EQ(sprite.color, Color(1, 0.5f, 0.25f, 0));
    RunOut(move);
    // The three tweens were made together and last 0.5 s each, so they end in the same frame as
    // the move.
    EXPECT_FALSE(scale.IsActive() || fade.IsActive());
    EXPECT_EQ(Pos(box), Vec3(1, 2, 0));
    EXPECT_EQ(box.transform().localScale(), Vec3(2, 2, 2));
    EXPECT_EQ(sprite.color, Color(1, 0.5f, 0.25f, 0.8f));

    Tween offset = DOMoveX(box, -3, 0.5).From(true);  // relative: an offset from where it stands
    // 1 + (-3) = -2; y stays at 2 because only x is driven.
    EXPECT_EQ(Pos(box), Vec3(-2, 2, 0));
    RunOut(offset);
    EXPECT_EQ(Pos(box), Vec3(1, 2, 0));
}

TEST_F(Tweens, WorldLocalAndSingleAxisMoves) {
    auto& parent = Make("parent", {10, 0, 0});
    parent.transform().SetLocalScale(2);
    auto& child = Make("child");
    child.transform().SetParent(&parent.transform(), false);
    RunOut(DOMove(child, {14, 0, 0}, 0.3));
    // The parent stands at 10 with scale 2, so world 14 is local (14 - 10) / 2 = 2. In the next
    // check local (1, 1) becomes world 10 + 2 = 12 and 2.
    EXPECT_EQ(child.transform().localPosition(), Vec3(2, 0, 0));
    RunOut(DOLocalMove(child, {1, 1, 0}, 0.3));
    EXPECT_EQ(Pos(child), Vec3(12, 2, 0));
    // One axis: the others stay with whoever else moves them.
    Tween up = DOMoveY(child, 5, 0.3);
    float x = 12;
    while (up.IsActive()) {
        x += 1;
        // Moves x by hand on each frame while the tween drives y. A tween that also wrote back the
        // x it began with would undo this, and the check after the loop would fail.
        child.transform().SetPosition({x, Pos(child).y, 0});
        Step();
    }
    EXPECT_EQ(Pos(child), Vec3(x, 5, 0));
    RunOut(DOLocalMoveX(child, -1, 0.3));
    EXPECT_EQ(child.transform().localPosition().x, -1);
    EXPECT_FLOAT_EQ(Pos(child).y, 5);
}

TEST_F(Tweens, ColoursAndAnyValueWithGetterAndSetter) {
    auto& go = Make("sprite");
    auto& sprite = go.AddComponent<SpriteRenderer>();
    sprite.color = Color(0.2f, 0.4f, 0.6f, 1);
    RunOut(DOFade(sprite, 0.f, 0.3));
    EXPECT_EQ(sprite.color, Color(0.2f, 0.4f, 0.6f, 0)) << "a fade changes the alpha only";
    RunOut(DOColor(sprite, Color(1, 0, 0, 1), 0.3));
    EXPECT_EQ(sprite.color, Color(1, 0, 0, 1));

    float f = 2;
    Vec3 v{1, 1, 1};
    Color c = Color::Black();
    std::vector<float> seen;
    // The setters write into locals captured by reference. These four tweens share a length of 0.5
    // s, so waiting for tf below ends them all while the locals still exist.
    Tween tf = DOTo([&] { return f; }, [&](float x) { f = x; }, 6.f, 0.5).SetEase(Ease::Linear);
    DOTo([&] { return v; }, [&](Vec3 x) { v = x; }, Vec3(3, 5, 7), 0.5).SetEase(Ease::Linear);
    DOTo([&] { return c; }, [&](Color x) { c = x; }, Color::White(), 0.5).SetEase(Ease::Linear);
    DOVirtual::Float(10, 20, 0.5, [&](float x) { seen.push_back(x); }).SetEase(Ease::Linear);
    // A quarter of a second is half way: f goes from 2 to 6 and is at 4, v.z from 1 to 7 is at 4
    // too, and the virtual float is at 15.
    Step(15);
    EXPECT_NEAR(f, 4, 1e-4f);
    EXPECT_NEAR(v.z, 4, 1e-4f);
    EXPECT_NEAR(c.g, 0.5f, 1e-4f);
    EXPECT_NEAR(c.a, 1, 1e-6f);
    ASSERT_FALSE(seen.empty());
    EXPECT_NEAR(seen.back(), 15, 1e-3f);
    RunOut(tf);
    EXPECT_EQ(f, 6);
    EXPECT_EQ(v, Vec3(3, 5, 7));
    EXPECT_EQ(c, Color::White());
    EXPECT_EQ(seen.back(), 20);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

    int calls = 0;
    DelayedCall(0.3, [&] { ++calls; });
    RunSeconds(0.25);
    EXPECT_EQ(calls, 0);
    RunSeconds(0.1);
    EXPECT_EQ(calls, 1);
    RunSeconds(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(Tweens, SpeedBasedTakesDistanceOverSpeed) {
    auto& pot = Make("pot", {3, 8, 0});
    // When speed based, the number given as duration is read as units per second. The distance is
    // 18, so the move lasts 18 / 15.5 = 1.16 s and covers 7.75 in the first half second.
    Tween t = DOMove(pot, {3, -10, 0}, 15.5).SetSpeedBased().SetEase(Ease::Linear);
    RunSeconds(0.5);
    EXPECT_NEAR(Pos(pot).y, 8 - 7.75f, 1e-4f);
    EXPECT_NEAR(t.Duration(), 18 / 15.5, 1e-9);
    EXPECT_NEAR(RunOut(t), 18 / 15.5 - 0.5, kFrame + 1e-9);
    EXPECT_EQ(Pos(pot), Vec3(3, -10, 0));
}

TEST_F(Tweens, ShakesEndExactlyAtTheStartAndRepeatFromTheSeed) {
    // Shakes a camera in a fresh engine with the given seed and returns x, y, rotation and scale
    // after each frame. Equal seeds must give equal samples to the last digit, and another seed
    // different ones.
    auto trace = [&](uint64_t seed) {
        HeadlessOptions o;
        o.seed = seed;
        Reset(std::move(o));
        // Away from zero on each axis, as are the rotation and scale below, so that a shake which
        // reset to defaults instead of putting the start back would be noticed.
        Vec3 start{1.5f, -2.25f, -10};
        auto& cam = Make("camera", start);
        cam.transform().SetLocalRotation(30);
        cam.transform().SetLocalScale(2);
        Tween p = DOShakePosition(cam, 0.2, Vec3(1, 1, 1), 10, 180);
        Tween r = DOShakeRotation(cam, 0.3, 20);
        Tween s = DOShakeScale(cam, 0.3, 0.5f);
        std::vector<float> samples;
        float farthest = 0;
        // The position shake lasts 0.2 s and the other two 0.3 s, so sampling goes on until the
        // longest has ended.
        while (p.IsActive() || r.IsActive() || s.IsActive()) {
            Step();
            samples.insert(samples.end(), {Pos(cam).x, Pos(cam).y, cam.transform().localRotation(),
                                           cam.transform().localScale().x});
            farthest = std::max(farthest, (Pos(cam) - start).xy().Length());
        }
        EXPECT_EQ(Pos(cam), start);
        EXPECT_EQ(cam.transform().localRotation(), 30);
        EXPECT_EQ(cam.transform().localScale(), Vec3(2, 2, 2));
        EXPECT_GT(farthest, 0.3f);
        return samples;
    };
    auto a = trace(7), b = trace(7), c = trace(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(Tweens, PunchSpringsBackAndJumpLands) {
    auto& icon = Make("icon");
    Tween punch = DOPunchScale(icon, Vec3(0.5f, 0.5f, 0.5f), 0.5);
    float peak = 1, low = 1;
    while (punch.IsActive()) {
        Step();
        peak = std::max(peak, icon.transform().localScale().x);
        low = std::min(low, icon.transform().localScale().x);
    }
    // The whole punch would reach 1 + 0.5 = 1.5, so a peak above 1.4 shows that nearly all of it
    // is applied.
    EXPECT_GT(peak, 1.4f);
    EXPECT_LT(low, 1.f) << "it swings past the start";
    EXPECT_EQ(icon.transform().localScale(), Vec3::One());

    auto& star = Make("star");
    // Two hops of height 2 in 1 s take 0.5 s each. The first is at its top after 0.25 s, when x is
    // a quarter of the way at 1, and touches down at 0.5 s.
    Tween jump = DOJump(star, {4, 0, 0}, 2, 2, 1).SetEase(Ease::Linear);
    Step(15);
    EXPECT_NEAR(Pos(star).x, 1, 1e-4f);
    EXPECT_NEAR(Pos(star).y, 2, 1e-4f);
    Step(15);
    EXPECT_NEAR(Pos(star).y, 0, 1e-4f);
    RunOut(jump);
    EXPECT_EQ(Pos(star), Vec3(4, 0, 0));
}

// ---- lifetime ---------------------------------------------------------------------------------------

TEST_F(Tweens, ATweenWhoseTargetIsDestroyedGoesWithoutTouchingIt) {
    auto& box = Make("box");
    auto& sprite = box.AddComponent<SpriteRenderer>();
    int updates = 0, completes = 0, kills = 0, linkedCalls = 0;
    Tween move = DOMoveX(box, 5, 1).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completes; }).OnKill([&] {
        ++kills;
    });
    Tween fade = DOFade(sprite, 0.f, 1).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    // The link ties the call to box, so it has to go without firing when box is destroyed, well
    // before its 0.5 s are up.
    Tween linked = DelayedCall(0.5, [&] { ++linkedCalls; }).SetLink(box).OnKill([&] { ++kills; });
    Step(10);
    engine().Destroy(box);
    // Destroy is given two frames to take effect and clear the tweens, unlike DestroyImmediate
    // further down.
    Step(2);
    EXPECT_FALSE(move.IsActive() || fade.IsActive() || linked.IsActive());
    EXPECT_EQ(kills, 3);
    int updatesAtDeath = updates;
    RunSeconds(1);
    EXPECT_EQ(updates, updatesAtDeath);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(linkedCalls, 0);

    // Destroyed at once by the tween's own callback: nothing more is written to it.
    auto& other = Make("other");
    int otherKills = 0;
    // The target is lost during the tween's own turn, so the tween must end with this call. A
    // second OnUpdate would use a reference to an object that no longer exists.
    DOMoveX(other, 5, 1).OnUpdate([&] { engine().DestroyImmediate(other); }).OnKill([&] { ++otherKills; });
    Step(3);
    EXPECT_EQ(otherKills, 1);
}

TEST_F(Tweens, TweensOnInactiveObjectsKeepRunning) {
    auto& box = Make("box");
    box.SetActive(false);
    Tween t = DOMoveX(box, 3, 0.3);
    EXPECT_NEAR(RunOut(t), 0.3, kFrame + 1e-9);
    EXPECT_EQ(X(box), 3);
}

TEST_F(Tweens, DOKillStopsOrCompletesTheTweensOfOneTarget) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        auto& a = Make("a");
        auto& b = Make("b");
        auto& sprite = a.AddComponent<SpriteRenderer>();
        int completes = 0;
        Tween move = DOMoveX(a, 4, 1).OnComplete([&] { ++completes; });
        Tween scale = DOScale(a.transform(), 3.f, 1).OnComplete([&] { ++completes; });
        Tween linked = DelayedCall(1, [&] { ++completes; }).SetLink(a);
        Tween other = DOMoveX(b, 4, 1);
        Tween fade = DOFade(sprite, 0.f, 1);
        Step(6);
        // The three are the move made from the object, the scale made from its transform and the
        // call linked to it. The fade is filed under the sprite component, so neither this call
        // nor IsTweening(a) counts it.
        EXPECT_EQ(DOKill(a.transform(), complete), 3);
        EXPECT_FALSE(move.IsActive() || scale.IsActive() || linked.IsActive());
        EXPECT_TRUE(other.IsActive() && fade.IsActive()) << "other objects and the sprite's own tweens go on";
        EXPECT_EQ(completes, complete ? 3 : 0);
        EXPECT_EQ(X(a) == 4, complete);
        EXPECT_EQ(a.transform().localScale() == Vec3(3, 3, 3), complete);
        EXPECT_FALSE(Manager().IsTweening(a));
        EXPECT_TRUE(Manager().IsTweening(sprite));
        EXPECT_EQ(DOKill(sprite), 1);
        EXPECT_EQ(DOKill(a), 0);
        // Ends the move on b as well, so that the next pass begins with no tweens.
        Manager().KillAll();
        EXPECT_EQ(Manager().ActiveCount(), 0u);
    }
}

TEST_F(Tweens, CallbacksMayMakeCompleteAndKillTweensWhileTheyRun) {
    auto& box = Make("box");
    auto& chained = Make("chained");
    int laterUpdates = 0, madeCompletes = 0, selfKills = 0, selfKillCompletes = 0, selfCompletes = 0;
    Tween later;  // after the first one in the list: killed before its turn this frame
    std::vector<Tween> made;
    // Runs while the manager is going through its tweens, so it removes an entry still to come and
    // adds another in the middle of the walk. The check on made keeps it to one new tween, however
    // many frames pass.
    DOVirtual::Float(0, 1, 1, nullptr).OnUpdate([&] {
        later.Kill();
        if (made.empty()) made.push_back(DOMoveX(box, 3, 0.1).OnComplete([&] { ++madeCompletes; }));
    });
    later = DOVirtual::Float(0, 1, 1, [&](float) { ++laterUpdates; });
    Tween selfKill;
    // The callback captures the handle by reference because it is still empty here. By the time it
    // runs, the assignment has been made and the handle names the tween it belongs to.
    selfKill = DOVirtual::Float(0, 1, 1, nullptr)
                   .OnUpdate([&] { selfKill.Kill(); })
                   .OnComplete([&] { ++selfKillCompletes; })
                   .OnKill([&] { ++selfKills; });
    float value = 0;
    Tween selfComplete;
    // Completing from inside its own update calls this setter again with the end value, so value
    // is 1 after a single frame although only 1/60 of the time has passed.
    selfComplete = DOVirtual::Float(0, 1, 1, [&](float v) {
                       value = v;
                   }).OnUpdate([&] {
                         selfComplete.Complete();
                     }).OnComplete([&] { ++selfCompletes; });
    // The second move starts from the first one's completion, so the two take a little over 0.2 s,
    // well inside the 0.5 s run below.
    DOMoveX(chained, 1, 0.1).OnComplete([&] { DOMoveX(chained, 2, 0.1); });
    Step();
    EXPECT_EQ(laterUpdates, 0);
    EXPECT_FALSE(later.IsActive());
    EXPECT_EQ(selfKills, 1);
    EXPECT_EQ(selfKillCompletes, 0);
    EXPECT_FALSE(selfComplete.IsActive());
    EXPECT_EQ(selfCompletes, 1);
    EXPECT_EQ(value, 1);
    ASSERT_EQ(made.size(), 1u);
    RunSeconds(0.5);
    EXPECT_EQ(madeCompletes, 1);
    EXPECT_EQ(X(box), 3);
    EXPECT_EQ(X(chained), 2);

    // A stream of tweens, each made by the last one's completion, reusing the pooled records.
    int spawned = 0;
    // Ten chains run side by side. Each completion counts one and starts the next tween until the
    // count reaches 300, so about ten tweens are alive at a time while records are given back and
    // taken again. The function refers to itself by reference and has to outlive the run.
    std::function<void()> spawn = [&] {
        if (++spawned < 300) DOVirtual::Float(0, 1, 0.01, nullptr).OnComplete(spawn);
    };
    for (int i = 0; i < 10; ++i) DOVirtual::Float(0, 1, 0.01, nullptr).OnComplete(spawn);
    EXPECT_TRUE(RunUntil([&] { return spawned >= 300; }, 10));
}

TEST_F(Tweens, AThrowingCallbackIsLoggedAThrowingSetterEndsItsTween) {
    auto& box = Make("box");
    int kills = 0;
    // Neither exception may escape from Step. This one comes from a listener, and its tween goes
    // on and still reaches 1 although it throws on each update; the one below comes from the
    // setter, which ends that tween and raises its OnKill.
    Tween loud = DOMoveX(box, 1, 0.2).OnUpdate([] { throw std::runtime_error("boom"); });
    Tween broken =
        DOTo([] { return 0.f; }, [](float) { throw std::runtime_error("bad setter"); }, 1.f, 0.2).OnKill([&] {
            ++kills;
        });
    Step();
    EXPECT_TRUE(engine().log().Contains("boom"));
    EXPECT_TRUE(engine().log().Contains("bad setter"));
    EXPECT_TRUE(loud.IsActive());
    EXPECT_FALSE(broken.IsActive());
    EXPECT_EQ(kills, 1);
    RunOut(loud);
    EXPECT_EQ(X(box), 1);
}

TEST_F(Tweens, AStaleHandleNeverReachesTheTweenThatReusedItsRecord) {
    Tween old = DelayedCall(0.01, {});
    RunOut(old);
    Step();
    Tween fresh = DelayedCall(1, {});
    ASSERT_EQ(fresh.Index(), old.Index()) << "the record is pooled";
    // These calls go through a handle whose index now belongs to fresh, so the index alone cannot
    // decide what they reach. If they got through, fresh would be ended or paused, or have a total
    // of 3 s from three loops instead of 1.
    old.Kill();
    old.Complete();
    old.Pause();
    old.SetDelay(5).SetLoops(3);
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(fresh.IsPlaying());
    EXPECT_EQ(fresh.Duration(true), 1);
    // A handle that was never given a tween must accept calls and report itself as inactive.
    Tween none;
    none.Kill();
    EXPECT_FALSE(none.IsActive());

    fresh.Pause();
    // Twice its length passes while it is paused. Elapsed stays at 0, and after Play it still
    // needs its full second.
    RunSeconds(2);
    EXPECT_EQ(fresh.Elapsed(), 0);
    EXPECT_FALSE(fresh.IsPlaying());
    fresh.Play();
    EXPECT_NEAR(RunOut(fresh), 1, kFrame + 1e-9);
}

TEST_F(Tweens, ASequenceCanWaitForATween) {
    auto& box = Make("box");
    auto& waiter = box.AddComponent<Waiter>();
    std::vector<std::string> seen;
    // A coroutine with no captures: parameters are copied into its frame and live as long as it
    // does, whereas captures would stay in the lambda object. The list is passed by pointer and
    // has to outlive the waiting.
    auto body = [](Tween move, Tween wait, std::vector<std::string>* out) -> Task {
        co_await move.WaitForCompletion();
        out->push_back("moved");
        co_await wait.WaitForCompletion();
        out->push_back("killed");
    };
    Tween move = DOMoveX(box, 1, 0.2);
    Tween wait = DelayedCall(5, {});
    waiter.StartSequence(body(move, wait, &seen));
    RunSeconds(0.25);
    EXPECT_EQ(seen, std::vector<std::string>{"moved"});
    EXPECT_EQ(X(box), 1);
    // Killed long before its 5 s are up. The wait must end on a kill as well as on a completion,
    // or the coroutine would hang here.
    wait.Kill();
    Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"moved", "killed"}));
}

TEST_F(Tweens, ASceneLoadKillsTheTweensThatBelongToTheScene) {
    engine().RegisterScene("next", [](Engine&) {});
    auto& keeper = Make("keeper");
    engine().DontDestroyOnLoad(keeper);
    auto& old = Make("old");
    int sceneKills = 0, oldKills = 0, keptCalls = 0;
    // This call and the bare sequence below have neither target nor link, so they belong to the
    // scene. Both must be killed before LoadSceneNow returns, because their count is read with no
    // frame in between.
    DelayedCall(0.5, {}).OnKill([&] { ++sceneKills; });
    Sequence().AppendInterval(1).OnKill([&] { ++sceneKills; });
    DOMoveX(old, 3, 0.5).OnKill([&] { ++oldKills; });
    // Linked to an object that outlives the scene, so the call has to survive the load and fire on
    // time.
    DelayedCall(0.5, [&] { ++keptCalls; }).SetLink(keeper);
    DOMoveX(keeper, 3, 0.5);
    Step();
    engine().LoadSceneNow("next");
    EXPECT_EQ(sceneKills, 2);
    // The tween on old ends through the loss of its object, which is allowed one more frame to
    // show.
    Step();
    EXPECT_EQ(oldKills, 1);
    RunSeconds(0.6);
    EXPECT_EQ(keptCalls, 1);
    EXPECT_EQ(X(keeper), 3);
}

// ---- sequences --------------------------------------------------------------------------------------

TEST_F(TweenSequences, AppendJoinInsertIntervalsAndCallbacksKeepTheirPlaces) {
    UseFrameStep(0.25);
    auto& a = Make("a");
    std::vector<std::pair<std::string, double>> events;
    double t0 = engine().time().time;
    auto mark = [&](std::string name) {
        // The name is captured by copy because the parameter is gone when the event fires; the
        // list and the start time are locals of the test and stay by reference.
        return [&, name] { events.emplace_back(name, engine().time().time - t0); };
    };
    // Before the prepend the move fills 0 to 1, the joined scale starts with it and ends at 0.5,
    // the interval runs to 1.5, where the callback sits, and the inserted move takes 0.25 to 0.5.
    // PrependInterval then shifts all of it by 0.5: the move ends at 1.5, the scale and the
    // inserted move at 1.0, and the callback falls on the end at 2.0.
    TweenSequence s = Sequence()
                          .Append(DOMoveX(a, 1, 1).SetEase(Ease::Linear).OnComplete(mark("moved")))
                          .Join(DOScale(a, 2.f, 0.5).SetEase(Ease::Linear).OnComplete(mark("scaled")))
                          .AppendInterval(0.5)
                          .AppendCallback(mark("callback"))
                          .Insert(0.25, DOMoveY(a, 1, 0.25).SetEase(Ease::Linear))
                          .PrependInterval(0.5)
                          .OnComplete(mark("done"));
    EXPECT_DOUBLE_EQ(s.Duration(), 2.0);
    Step(2);
    EXPECT_EQ(Pos(a), Vec3(0, 0, 0)) << "the prepended interval";
    Step();
    // After three frames the time is 0.75 s, 0.25 s into the move and half way through the scale
    // from 1 to 2.
    EXPECT_FLOAT_EQ(X(a), 0.25f);
    EXPECT_FLOAT_EQ(a.transform().localScale().x, 1.5f);
    EXPECT_EQ(Pos(a).y, 0) << "the inserted move starts now";
    Step();
    EXPECT_EQ(Pos(a).y, 1);
    EXPECT_EQ(a.transform().localScale().x, 2);
    RunOut(s);
    EXPECT_EQ(Pos(a), Vec3(1, 1, 0));
    using E = std::vector<std::pair<std::string, double>>;
    // The callback and the end share the time 2.0, and the callback must come first.
    EXPECT_EQ(events, (E{{"scaled", 1.0}, {"moved", 1.5}, {"callback", 2.0}, {"done", 2.0}}));
}

TEST_F(TweenSequences, AStepEndingInsideAFrameHandsTheRestToTheNext) {
    // A frame of 0.007 s is shorter than one step of the sequence, 1/60 s spans more than one, and
    // 0.25 s swallows all ten.
    for (double step : {1.0 / 60, 1.0 / 30, 0.007, 0.25}) {
        SCOPED_TRACE(step);
        UseFrameStep(step);
        auto& a = Make("a");
        std::vector<float> atEnds;
        TweenSequence s = Sequence();
        // Each OnComplete reads x before the next step writes it, so a frame that spans several
        // steps must still put every end value in place on the way.
        for (int i = 1; i <= 10; ++i)
            s.Append(
                DOMoveX(a, float(i), 0.01).SetEase(Ease::Linear).OnComplete([&] { atEnds.push_back(X(a)); }));
        double start = engine().time().time, done = -1;
        s.OnComplete([&] { done = engine().time().time - start; });
        Step();
        // One unit per 0.01 s is 100 units a second: a 1/60 s frame reaches 1.67, in the middle of
        // the second step, and a 0.25 s frame is capped at 10. Dropping the rest of a frame at a
        // boundary would leave x at 1.
        EXPECT_NEAR(X(a), std::min(10.0, step * 100), 1e-3);
        ASSERT_TRUE(RunUntil([&] { return done >= 0; }, 1));
        EXPECT_GE(done, 0.1 - 1e-9);
        EXPECT_LT(done, 0.1 + step) << "ten 0.01 s steps take 0.1 s at any frame rate";
        EXPECT_EQ(atEnds, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10})) << "exact at every boundary";
    }
}

TEST_F(TweenSequences, TweensInsideBelongToTheSequence) {
    auto& a = Make("a");
    auto& b = Make("b");
    int childKills = 0, childCompletes = 0;
    Tween late = DOMoveX(b, 5, 0.5).OnKill([&] { ++childKills; }).OnComplete([&] { ++childCompletes; });
    TweenSequence s = Sequence().Append(DOMoveX(a, 1, 0.5)).Insert(1.0, late);
    EXPECT_TRUE(late.IsInSequence());
    late.Pause();  // refused: it plays with its sequence
    // On its own, late would have finished after 0.5 s with b at 5. Its place in the sequence
    // starts at 1.0, after a gap that begins at 0.5.
    RunSeconds(0.9);
    EXPECT_EQ(X(b), 0) << "not advanced on its own";
    // Only the sequence is counted; the tweens inside it are not.
    EXPECT_EQ(Manager().ActiveCount(), 1u);
    s.Pause();
    EXPECT_FALSE(late.IsPlaying());
    RunSeconds(0.5);
    EXPECT_EQ(X(b), 0);
    s.Play();
    // The pause added nothing, so the sequence is now at 0.9 + 0.3 = 1.2 s, 0.2 s into the move of
    // b.
    RunSeconds(0.3);
    EXPECT_GT(X(b), 0);
    s.Kill();
    EXPECT_FALSE(late.IsActive());
    EXPECT_EQ(childKills, 1);
    EXPECT_EQ(childCompletes, 0);

    // A tween that already runs stays on its own; a started sequence takes nothing more.
    Tween running = DOMoveX(a, 3, 1);
    TweenSequence later = Sequence().AppendInterval(1);
    Step();
    engine().log().Clear();
    later.Append(running);
    Sequence().Append(running);
    // Both appends are refused with a message, and neither may change anything: running keeps its
    // own pace and later keeps its length of 1.
    EXPECT_EQ(engine().log().Count("can't"), 2);
    EXPECT_FALSE(running.IsInSequence());
    EXPECT_DOUBLE_EQ(later.Duration(), 1);
    EXPECT_NEAR(RunOut(running), 1 - kFrame, kFrame + 1e-9);
}

TEST_F(TweenSequences, LoopsRewindOrPlayBackwards) {
    UseFrameStep(0.25);
    auto& a = Make("a");
    int calls = 0, childCompletes = 0, steps = 0, completes = 0;
    Sequence()
        .Append(DOMoveX(a, 1, 0.5).SetEase(Ease::Linear))
        .AppendCallback([&] { ++calls; })
        .Append(DOMoveX(a, 2, 0.5).SetEase(Ease::Linear).OnComplete([&] { ++childCompletes; }))
        .SetLoops(2, LoopType::Yoyo)
        .OnStepComplete([&] { ++steps; })
        .OnComplete([&] { ++completes; });
    // One pass lasts 1 s, or four frames, with the callback at 0.5 s. It is passed forwards in the
    // second frame and backwards in the sixth, when x is back at 1.
    const float xs[] = {0.5f, 1, 1.5f, 2, 1.5f, 1, 0.5f, 0};
    const int callsAt[] = {0, 1, 1, 1, 1, 2, 2, 2};
    for (int i = 0; i < 8; ++i) {
        Step();
        EXPECT_FLOAT_EQ(X(a), xs[i]) << "frame " << i;
        EXPECT_EQ(calls, callsAt[i]) << "frame " << i << ": the callback runs each way it is passed";
    }
    // The step's OnComplete belongs to the forward pass; playing it backwards does not raise it
    // again, while the sequence itself reports both loops as steps.
    EXPECT_EQ(childCompletes, 1);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(completes, 1);

    auto& b = Make("b");
    int bCompletes = 0;
    TweenSequence restart =
        Sequence()
            .Append(DOMoveX(b, 1, 0.5).SetEase(Ease::Linear).OnComplete([&] { ++bCompletes; }))
            .SetLoops(3);
    // 0.75 s is half way through the second loop of 0.5 s, so x is at 0.5 again although the first
    // loop left it at 1.
    Step(3);
    EXPECT_FLOAT_EQ(X(b), 0.5f) << "the second loop starts over from the start value";
    EXPECT_EQ(bCompletes, 1);
    RunOut(restart);
    EXPECT_EQ(X(b), 1);
    EXPECT_EQ(bCompletes, 3);
}

TEST_F(TweenSequences, EaseNestingAndCompleteActOnTheWholeTimeline) {
    UseFrameStep(0.25);
    auto& a = Make("a");
    auto& b = Make("b");
    std::vector<std::string> seen;
    TweenSequence inner = Sequence().Append(DOMoveX(b, 1, 0.5).SetEase(Ease::Linear)).AppendCallback([&] {
        seen.push_back("inner");
    });
    TweenSequence outer = Sequence()
                              .Append(DOMoveX(a, 1, 1).SetEase(Ease::Linear))
                              .Append(inner)
                              .AppendCallback([&] { seen.push_back("outer"); })
                              .SetEase(Ease::InQuad)
                              .OnComplete([&] { seen.push_back("done"); });
    EXPECT_DOUBLE_EQ(outer.Duration(), 1.5);
    Step(3);
    // The time is 0.75 s of 1.5, and InQuad turns 0.5 into 0.25, so the timeline stands at 0.25 *
    // 1.5 = 0.375 s, still inside the first move.
    EXPECT_FLOAT_EQ(X(a), 0.375f) << "InQuad over the whole: half the time is a quarter of the way";
    EXPECT_EQ(X(b), 0);
    // Completing has to pass through everything left, nested sequence included: both moves take
    // their end values, and the skipped callbacks run in timeline order before OnComplete.
    outer.Complete();
    EXPECT_EQ(X(a), 1);
    EXPECT_EQ(X(b), 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"inner", "outer", "done"}));
    EXPECT_FALSE(inner.IsActive());

    TweenSequence loop = Sequence().AppendInterval(1);
    engine().log().Clear();
    loop.Append(loop);
    EXPECT_TRUE(engine().log().Contains("itself"));
}

TEST_F(TweenSequences, ADestroyedOrKilledStepLeavesTheSequenceWhichGoesOn) {
    // Like a target picture: the move is the sequence's step, the spin beside it never reaches its end.
    auto& picture = Make("target_sprite");
    int arrivals = 0, kills = 0, completes = 0;
    // Runs beside the sequence, not in it. It is half way when the picture goes, so it must end by
    // a kill.
    Tween spin = DORotate(picture, -1000, 1.0).OnKill([&] { ++kills; });
    Sequence().Append(DOMove(picture, {3, 4, 0}, 0.5).SetEase(Ease::InQuart).OnComplete([&] {
        ++arrivals;
        // Destroys the target of the very step that is completing, from inside that step's
        // callback, so nothing may be written to the picture once this returns.
        engine().Destroy(picture);
    }));
    RunSeconds(0.6);
    EXPECT_EQ(arrivals, 1);
    EXPECT_FALSE(spin.IsActive());
    EXPECT_EQ(kills, 1);

    auto& gone = Make("gone");
    auto& dropped = Make("dropped");
    auto& stays = Make("stays");
    Tween droppedMove = DOMoveX(dropped, 1, 0.2);
    TweenSequence s = Sequence()
                          .Append(DOMoveX(gone, 1, 0.2).OnKill([&] { ++kills; }))
                          .Join(droppedMove)
                          .Append(DOMoveX(stays, 1, 0.2))
                          .OnComplete([&] { ++completes; });
    // About 0.05 s in, both 0.2 s moves are under way and the step on stays has not begun.
    Step(3);
    engine().DestroyImmediate(gone);
    // A kill by target also finds a tween held inside a sequence. Its object must then stay where
    // it was, as the last check confirms.
    EXPECT_EQ(DOKill(dropped), 1);
    float droppedAt = X(dropped);
    RunOut(s);
    EXPECT_EQ(completes, 1);
    // The spin above counted one, and the move on the destroyed object adds the second.
    EXPECT_EQ(kills, 2);
    EXPECT_EQ(X(stays), 1);
    EXPECT_EQ(X(dropped), droppedAt);
}

TEST_F(TweenSequences, CallbacksInsideMayCompleteOrKillTheirSequence) {
    auto& a = Make("a");
    int completes = 0, after = 0;
    TweenSequence finisher;
    finisher = Sequence()
                   .Append(DOMoveX(a, 1, 0.5).OnUpdate([&] { finisher.Complete(); }))
                   .Append(DOMoveX(a, 2, 0.5))
                   .OnComplete([&] { ++completes; });
    TweenSequence stopper;
    // Both callbacks sit at time 0. The first kills the sequence, so the second must not run
    // although it is due in the same frame.
    stopper = Sequence().AppendCallback([&] { stopper.Kill(); }).AppendCallback([&] { ++after; });
    Step();
    EXPECT_FALSE(finisher.IsActive());
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(X(a), 2);
    EXPECT_FALSE(stopper.IsActive());
    EXPECT_EQ(after, 0);
}
