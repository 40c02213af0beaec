/*
 * Checks the animator's state machine and its clips: transitions by trigger, bool and clip end,
 * driven child properties, clip events, culling, resting in an idle loop, and what disabling or
 * destroying does. Most tests share the kPop controller, which Make puts on an object with a child
 * to animate. Time moves only through Step and RunSeconds, and a test then looks at the state
 * name, the clock, the child's scale and the recorded events. The last tests read controllers from
 * resources, templates and faulty texts.
 */
#include <gtest/gtest.h>

#include "engine/AnimationEventReceiver.h"
#include "engine/Animator.h"
#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/ObjectTemplate.h"
#include "engine/Resources.h"
#include "engine/SpriteRenderer.h"
#include "support/EngineFixture.h"

using namespace tapfall::engine;
using tapfall::testing::EngineTest;

namespace {

AnimatorControllerRef Controller(const std::string& text) {
    auto c = std::make_shared<AnimatorController>();
    // Reading throws a DataError on a bad text, and it leaves this function unhandled so that
    // tests can look at it.
    JsonReader(Json::parse(text), "test controller").Read(*c);
    return c;
}

// idle -> pop on "pop", pop -> idle at its end; pop scales the child "Body" and raises two events.
const char* kPop = R"({
  "parameters": [ { "name": "pop", "type": "trigger" }, { "name": "open", "type": "bool" } ],
  "states": [
    { "name": "idle", "clip": { "length": 1, "loop": true } },
    { "name": "pop", "clip": {
        "length": 0.5,
        "tracks": [ { "path": "Body", "property": "scale", "interpolation": "linear", "keys": [ [0, 1], [0.5, 2] ] } ],
        "events": [ { "time": 0.1, "name": "Hit", "int": 3 }, { "time": "end", "name": "Done" } ] } },
    { "name": "spin", "clip": { "length": 0.1, "loop": true, "events": [ { "time": 0.05, "name": "Tick" } ] } },
    { "name": "opened", "clip": { "length": 0.2, "loop": true } }
  ],
  "transitions": [
    { "from": "idle", "to": "pop", "conditions": [ { "trigger": "pop" } ] },
    { "from": "pop", "to": "idle", "exitTime": 1 },
    { "from": "Any", "to": "opened", "conditions": [ { "bool": "open", "equals": true } ], "canTransitionToSelf": false }
  ]
})";

// Sits on the animator's own object and records what reaches it through the interface. It is
// separate from the OnAnimationEvent handlers, so the tests can see that both ways deliver.
struct Receiver : Component, AnimationEventReceiver {
    std::vector<std::string> names;
    void OnAnimationEvent(const AnimationClip::EventKey& e) override { names.push_back(e.name); }
};

}  // namespace

// Collects the events and state ends of all animators a test makes into the same two lists. A test
// that plays more than once has to clear them in between.
class Animators : public EngineTest {
protected:
    // An object "Effect" with a child "Body", an event receiver and an animator playing kPop.
    Animator& Make(const std::string& name = "Effect") {
        GameObject& root = engine().CreateGameObject(name);
        // The name must match the path of the scale track in kPop, which finds its target by it.
        engine().CreateGameObject("Body", &root);
        // Points to the receiver of the latest Make; an earlier one is no longer reachable from
        // here.
        receiver = &root.AddComponent<Receiver>();
        Animator& a = root.AddComponent<Animator>();
        a.controller = Controller(kPop);
        // Writes an event as name and number: "Hit" carries int 3 and becomes "Hit:3", while
        // "Done" has none and becomes "Done:0".
        a.OnAnimationEvent += [this](const AnimationClip::EventKey& e) { events.push_back(e.name + ":" + std::to_string(e.intParameter)); };
        a.OnStateEnd += [this](const std::string& s) { ends.push_back(s); };
        return a;
    }
    static Transform& Body(Animator& a) { return *a.transform().Find("Body"); }
    Receiver* receiver = nullptr;
    std::vector<std::string> events, ends;
};

TEST_F(Animators, TriggerMovesToTheTargetStateAndBackAtTheClipEnd) {
    Animator& a = Make();
    // The first step enters the first state of the controller, here "idle".
    Step();
    EXPECT_EQ(a.CurrentStateName(), "idle");
    a.SetTrigger("pop");
    Step();
    EXPECT_EQ(a.CurrentStateName(), "pop");
    RunSeconds(0.25);
    // The scale runs from 1 to 2 in 0.5 s, so at clip time 0.25 it is 1 + 0.25 / 0.5 = 1.5.
    // Reading ClipTime avoids counting frames by hand.
    EXPECT_NEAR(Body(a).localScale().x, 1 + a.ClipTime() / 0.5f, 1e-4f) << "the child path is driven";
    // This brings the total to about 0.75 s, well past the 0.5 s clip, so the exit time of 1 has
    // sent it back to "idle".
    RunSeconds(0.5);
    EXPECT_EQ(a.CurrentStateName(), "idle");
    // "idle" has no tracks and writes nothing over the last scale of "pop".
    EXPECT_FLOAT_EQ(Body(a).localScale().x, 2) << "the last pose holds after the state is left";
    EXPECT_EQ(ends, (std::vector<std::string>{"pop"}));
    RunSeconds(0.5);
    EXPECT_EQ(a.CurrentStateName(), "idle") << "the trigger was used up by the transition";
    // A bool condition from Any that still holds does not re-enter the state.
    a.SetBool("open", true);
    Step();
    EXPECT_EQ(a.CurrentStateName(), "opened");
    // Entering "opened" again on each frame would set its time back to the start, so a growing
    // time shows that the state was kept.
    float t = a.NormalizedTime();
    Step();
    EXPECT_GT(a.NormalizedTime(), t);
}

TEST_F(Animators, CullingTakesEffectOnlyWhereNothingIsDrawn) {
    // The same play in an engine that draws and in one that does not. Culling the pose leaves the
    // states, events and ends as they were and only the child's scale alone; culling completely stands
    // the animator still.
    struct Case {
        bool presents;
        AnimatorCullingMode mode;
        bool plays;
        float scaleAfterPop;
    };
    // The first case asks for complete culling in an engine that draws, where it must change
    // nothing. The other three go through the modes in an engine that does not draw.
    for (const Case& c : {Case{true, AnimatorCullingMode::CullCompletely, true, 2},
                          Case{false, AnimatorCullingMode::AlwaysAnimate, true, 2},
                          Case{false, AnimatorCullingMode::CullUpdateTransforms, true, 1},
                          Case{false, AnimatorCullingMode::CullCompletely, false, 1}}) {
        SCOPED_TRACE(::testing::Message() << "presents " << c.presents << " mode " << int(c.mode));
        HeadlessOptions o;
        o.presents = c.presents;
        // Each case needs a new engine, since drawing is one of its start options.
        Reset(std::move(o));
        events.clear();
        ends.clear();
        Animator& a = Make();
        a.cullingMode = c.mode;
        Step();
        // The trigger is set even where the animator stands still, to show that it then has no
        // effect at all.
        a.SetTrigger("pop");
        RunSeconds(0.25);
        EXPECT_EQ(a.CurrentStateName(), c.plays ? "pop" : "idle");
        RunSeconds(0.5);
        EXPECT_EQ(a.CurrentStateName(), "idle");
        EXPECT_EQ(events, c.plays ? (std::vector<std::string>{"Hit:3", "Done:0"}) : std::vector<std::string>{});
        EXPECT_EQ(ends, c.plays ? (std::vector<std::string>{"pop"}) : std::vector<std::string>{});
        // After "pop" the scale stays at its last value of 2. A 1 means the track never wrote to
        // the child.
        EXPECT_FLOAT_EQ(Body(a).localScale().x, c.scaleAfterPop);
    }
}

TEST_F(Animators, AnIdleLoopKeepsItsClockWhileRestingAndWakesOnAParameter) {
    // "idle" has no tracks, no events and only a trigger leaving it: the animator rests there.
    Animator& a = Make();
    Step();
    RunSeconds(2.5);
    // The clip is 1 s long, so normalized time equals seconds: 2.5 from the run plus one frame of
    // 1/60 from the first step. ClipTime drops the two full loops.
    EXPECT_NEAR(a.NormalizedTime(), 2.5 + 1 / 60.0, 1e-4) << "loops counted while resting";
    EXPECT_NEAR(a.ClipTime(), 0.5 + 1 / 60.0, 1e-4);
    // The clock was just read and is up to date, so the new speed applies to the next second
    // alone: 2.5 + 1 * 2 = 4.5.
    a.speed = 2;
    RunSeconds(1);
    EXPECT_NEAR(a.NormalizedTime(), 4.5 + 1 / 60.0, 1e-4) << "reading settled the clock before the change";
    // A trigger set while resting is taken in that same frame, as from a running state.
    a.SetTrigger("pop");
    Step();
    EXPECT_EQ(a.CurrentStateName(), "pop");
    // One frame at speed 2 moves the clip by 2/60, which shows that the new state already runs in
    // the frame that took the trigger.
    EXPECT_NEAR(a.ClipTime(), 2 / 60.0, 1e-4);
    // Play while resting enters at once; disabling a resting animator leaves it cleanly.
    RunSeconds(1);
    ASSERT_EQ(a.CurrentStateName(), "idle");
    a.Play("pop", 0.5f);
    // No step lies in between: Play must have switched the state and set its start point before
    // returning.
    EXPECT_NEAR(a.NormalizedTime(), 0.5, 1e-6);
    RunSeconds(1);
    a.gameObject().SetActive(false);
    a.gameObject().SetActive(true);
    EXPECT_EQ(a.CurrentStateName(), "idle");
    // Enabling enters the first state at once and starts its clock from zero, again without a
    // step.
    EXPECT_NEAR(a.NormalizedTime(), 0, 1e-6);
}

TEST_F(Animators, ClipEventsFireOncePerPlayAlsoAtTimeScaleHundred) {
    for (double scale : {1.0, 100.0}) {
        events.clear();
        ends.clear();
        Animator& a = Make("Effect x" + std::to_string(int(scale)));
        // At scale 100 one frame covers 100/60, about 1.67 s. The whole 0.5 s clip then falls
        // inside a single frame, and both events and the end must still come once and in order.
        engine().time().timeScale = scale;
        Step();
        a.Play("pop");
        RunSeconds(scale == 1 ? 2.0 : 0.1);
        EXPECT_EQ(events, (std::vector<std::string>{"Hit:3", "Done:0"})) << "time scale " << scale;
        EXPECT_EQ(receiver->names, (std::vector<std::string>{"Hit", "Done"})) << "time scale " << scale;
        EXPECT_EQ(ends, (std::vector<std::string>{"pop"})) << "time scale " << scale;
        EXPECT_EQ(a.CurrentStateName(), "idle");
        // Switched off, this animator can add nothing more to the shared lists while the next one
        // plays.
        a.gameObject().SetActive(false);
    }
    // A looping clip raises its event once per loop: 10 s of play is 100 loops of 0.1 s.
    events.clear();
    Animator& a = Make("Spinner");
    Step();
    // The time scale is still 100 from the loop above, so 0.1 s of running gives the 10 s of play.
    // "spin" has no transition out of it that is met here, and the margin of 1 allows for a tick
    // at either end.
    a.Play("spin");
    RunSeconds(0.1);
    EXPECT_NEAR(double(events.size()), 100, 1);
}

TEST_F(Animators, HasParameterAndUnknownNamesAreIgnoredWithOneWarning) {
    Animator& a = Make();
    EXPECT_TRUE(a.HasParameter("pop"));
    EXPECT_TRUE(a.HasParameter("open"));
    EXPECT_FALSE(a.HasParameter("show"));
    a.SetTrigger("show");
    a.SetTrigger("show");
    // The name exists but has the wrong type, and that is handled like a name that does not exist.
    a.SetTrigger("open");  // a bool, not a trigger
    // The trigger was set twice, yet the log holds one line: the warning is given once per name,
    // not per call.
    EXPECT_EQ(engine().log().Count("no parameter 'show'"), 1);
    EXPECT_EQ(engine().log().Count("no parameter 'open'"), 1);
    Step();
    EXPECT_EQ(a.CurrentStateName(), "idle");
    // An animator without a controller has to put up with the same calls, and its state name stays
    // empty.
    Animator& bare = engine().CreateGameObject("bare").AddComponent<Animator>();
    EXPECT_FALSE(bare.HasParameter("pop"));
    bare.SetTrigger("pop");
    Step();
    EXPECT_EQ(bare.CurrentStateName(), "");
}

TEST_F(Animators, DisablingPutsTouchedPropertiesBackAndEnablingStartsOver) {
    Animator& a = Make();
    // Values other than 1 show that disabling brings back what was there before the clip, not a
    // default scale. They have to be set before the animator first drives the child.
    Body(a).SetLocalScale(Vec3{0.5f, 0.7f, 1});
    a.SetTrigger("pop");
    RunSeconds(0.25);
    ASSERT_EQ(a.CurrentStateName(), "pop");
    EXPECT_GT(Body(a).localScale().x, 1.f);
    a.gameObject().SetActive(false);
    // Checked without a step, so the old scale must be back as soon as SetActive returns.
    EXPECT_EQ(Body(a).localScale(), (Vec3{0.5f, 0.7f, 1}));
    a.gameObject().SetActive(true);
    EXPECT_EQ(a.CurrentStateName(), "idle");
    Step();
    EXPECT_EQ(a.CurrentStateName(), "idle") << "the trigger set before the disable is gone";
}

TEST_F(Animators, HandlersMaySwitchStateOrDestroyTheObjectMidStep) {
    Animator& a = Make();
    // This handler joins the recording one from Make. It leaves "pop" at 0.1 s, so "Done" at the
    // end of that clip must not be raised any more.
    a.OnAnimationEvent += [&](const AnimationClip::EventKey& e) {
        if (e.name == "Hit") a.Play("opened");
    };
    a.Play("pop");
    RunSeconds(1);
    EXPECT_EQ(events, (std::vector<std::string>{"Hit:3"})) << "the end of a clip that was left never comes";
    EXPECT_EQ(a.CurrentStateName(), "opened");

    Animator& b = Make("Doomed");
    // A Ref turns empty when its object is destroyed, so it can be tested afterwards where a plain
    // pointer or the reference b could not.
    Ref<GameObject> doomed(&b.gameObject());
    // The animator's own object is destroyed from inside its event, while the animator is still
    // working through the step.
    b.OnAnimationEvent += [&](const AnimationClip::EventKey&) { engine().Destroy(b.gameObject()); };
    b.Play("pop");
    // One frame now covers the whole clip, so the event at 0.1 s and the end of the clip fall into
    // the same step in which the object goes.
    engine().time().timeScale = 100;
    Step();
    EXPECT_FALSE(doomed);
}

TEST_F(Animators, ItemFallStretchesWhileFallingAndSquashesOnLanding) {
    GameObject& item = engine().CreateGameObject("Item");
    item.AddComponent<SpriteRenderer>();
    Animator& a = item.AddComponent<Animator>();
    a.controller = engine().resources().Load<AnimatorController>("Animations/ItemFall");
    // A trigger with an unknown name is ignored with just a warning, so a renamed parameter would
    // otherwise show up only later as a confusing wrong state.
    ASSERT_TRUE(a.HasParameter("fall"));
    ASSERT_TRUE(a.HasParameter("bounce"));
    a.SetTrigger("fall");
    RunSeconds(0.3);
    EXPECT_EQ(a.CurrentStateName(), "falling");
    EXPECT_LT(item.transform().localScale().x, 1.f);
    EXPECT_GT(item.transform().localScale().y, 1.f);
    a.SetTrigger("fall");  // a new destination mid-flight keeps the stretch
    Step();
    EXPECT_EQ(a.CurrentStateName(), "falling");
    a.SetTrigger("bounce");
    // The squash is over within a few frames, so the largest width is kept across half a second
    // instead of being read at one chosen moment.
    float widest = 0;
    for (int i = 0; i < 30; ++i) {
        Step();
        widest = std::max(widest, item.transform().localScale().x);
    }
    EXPECT_GT(widest, 1.1f) << "it squashes on landing";
    EXPECT_EQ(a.CurrentStateName(), "idle");
    EXPECT_NEAR(item.transform().localScale().x, 1, 1e-5f);
    EXPECT_NEAR(item.transform().localScale().y, 1, 1e-5f);
    RunSeconds(0.5);
    // The second "fall" came while the item was already falling. Were it still waiting, it would
    // start another fall from "idle" here.
    EXPECT_EQ(a.CurrentStateName(), "idle") << "no trigger is left over";
}

TEST_F(Animators, TemplatesNameAControllerByPathOrInline) {
    // Covers both ways in one tree: the root names a controller resource by path, and its child
    // carries a whole controller in place.
    Json tree = Json::parse(R"({ "name": "Popup", "components": [
        { "type": "Animator", "controller": "Animations/ItemFall", "speed": 2, "updateMode": "UnscaledTime" } ],
      "children": [ { "name": "Inline", "components": [ { "type": "Animator", "controller": {
        "states": [ { "name": "only" } ] } } ] } ] })");
    GameObject& go = ObjectTemplate("Prefabs/Test", tree).Instantiate(engine());
    Animator* a = go.GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->HasParameter("bounce"));
    EXPECT_FLOAT_EQ(a->speed, 2);
    EXPECT_EQ(a->updateMode, AnimationUpdateMode::UnscaledTime);
    Step();
    // Reaching the state "only" proves that the inline controller belongs to the child and was not
    // mixed up with the root's.
    EXPECT_EQ(go.transform().Find("Inline")->gameObject().GetComponent<Animator>()->CurrentStateName(), "only");

    Json bad = Json::parse(R"({ "name": "Bad", "components": [ { "type": "Animator", "controller": "Animations/Nope" } ] })");
    try {
        ObjectTemplate("Prefabs/Bad", bad).Instantiate(engine());
        ADD_FAILURE() << "a missing controller was accepted";
    } catch (const DataError& e) {
        // The error has to name the field, not just the missing resource, so that the template can
        // be corrected from the message.
        EXPECT_NE(std::string(e.what()).find("controller"), std::string::npos) << e.what();
    }
}

TEST_F(Animators, ControllerErrorsNameThePlace) {
    struct Case {
        const char* json;
        const char* expect;
    };
    const Case cases[] = {
        {R"({"states": []})", "at least one state"},
        {R"({"states": [{"name": "a"}], "transitions": [{"from": "a", "to": "b", "exitTime": 1}]})", "transitions[0].to"},
        {R"({"states": [{"name": "a"}], "transitions": [{"from": "Any", "to": "a", "conditions": [{"trigger": "go"}]}]})",
         "no parameter named 'go'"},
        {R"({"parameters": [{"name": "go", "type": "bool"}], "states": [{"name": "a"}],
             "transitions": [{"from": "Any", "to": "a", "conditions": [{"trigger": "go"}]}]})", "is not a trigger"},
        {R"({"states": [{"name": "a"}], "transitions": [{"from": "a", "to": "a"}]})", "conditions or an exit time"},
        {R"({"states": [{"name": "a", "clip": {"tracks": [{"property": "size", "keys": [[0, 1]]}]}}]})", "unknown property"},
        {R"({"states": [{"name": "a", "clip": {"tracks": [{"property": "position", "keys": [[0, [1, 2]], [1, 3]]}]}}]})",
         "keys[1]"},
    };
    // Each text breaks one rule: there must be a state, a transition must lead to a known one and
    // have a condition or an exit time, a trigger condition needs a declared parameter of that
    // type, and a track needs a known property and the same number of values in every key. The
    // last case gives two numbers and then one, so its second key is the wrong one.
    for (auto& c : cases) {
        try {
            Controller(c.json);
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
        }
    }
}
