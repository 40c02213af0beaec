/*
 * Pins down how the engine drives its components: order of callbacks, activation through parents,
 * destruction, lookups, scene loads and transforms. The Lifecycle tests share the fixture's engine
 * and mostly move it on with Step, then compare a string journal or per-component counters with
 * what is expected. Creation and SetActive act at once, while Destroy and LoadScene wait for the
 * end of the frame, so many checks come in pairs, before and after a Step. The Transform tests
 * make their own headless host.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "support/EngineFixture.h"

using namespace tapfall::engine;
using tapfall::testing::EngineTest;

namespace {
// Writes every callback it gets into a shared journal.
struct Journal : Component {
    // While this is null, Note drops the call, so callbacks that fire inside AddComponent go
    // unrecorded.
    std::vector<std::string>* out = nullptr;
    std::string tag;
    void Note(const char* what) {
        if (out) out->push_back(tag + ":" + what);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Note("Quit"); }
};

// Fills in out and tag after AddComponent has returned. On an active object the first Awake and
// OnEnable are therefore missed; on an inactive one they are still to come and will be logged.
Journal& AddJournal(GameObject& go, std::vector<std::string>& out, std::string tag) {
    auto& j = go.AddComponent<Journal>();
    j.out = &out;
    j.tag = std::move(tag);
    return j;
}
}  // namespace

class Lifecycle : public EngineTest {
protected:
    std::vector<std::string> log;  // outlives the engine: the fixture's TearDown ends it first
};

TEST_F(Lifecycle, CallbacksComeInEngineOrder) {
    auto& go = engine().CreateGameObject("a");
    AddJournal(go, log, "a");
    // Awake and OnEnable ran at AddComponent, before the journal pointer was set.
    EXPECT_TRUE(log.empty());
    Step();
    // 1/60 s is less than one fixed step: no FixedUpdate in the first frame.
    EXPECT_EQ(log, (std::vector<std::string>{"a:Start", "a:Update", "a:LateUpdate"}));
    log.clear();
    // Two frames add up to about 0.033 s, which holds one fixed step of 0.02 s, so FixedUpdate now
    // shows up, ahead of Update.
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"a:FixedUpdate", "a:Update", "a:LateUpdate"}));
    log.clear();
    engine().Destroy(go);
    EXPECT_TRUE(log.empty()) << "destruction is deferred to the end of the frame";
    Step();
    // Only the tail is compared: whatever else the frame logs, the teardown calls come last,
    // disable before destroy.
    EXPECT_EQ(log.back(), "a:OnDestroy");
    EXPECT_EQ(log[log.size() - 2], "a:OnDisable");
}

TEST_F(Lifecycle, InactiveObjectWakesOnFirstActivation) {
    auto& parent = engine().CreateGameObject("parent");
    // The parent is switched off before the child exists, so the child is never active in the
    // hierarchy and AddComponent does not wake the journal. That leaves time to set out and tag
    // and catch the real Awake.
    parent.SetActive(false);
    auto& child = engine().CreateGameObject("child", &parent);
    auto& j = child.AddComponent<Journal>();
    j.out = &log;
    j.tag = "c";
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(child.activeInHierarchy());
    Step();
    EXPECT_TRUE(log.empty()) << "no Update while the parent is inactive";
    parent.SetActive(true);
    // Activation wakes the component inside SetActive, without a Step; Start still waits for the
    // next frame.
    EXPECT_EQ(log, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
    parent.SetActive(false);
    parent.SetActive(true);
    // Awake happens once per component, so the second round adds only OnDisable and OnEnable.
    EXPECT_EQ(log, (std::vector<std::string>{"c:Awake", "c:OnEnable", "c:OnDisable", "c:OnEnable"}));
    log.clear();
    Step();
    EXPECT_EQ(log.front(), "c:Start");
}

TEST_F(Lifecycle, DestroyingAParentDestroysChildrenAndNullsRefs) {
    auto& parent = engine().CreateGameObject("p");
    auto& child = engine().CreateGameObject("c", &parent);
    auto& j = AddJournal(child, log, "c");
    // A Ref turns null when its target is gone, so it can be tested after the Step, where the
    // plain references child and j would dangle.
    Ref<GameObject> childRef = &child;
    Ref<Journal> compRef = &j;
    size_t before = engine().ObjectCount();
    engine().Destroy(parent);
    EXPECT_TRUE(childRef) << "still alive until the frame ends";
    Step();
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(compRef);
    // Both objects leave the count although only the parent was passed to Destroy.
    EXPECT_EQ(engine().ObjectCount(), before - 2);
    EXPECT_EQ(log.back(), "c:OnDestroy");
}

TEST_F(Lifecycle, CreatingAndDestroyingDuringUpdateIsSafe) {
    struct Ticker : Component {
        int n = 0;
        void Update() override { ++n; }
    };
    struct Spawner : Component {
        int frames = 0;
        void Update() override {
            auto& e = GetEngine();
            // The spawner spares its own object and marks every other root while the update pass
            // is still running. The marked objects stay alive until the frame ends, so the pass
            // never meets a freed one.
            for (auto* g : e.Roots())
                if (g != &gameObject()) e.Destroy(*g);
            // Frame 1 makes spawn0, frame 2 marks spawn0 and makes spawn1, and so on; after frame
            // 20 only spawn19 is left beside the root.
            e.CreateGameObject("spawn" + std::to_string(frames++)).AddComponent<Ticker>();
        }
    };
    engine().CreateGameObject("root").AddComponent<Spawner>();
    Step(20);
    // Each frame destroys what the previous one made; what is left: the root and this frame's spawn.
    EXPECT_EQ(engine().Roots().size(), 2u);
}

TEST_F(Lifecycle, PerFrameCallbacksKeepComingToKindsThatHaveThem) {
    // The engine stops calling a kind's empty Update; a kind derived from it with its own keeps getting
    // it, whether made before or after the engine learnt that, active at once or later.
    struct Quiet : Component {};
    struct Loud : Quiet {
        int updates = 0, lates = 0, fixed = 0;
        void Update() override { ++updates; }
        void LateUpdate() override { ++lates; }
        void FixedUpdate() override { ++fixed; }
    };
    auto& quiet = engine().CreateGameObject("quiet");
    quiet.AddComponent<Quiet>();
    auto& early = engine().CreateGameObject("early").AddComponent<Loud>();
    // These frames let the engine find out that Quiet has an empty Update before the second Loud,
    // which derives from Quiet, is made.
    Step(3);
    auto& sleeper = engine().CreateGameObject("sleeper");
    sleeper.SetActive(false);
    // Added to an inactive object, so it sits out the next three frames and must join the passes
    // when it is switched on.
    auto& late = sleeper.AddComponent<Loud>();
    engine().CreateGameObject("quiet2").AddComponent<Quiet>();
    engine().Destroy(quiet);
    Step(3);
    sleeper.SetActive(true);
    Step(6);
    // 3 + 3 + 6 frames for the one active from the start; the sleeper gets only the last 6.
    EXPECT_EQ(early.updates, 12);
    EXPECT_EQ(early.lates, 12);
    EXPECT_EQ(early.fixed, 10) << "twelve frames of 1/60 s hold ten fixed steps of 0.02 s";
    EXPECT_EQ(late.updates, 6);
    EXPECT_EQ(late.lates, 6);
}

TEST_F(Lifecycle, SwitchingOthersOnAndOffDuringAPassKeepsCreationOrder) {
    // Four journals a..d; in one frame b's Update wakes a (before it) and d (after it) and puts c to
    // sleep: d still gets this frame's Update, a only from the next, c not at all.
    struct Switcher : Component {
        GameObject* wake[2] = {};
        GameObject* sleep = nullptr;
        bool armed = false;
        void Update() override {
            if (!armed) return;
            // Disarmed before switching, so the change happens in one frame only and the following
            // Step shows the settled order.
            armed = false;
            for (auto* g : wake) g->SetActive(true);
            sleep->SetActive(false);
        }
    };
    GameObject* g[4];
    Switcher* made = nullptr;
    for (int i = 0; i < 4; ++i) {
        g[i] = &engine().CreateGameObject(std::string(1, char('a' + i)));
        AddJournal(*g[i], log, std::string(1, char('a' + i)));
        // Placed on b, between a and c in creation order: when it fires, the pass has gone by a
        // but has not yet reached c and d.
        if (i == 1) made = &g[i]->AddComponent<Switcher>();
    }
    Switcher& switcher = *made;
    switcher.wake[0] = g[0];
    switcher.wake[1] = g[3];
    switcher.sleep = g[2];
    Step();  // everyone has started
    g[0]->SetActive(false);
    g[3]->SetActive(false);
    // Arming comes after a and d are switched off, and the clear below drops the lines that
    // switching them off wrote.
    switcher.armed = true;
    log.clear();
    Step();
    std::vector<std::string> updates;
    for (auto& line : log)
        if (line.ends_with(":Update")) updates.push_back(line);
    EXPECT_EQ(updates, (std::vector<std::string>{"b:Update", "d:Update"}));
    log.clear();
    Step();
    updates.clear();
    for (auto& line : log)
        if (line.ends_with(":Update")) updates.push_back(line);
    // The woken a is back in its old place ahead of b: the order follows creation, not the time of
    // activation.
    EXPECT_EQ(updates, (std::vector<std::string>{"a:Update", "b:Update", "d:Update"}));
}

TEST_F(Lifecycle, ExceptionInUpdateIsLoggedAndOthersRun) {
    struct Thrower : Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    struct Counter : Component {
        int n = 0;
        void Update() override { ++n; }
    };
    // The throwing object is made first, so in each frame its exception comes before the counter's
    // turn. If it ended the pass, n would stay at 0.
    engine().CreateGameObject("bad").AddComponent<Thrower>();
    auto& c = engine().CreateGameObject("good").AddComponent<Counter>();
    Step(3);
    EXPECT_EQ(c.n, 3);
    EXPECT_TRUE(engine().log().Contains("boom"));
    // The log entry also carries the name of the object whose component threw, in quotes.
    EXPECT_TRUE(engine().log().Contains("'bad'"));
}

TEST_F(Lifecycle, ApplicationPauseAndQuitReachActiveComponents) {
    AddJournal(engine().CreateGameObject("a"), log, "a");
    auto& off = engine().CreateGameObject("off");
    AddJournal(off, log, "off");
    off.SetActive(false);
    // Drops the OnDisable line that SetActive just wrote; from here on the inactive object must
    // add nothing.
    log.clear();
    engine().ApplicationPause(true);
    engine().ApplicationPause(false);
    engine().ApplicationQuit();
    engine().ApplicationQuit();  // delivered once
    EXPECT_EQ(log, (std::vector<std::string>{"a:Pause", "a:Resume", "a:Quit"}));
}

TEST_F(Lifecycle, FindByNameTagAndKind) {
    auto& a = engine().CreateGameObject("Board");
    auto& b = engine().CreateGameObject("Cell", &a);
    b.SetTag("AnimatedTarget");
    auto& hidden = engine().CreateGameObject("Hidden");
    hidden.SetTag("AnimatedTarget");
    hidden.SetActive(false);
    struct Marker : Component {};
    b.AddComponent<Marker>();
    // A bare name is found below the root level too, while a name with a slash is followed from
    // parent to child.
    EXPECT_EQ(engine().Find("Cell"), &b);
    EXPECT_EQ(engine().Find("Board/Cell"), &b);
    EXPECT_EQ(engine().Find("Hidden"), nullptr) << "inactive objects are not found";
    EXPECT_EQ(engine().FindGameObjectsWithTag("AnimatedTarget").size(), 1u);
    EXPECT_NE(engine().FindObjectOfType<Marker>(), nullptr);

    // Several matches: the first in hierarchy order, whatever order they were tagged in.
    auto& late = engine().CreateGameObject("Late");
    late.SetTag("Flying");
    // Early is made and tagged after Late, but it hangs under Board, the first root, so it comes
    // first in the hierarchy.
    auto& early = engine().CreateGameObject("Early", &a);
    early.SetTag("Flying");
    EXPECT_EQ(engine().FindWithTag("Flying"), &early);
    EXPECT_TRUE(engine().AnyWithTag("Flying"));
    EXPECT_EQ(engine().FindGameObjectsWithTag("Flying"), (std::vector<GameObject*>{&early, &late}));
    // Re-tagged, under a parent on its way out, destroyed: no longer found.
    late.SetTag("Untagged");
    EXPECT_EQ(engine().FindGameObjectsWithTag("Flying"), (std::vector<GameObject*>{&early}));
    // Early is a child of Board. Lookups by tag must miss it from this call on, although it is
    // only removed when the frame ends.
    engine().Destroy(a);
    EXPECT_EQ(engine().FindWithTag("Flying"), nullptr);
    EXPECT_FALSE(engine().AnyWithTag("Flying"));
    EXPECT_EQ(engine().FindWithTag("AnimatedTarget"), nullptr);
    // Finishes the frame so the doomed objects are really gone, then checks that a new object can
    // take up the same tag.
    engine().Frame(0.016);
    auto& again = engine().CreateGameObject("Again");
    again.SetTag("AnimatedTarget");
    EXPECT_EQ(engine().FindWithTag("AnimatedTarget"), &again);
}

TEST_F(Lifecycle, FindObjectsOfTypeKeepsCreationOrderAcrossKinds) {
    struct Base : Component {};
    struct Left : Base {};
    struct Right : Base {};
    auto& root = engine().CreateGameObject("root");
    std::vector<Base*> made;
    for (int i = 0; i < 6; ++i) {
        auto& g = engine().CreateGameObject("g" + std::to_string(i), &root);
        // i = 0 and 3 give a Right, the others a Left, so the kinds are interleaved and a result
        // grouped by kind would fail. The cast gives both arms of the conditional the type Base*.
        made.push_back(i % 3 == 0 ? static_cast<Base*>(&g.AddComponent<Right>()) : &g.AddComponent<Left>());
    }
    EXPECT_EQ(engine().FindObjectsOfType<Base>(), made);
    EXPECT_EQ(engine().FindObjectOfType<Base>(), made[0]);
    EXPECT_EQ(engine().FindObjectsOfType<Right>(), (std::vector<Right*>{static_cast<Right*>(made[0]), static_cast<Right*>(made[3])}));

    made[0]->gameObject().SetActive(false);
    // This destroys the component alone; its object g1 stays.
    engine().Destroy(*made[1]);
    EXPECT_EQ(engine().FindObjectOfType<Base>(), made[2]) << "inactive and destroyed ones are skipped";
    // With true, inactive ones count as well: made[0] is back in, made[1] is on its way out, which
    // leaves 5 of 6.
    EXPECT_EQ(engine().FindObjectsOfType<Base>(true).size(), 5u);
    engine().Frame(0.016);
    auto& late = engine().CreateGameObject("late").AddComponent<Left>();
    auto all = engine().FindObjectsOfType<Base>();
    EXPECT_EQ(all, (std::vector<Base*>{made[2], made[3], made[4], made[5], &late}));
}

TEST_F(Lifecycle, GetComponentFindsBaseAndInterfaceTypesAndSkipsTheRest) {
    // The answer to "is this kind a T" is kept per kind: asking again, from other objects of the
    // kind and of other kinds, must give the same answers, with the right address for an interface.
    struct Listener {
        virtual ~Listener() = default;
        int heard = 0;
    };
    struct Base : Component {};
    // Listener is a second base that is no Component, so its part of the object lies at another
    // address than the Base part. A kept answer must still lead to the adjusted pointer.
    struct Both : Base, Listener {};
    struct Plain : Component {};
    // The second round puts the same questions to new objects of the same kinds, when answers from
    // the first round are already kept.
    for (int round = 0; round < 2; ++round) {
        auto& g = engine().CreateGameObject("g" + std::to_string(round));
        auto& plain = g.AddComponent<Plain>();
        auto& both = g.AddComponent<Both>();
        for (int again = 0; again < 2; ++again) {
            EXPECT_EQ(g.GetComponent<Base>(), &both);
            EXPECT_EQ(g.GetComponent<Listener>(), static_cast<Listener*>(&both));
            EXPECT_EQ(g.GetComponent<Plain>(), &plain);
            EXPECT_EQ(g.GetComponents<Component>().size(), 2u);
            // Asking through a component searches its whole object: Plain is no Listener, but its
            // neighbour is.
            EXPECT_EQ(plain.GetComponent<Listener>(), static_cast<Listener*>(&both));
        }
        auto& lone = engine().CreateGameObject("lone" + std::to_string(round)).AddComponent<Plain>();
        // The same kind asked on an object without that neighbour must give null, so what is kept
        // can only concern the kind, not the object where it was found.
        EXPECT_EQ(lone.GetComponent<Listener>(), nullptr);
        EXPECT_EQ(lone.GetComponent<Base>(), nullptr);
        engine().Destroy(both);
        EXPECT_EQ(g.GetComponent<Listener>(), nullptr) << "a component on its way out is not found";
    }
}

TEST_F(Lifecycle, ProcessWideInstanceFirstOneWins) {
    struct Manager : Component {
        void Awake() override {
            // The claim fails when another component of this kind holds the place already; the
            // latecomer then destroys its whole object from within its own Awake.
            if (!GetEngine().ClaimInstance(*this)) GetEngine().Destroy(gameObject());
        }
    };
    auto& first = engine().CreateGameObject("first").AddComponent<Manager>();
    auto& second = engine().CreateGameObject("second");
    second.AddComponent<Manager>();
    Ref<GameObject> secondRef = &second;
    // Carries out the destruction that the second manager asked for while it was being added.
    Step();
    EXPECT_EQ(engine().GetInstance<Manager>(), &first);
    EXPECT_FALSE(secondRef);
    engine().Destroy(first.gameObject());
    Step();
    // The place is emptied when its holder dies, so no dangling pointer is handed out.
    EXPECT_EQ(engine().GetInstance<Manager>(), nullptr);
}

TEST_F(Lifecycle, SceneLoadKeepsPersistentObjects) {
    int built = 0;
    engine().RegisterScene("one", [&](Engine& e) {
        ++built;
        e.CreateGameObject("sceneObject");
    });
    // Runs the builder at once, so sceneObject can be looked up without a Step and built is 1.
    engine().LoadSceneNow("one");
    auto& keeper = engine().CreateGameObject("keeper");
    engine().DontDestroyOnLoad(keeper);
    Ref<GameObject> sceneObj = engine().Find("sceneObject");
    // Loading the active scene again is a full reload: the old sceneObject dies and the builder
    // runs a second time, hence built == 2.
    engine().LoadScene("one");
    EXPECT_TRUE(sceneObj) << "the load waits for the end of the frame";
    Step();
    EXPECT_FALSE(sceneObj);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(engine().ActiveSceneName(), "one");
    EXPECT_NE(engine().Find("keeper"), nullptr);
    // An unknown name is reported in the log during the call itself, not thrown and not put off to
    // the end of the frame.
    engine().LoadScene("missing");
    EXPECT_TRUE(engine().log().Contains("Scene 'missing'"));
}

TEST(Transform, WorldAndLocalFollowTheParent) {
    tapfall::engine::HeadlessHost host({.openPreferences = false});
    Engine& e = host.engine();
    auto& parent = e.CreateGameObject("p");
    parent.transform().SetLocalPosition({10, 0, 0});
    parent.transform().SetLocalRotation(90);
    parent.transform().SetLocalScale(2);
    auto& child = e.CreateGameObject("c", &parent);
    child.transform().SetLocalPosition({1, 0, 0});
    // Scale, then rotation, then offset: (1, 0) doubles to (2, 0), turns by 90 degrees to (0, 2)
    // and moves by 10 to (10, 2).
    Vec3 w = child.transform().position();
    EXPECT_NEAR(w.x, 10, 1e-5);
    EXPECT_NEAR(w.y, 2, 1e-5);
    // The same steps undone: the world origin less the offset is (-10, 0), turned back by 90
    // degrees (0, 10), halved (0, 5).
    child.transform().SetPosition({0, 0, 0});
    EXPECT_NEAR(child.transform().localPosition().x, 0, 1e-5);
    EXPECT_NEAR(child.transform().localPosition().y, 5, 1e-5);
    // Reparenting to the root keeps the world position.
    child.transform().SetParent(nullptr);
    EXPECT_NEAR(child.transform().position().x, 0, 1e-5);
    // As a root the child has to carry the 2 it used to get from its parent, or it would shrink
    // when detached.
    EXPECT_NEAR(child.transform().lossyScale().x, 2, 1e-5);
    // A cycle is refused.
    parent.transform().SetParent(&child.transform());
    // The parent now hangs below the child, so this call would close a loop; it is ignored and the
    // child stays a root.
    child.transform().SetParent(&parent.transform());
    EXPECT_EQ(child.transform().parent(), nullptr);
}

TEST(Transform, AWorldPositionReadOnceFollowsEveryLaterMoveAbove) {
    // World maps are kept between reads: whatever moves above an object, its next read sees it.
    tapfall::engine::HeadlessHost host({.openPreferences = false});
    Engine& e = host.engine();
    auto& top = e.CreateGameObject("top");
    auto& mid = e.CreateGameObject("mid", &top);
    auto& leaf = e.CreateGameObject("leaf", &mid);
    leaf.transform().SetLocalPosition({1, 0, 0});
    // Each check also reads the position, so a world map is already kept when the next move comes
    // and must be dropped by it.
    auto at = [&](float x, float y) {
        const Vec3 w = leaf.transform().position();
        EXPECT_NEAR(w.x, x, 1e-5);
        EXPECT_NEAR(w.y, y, 1e-5);
    };
    at(1, 0);
    top.transform().SetLocalPosition({10, 0, 0});
    at(11, 0);
    // The leaf's local x of 1 grows to 3 under mid, so its world x is 10 + 3.
    mid.transform().SetLocalScale(3);
    at(13, 0);
    // The turn swings the 3 from the x axis to the y axis around top, giving (10, 3).
    top.transform().SetRotation(90);
    at(10, 3);
    auto& other = e.CreateGameObject("other");
    other.transform().SetPosition({0, -5, 0});
    // With false, mid keeps its local values instead of its world place: top's turn and offset are
    // left behind, the scale of 3 stays, and the leaf lands at (0 + 3, -5).
    mid.transform().SetParent(&other.transform(), false);
    at(3, -5);
    // Takes mid and leaf along at once, with no frame in between.
    e.DestroyImmediate(other);
    EXPECT_EQ(e.Find("leaf"), nullptr);
}
