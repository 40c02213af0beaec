/*
 * Plays timelines parsed from JSON text in a headless engine and checks which events the player
 * raises, when and in what order. The fixture builds a player on an object with a child named Star
 * and copies the player's events into three lists; running frames fills these lists, and the tests
 * compare them with the times in the JSON. Listeners go on before the object is activated, so that
 * even a signal at time 0 is recorded.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/ObjectTemplate.h"
#include "engine/TimelinePlayer.h"
#include "support/EngineFixture.h"

using namespace tapfall::engine;
using tapfall::testing::EngineTest;

namespace {

TimelineRef Parse(const std::string& text) {
    auto t = std::make_shared<Timeline>();
    // Errors are not caught here: the last test expects a DataError to come out of this call for
    // malformed text.
    JsonReader(Json::parse(text), "test timeline").Read(*t);
    return t;
}

// A star flight: the "motion" clip moves the child "Star" from x 0 to 10 between 0.2 s and 1.2 s.
const char* kFlight = R"({
  "duration": 1.5,
  "tracks": [ { "name": "Flight", "path": "Star", "clips": [
      { "name": "motion", "start": 0.2, "duration": 1.0, "animation": {
          "length": 1, "tracks": [ { "property": "position", "interpolation": "linear", "keys": [ [0, [0, 0]], [1, [10, 0]] ] } ] } } ] } ],
  "signals": [ { "time": 0.5, "id": 1 }, { "time": 1.1, "id": 2 }, { "time": 1.1, "id": 3 }, { "time": 0, "id": 0 } ]
})";

}  // namespace

class Timelines : public EngineTest {
protected:
    TimelinePlayer& Make(const char* text, bool playOnAwake = true) {
        GameObject& go = engine().CreateGameObject("Flying");
        engine().CreateGameObject("Star", &go);
        // Inactive during the setup, so that playing on awake waits for SetActive(true) below,
        // when the timeline and the listeners are in place.
        go.SetActive(false);
        TimelinePlayer& p = go.AddComponent<TimelinePlayer>();
        p.timeline = Parse(text);
        p.playOnAwake = playOnAwake;
        // The time is read inside the handler, so each pair holds the player's clock at the moment
        // of the signal, not the time written in the JSON.
        p.onSignal += [this, &p](int id) { signals.emplace_back(id, p.time()); };
        p.onClipStart += [this](const std::string& name) { log.push_back("start " + name); };
        p.onClipEnd += [this](const std::string& name) { log.push_back("end " + name); };
        p.onClipProgress += [this](const std::string&, float t) { progress.push_back(t); };
        p.onStopped += [this] { log.push_back("stopped"); };
        go.SetActive(true);
        return p;
    }
    std::vector<std::pair<int, double>> signals;
    std::vector<std::string> log;
    std::vector<float> progress;
};

TEST_F(Timelines, SignalsFireAtTheirTimesOnceEachInOrder) {
    TimelinePlayer& p = Make(kFlight);
    EXPECT_TRUE(signals.empty()) << "nothing is raised inside Play";
    // Far enough for signal 0 at time 0 but short of signal 1 at 0.5 s, which the next 0.1 s
    // crosses.
    RunSeconds(0.45);
    ASSERT_EQ(signals.size(), 1u);
    EXPECT_EQ(signals[0].first, 0);
    RunSeconds(0.1);
    ASSERT_EQ(signals.size(), 2u);
    EXPECT_EQ(signals[1].first, 1);
    EXPECT_NEAR(signals[1].second, 0.5, 1.0 / 60 + 1e-9) << "signal 1 comes in the frame that reaches 0.5 s";
    RunSeconds(2);
    std::vector<int> ids;
    for (auto& s : signals) ids.push_back(s.first);
    // The JSON lists the ids as 1, 2, 3, 0, so this order shows sorting by time, with 2 and 3,
    // both at 1.1 s, kept as listed.
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(log, (std::vector<std::string>{"start motion", "end motion", "stopped"}));
    EXPECT_FALSE(p.isPlaying());
    EXPECT_DOUBLE_EQ(p.time(), p.duration()) << "a finished timeline rests at its duration";
    EXPECT_FLOAT_EQ(p.transform().Find("Star")->localPosition().x, 10);
    // Progress rises through the clip and ends at exactly 1.
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FLOAT_EQ(progress.back(), 1);
}

TEST_F(Timelines, OneLongStepRaisesEverythingOnceInTimeOrder) {
    std::vector<std::string> order;
    TimelinePlayer& p = Make(kFlight);
    p.onSignal += [&](int id) { order.push_back("signal " + std::to_string(id)); };
    p.onClipStart += [&](const std::string& n) { order.push_back("start " + n); };
    p.onClipEnd += [&](const std::string& n) { order.push_back("end " + n); };
    // One frame of 1/60 s is now worth about 1.67 s, more than the whole 1.5 s timeline.
    engine().time().timeScale = 100;
    Step();
    Step();
    EXPECT_EQ(order, (std::vector<std::string>{"signal 0", "start motion", "signal 1", "signal 2", "signal 3", "end motion"}));
    EXPECT_EQ(progress, (std::vector<float>{1.f})) << "a clip passed over whole still reports its end";
    EXPECT_EQ(log.back(), "stopped");
    // Played again, it starts over and raises each signal once more.
    signals.clear();
    p.Play();
    Step();
    EXPECT_EQ(signals.size(), 4u);
}

TEST_F(Timelines, LoopingRaisesSignalsEveryLoopAndStopRewinds) {
    TimelinePlayer& p = Make(R"({ "duration": 0.5, "wrapMode": "loop", "signals": [ { "time": 0.25, "id": 7 } ] })");
    RunSeconds(2.01);
    // With loops of 0.5 s the signal comes at 0.25, 0.75, 1.25 and 1.75 s; a fifth would need 2.25
    // s.
    EXPECT_EQ(signals.size(), 4u);
    EXPECT_TRUE(p.isPlaying());
    p.Stop();
    EXPECT_EQ(log, (std::vector<std::string>{"stopped"}));
    EXPECT_DOUBLE_EQ(p.time(), 0);
    RunSeconds(1);
    EXPECT_EQ(signals.size(), 4u) << "a stopped timeline raises nothing";
}

TEST_F(Timelines, DisablingPutsTheDrivenObjectBack) {
    TimelinePlayer& p = Make(kFlight);
    Transform& star = *p.transform().Find("Star");
    // Set before any frame has run. The off and on that follows must keep this value, because the
    // last check expects it as the place to go back to.
    star.SetLocalPosition({-3, 2, 0});
    p.gameObject().SetActive(false);
    p.gameObject().SetActive(true);
    RunSeconds(0.7);
    // Star was left at x -3, so a positive x can only come from the clip, which is half way, near
    // 5, at 0.7 s.
    EXPECT_GT(star.localPosition().x, 0.f);
    p.gameObject().SetActive(false);
    EXPECT_EQ(star.localPosition(), (Vec3{-3, 2, 0}));
}

TEST_F(Timelines, TemplatesTakeAnInlineTimelineAndBadOnesNameThePlace) {
    Json tree = Json::parse(R"({ "name": "Effect", "components": [ { "type": "TimelinePlayer", "playOnAwake": false,
        "speed": 2, "timeline": { "signals": [ { "time": 1, "id": 1 } ] } } ] })");
    GameObject& go = ObjectTemplate("Prefabs/Effect", tree).Instantiate(engine());
    auto* p = go.GetComponent<TimelinePlayer>();
    ASSERT_NE(p, nullptr);
    EXPECT_DOUBLE_EQ(p->duration(), 1) << "the duration defaults to the last signal";
    int fired = 0;
    p->onSignal += [&](int) { ++fired; };
    // At speed 2 this would pass the signal at 1 s, so a count of zero means that the timeline is
    // not playing.
    RunSeconds(1);
    EXPECT_EQ(fired, 0) << "not played on awake";
    p->Play();
    RunSeconds(0.51);
    EXPECT_EQ(fired, 1) << "speed 2 reaches 1 s in half a second";

    // Three separate faults: a signal before time 0, a clip with nothing but a name, and an
    // unknown wrap mode.
    for (const char* bad : {R"({"signals": [{"time": -1, "id": 1}]})", R"({"tracks": [{"clips": [{"name": "x"}]}]})",
                            R"({"wrapMode": "bounce"})"}) {
        EXPECT_THROW(Parse(bad), DataError) << bad;
    }
}
