/*
 * Checks how coroutines started on a component wait, resume, fail and stop as the engine is
 * stepped frame by frame. A sequence runs at once up to its first wait; after that it advances
 * only while frames are stepped, so tests alternate between stepping and looking at what was
 * recorded. Its life is tied to its owner: destroying or deactivating the object ends it. The
 * lambda bodies capture locals by reference, and a coroutine reaches captures through its lambda,
 * so both must outlive the last resume. The final test runs whole engines on separate threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/Engine.h"
#include "support/EngineFixture.h"

using namespace tapfall::engine;
using tapfall::testing::EngineTest;

namespace {
struct Host : Component {};

// The arguments are copied into the coroutine, but the double is written through a pointer after
// the wait, so it must still exist then. Callers preset it to -1 to tell "not resumed yet" from a
// real time.
Task WaitThenMark(double seconds, double* resumedAtUnscaled, const Engine* e) {
    co_await Wait(seconds);
    *resumedAtUnscaled = e->time().unscaledTime;
}
Task RealtimeThenMark(double seconds, double* resumedAtUnscaled, const Engine* e) {
    co_await WaitRealtime(seconds);
    *resumedAtUnscaled = e->time().unscaledTime;
}
}  // namespace

class Sequences : public EngineTest {
protected:
    Host& host_ = engine().CreateGameObject("host").AddComponent<Host>();
};

TEST_F(Sequences, StartRunsToFirstWaitAndResumesInStartOrder) {
    std::vector<int> order;
    auto body = [&](int id) -> Task {
        order.push_back(id);
        co_await NextFrame();
        order.push_back(id + 10);
    };
    host_.StartSequence(body(1));
    host_.StartSequence(body(2));
    // Nothing has been stepped yet: both bodies ran to their first wait inside StartSequence.
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    Step();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 11, 12}));
    EXPECT_EQ(engine().RunningSequenceCount(), 0u);
}

TEST_F(Sequences, ScaledWaitFollowsTimeScaleRealtimeDoesNot) {
    engine().time().timeScale = 100;
    double scaled = -1, real = -1;
    double start = engine().time().unscaledTime;
    host_.StartSequence(WaitThenMark(1.0, &scaled, &engine()));
    host_.StartSequence(RealtimeThenMark(0.5, &real, &engine()));
    RunSeconds(1.0);
    ASSERT_GE(scaled, 0);
    // The wait needs only 0.01 s of real time but can end no earlier than a frame, and one frame
    // of 1/60 s still fits under 0.02.
    EXPECT_LE(scaled - start, 0.02) << "1 s at time scale 100 is about 0.01 s of real time";
    EXPECT_NEAR(real - start, 0.5, 1.0 / 60 + 1e-9);
    // A zero time scale stops scaled waits but not real-time ones.
    engine().time().timeScale = 0;
    // Back to -1, or the times left from the first half would hide a wait that does not resume.
    scaled = real = -1;
    host_.StartSequence(WaitThenMark(0.1, &scaled, &engine()));
    host_.StartSequence(RealtimeThenMark(0.1, &real, &engine()));
    RunSeconds(0.5);
    EXPECT_LT(scaled, 0);
    EXPECT_GE(real, 0);
}

TEST_F(Sequences, WaitKindsResumeWhereTheyShould) {
    std::vector<std::string> seen;
    bool flag = false;
    auto body = [&]() -> Task {
        co_await EndOfFrame();
        seen.push_back("end");
        co_await FixedStep();
        seen.push_back("fixed");
        co_await WaitUntil([&] { return flag; });
        seen.push_back("until");
        co_await WaitWhile([&] { return flag; });
        seen.push_back("while");
    };
    host_.StartSequence(body());
    Step();
    // An end-of-frame wait begun before the step resumes within that same frame.
    EXPECT_EQ(seen, (std::vector<std::string>{"end"}));
    Step(2);  // the second frame has its first fixed step
    EXPECT_EQ(seen.back(), "fixed");
    Step(5);
    // Five more frames add nothing, as the condition is still false.
    EXPECT_EQ(seen.size(), 2u);
    flag = true;
    // One step passes WaitUntil and runs straight into WaitWhile, which holds because the flag is
    // still true.
    Step();
    EXPECT_EQ(seen.back(), "until");
    flag = false;
    Step();
    EXPECT_EQ(seen.back(), "while");
}

// The parent awaits its child twice, 0.1 s each time, then throws. The error goes to the log with
// the owner's name, and the steady sequence on the same owner keeps counting: about 30 frames in
// 0.5 s, so more than 20 is a loose bound.
TEST_F(Sequences, NestedTasksAndExceptionsEndOnlyTheirSequence) {
    int inner = 0, afterInner = 0, other = 0;
    auto child = [&]() -> Task {
        co_await Wait(0.1);
        ++inner;
    };
    auto parent = [&]() -> Task {
        co_await child();
        co_await child();
        ++afterInner;
        throw std::runtime_error("sequence failure");
    };
    auto steady = [&]() -> Task {
        for (;;) {
            co_await NextFrame();
            ++other;
        }
    };
    host_.StartSequence(parent());
    host_.StartSequence(steady());
    RunSeconds(0.5);
    EXPECT_EQ(inner, 2);
    EXPECT_EQ(afterInner, 1);
    EXPECT_GT(other, 20);
    EXPECT_TRUE(engine().log().Contains("sequence failure"));
    EXPECT_TRUE(engine().log().Contains("'host'"));
    // The one left is the endless steady sequence.
    EXPECT_EQ(engine().RunningSequenceCount(), 1u);
}

TEST_F(Sequences, HandleStopsAndWaitForFollows) {
    int ticks = 0;
    bool followerDone = false;
    auto ticker = [&]() -> Task {
        for (;;) {
            co_await NextFrame();
            ++ticks;
        }
    };
    SequenceHandle h = host_.StartSequence(ticker());
    auto follower = [&](SequenceHandle other) -> Task {
        co_await WaitFor(other);
        followerDone = true;
    };
    host_.StartSequence(follower(h));
    Step(3);
    EXPECT_TRUE(h.IsRunning());
    h.Stop();
    // The handle reports the stop at once, without a step in between.
    EXPECT_FALSE(h.IsRunning());
    int at = ticks;
    Step(3);
    EXPECT_EQ(ticks, at);
    // A stopped sequence counts as ended for WaitFor, though the ticker's loop never returns;
    // otherwise the follower would hang.
    EXPECT_TRUE(followerDone);
}

TEST_F(Sequences, DestroyingTheOwnerWhileWaitingEndsTheSequenceAndNullsRefs) {
    auto& victim = engine().CreateGameObject("victim");
    auto& owner = victim.AddComponent<Host>();
    Ref<GameObject> held = &victim;
    bool resumed = false;
    // The Ref is passed by value so that the coroutine holds its own, which turns null along with
    // the object.
    auto body = [&](Ref<GameObject> self) -> Task {
        co_await Wait(1.0);
        resumed = true;
        (void)self->name;  // would crash if the frame outlived its object
    };
    SequenceHandle h = owner.StartSequence(body(held));
    Step();
    engine().Destroy(victim);
    // The step lets the destruction take effect before the handle and the Ref are read.
    Step();
    EXPECT_FALSE(held);
    EXPECT_FALSE(h.IsRunning());
    // Runs well past the 1 s wait, so a sequence that had survived would have resumed by now.
    RunSeconds(2);
    EXPECT_FALSE(resumed);
}

TEST_F(Sequences, DeactivatingStopsAndASequenceMayStopItself) {
    auto& go = engine().CreateGameObject("g");
    auto& owner = go.AddComponent<Host>();
    int steps = 0;
    auto selfStopping = [&](Ref<GameObject> self) -> Task {
        ++steps;
        co_await NextFrame();
        ++steps;
        // The body is still running here and goes on to its next wait, where it ends. The counter
        // therefore stops at 2: one before the first wait and one after it.
        self->SetActive(false);  // stops this very sequence once it yields
        co_await NextFrame();
        ++steps;
    };
    owner.StartSequence(selfStopping(&go));
    Step(5);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(engine().RunningSequenceCount(), 0u);
    // An inactive object cannot start sequences.
    EXPECT_FALSE(owner.StartSequence(selfStopping(&go)).IsRunning());
    EXPECT_TRUE(engine().log().Contains("inactive"));
}

// Each thread builds its own host and writes to its own vector, which is read only after the join.
// Seed 7 must give the same 500 draws twice, while seed 8 must differ, or a generator that ignored
// its seed would pass too.
TEST(EngineThreads, TwoEnginesRunSideBySideWithoutSharingState) {
    auto run = [](uint64_t seed, std::vector<int>* draws, int64_t* frames) {
        HeadlessHost host({.seed = seed, .openPreferences = false});
        Engine& e = host.engine();
        struct Drawer : Component {
            std::vector<int>* out = nullptr;
            void Update() override { out->push_back(GetEngine().random().Range(0, 1000)); }
        };
        // The target is set before the first frame, so Update does not meet the null default.
        e.CreateGameObject("d").AddComponent<Drawer>().out = draws;
        host.StepFrames(500);
        // The current engine must be the one made on this thread, even while another thread runs
        // its own.
        EXPECT_EQ(&Engine::Current(), &e);
        *frames = e.time().frameCount;
    };
    std::vector<int> a, b, c;
    int64_t fa = 0, fb = 0, fc = 0;
    std::thread t1(run, 7, &a, &fa), t2(run, 7, &b, &fb);
    t1.join();
    t2.join();
    run(8, &c, &fc);
    EXPECT_EQ(a, b) << "the same seed gives the same draws in parallel engines";
    EXPECT_NE(a, c);
    EXPECT_EQ(fa, 500);
    EXPECT_EQ(fb, 500);
}
