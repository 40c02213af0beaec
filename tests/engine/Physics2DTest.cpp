/*
 * Steps the 2D physics system by hand and compares the trigger callbacks it sends with exact
 * expected lists. Boxes made by the fixture carry a recorder that appends to one shared list, so a
 * contact shows up once for each side that hears it, in the order of delivery. Tests move, disable
 * or destroy boxes between steps and clear the list to look at one phase alone. The last test
 * leaves colliders aside and checks how a spinning body slows down.
 */
#include <gtest/gtest.h>

#include "engine/BoxCollider2D.h"
#include "engine/Engine.h"
#include "engine/Physics2D.h"
#include "engine/Rigidbody2D.h"
#include "support/EngineFixture.h"

using namespace tapfall::engine;
using tapfall::testing::EngineTest;

namespace {

// Writes every trigger callback it gets as "<kind> <self> <other>".
struct Recorder : Component {
    // Points to the fixture's list and is not owned. It must be set before the first callback,
    // since Note uses it without a check.
    std::vector<std::string>* out = nullptr;
    void Note(const char* kind, Collider2D& other) { out->push_back(std::string(kind) + " " + gameObject().name + " " + other.gameObject().name); }
    void OnTriggerEnter2D(Collider2D& o) override { Note("enter", o); }
    void OnTriggerStay2D(Collider2D& o) override { Note("stay", o); }
    void OnTriggerExit2D(Collider2D& o) override { Note("exit", o); }
};

}  // namespace

class Physics : public EngineTest {
protected:
    // Size and trigger flag are set after the component is added but before any fixed step, so the
    // first step already sees the final box.
    BoxCollider2D& Box(const std::string& name, Vec2 at, bool trigger, Vec2 size = {1, 1}) {
        GameObject& go = engine().CreateGameObject(name);
        go.transform().SetPosition(Vec3(at));
        auto& box = go.AddComponent<BoxCollider2D>();
        box.size = size;
        box.isTrigger = trigger;
        go.AddComponent<Recorder>().out = &calls;
        return box;
    }
    // The calls of one kind, in order.
    std::vector<std::string> Only(const std::string& kind) const {
        // Finding the prefix with rfind at position 0 tests only the start of the line, so an
        // object's name cannot match by accident.
        std::vector<std::string> out;
        for (auto& c : calls)
            if (c.rfind(kind + " ", 0) == 0) out.push_back(c);
        return out;
    }
    // Runs only the physics system, not a whole engine frame; a test that needs the rest of the
    // frame calls Step instead.
    void FixedSteps(int n) {
        for (int i = 0; i < n; ++i) engine().System<Physics2D>().FixedStep();
    }
    std::vector<std::string> calls;
};

TEST_F(Physics, ATriggerCrossingARowEntersEachBoxOnceThenStaysAndExits) {
    for (int i = 0; i < 5; ++i) Box("cell" + std::to_string(i), {float(i), 0}, false, {0.9f, 0.9f});
    BoxCollider2D& head = Box("head", {-2, 0}, true, {0.5f, 0.5f});
    // The head travels 40 * 0.2 = 8 units, from x -2 to 6. Its left edge ends at 5.75, past the
    // last cell's right edge at 4.45, so each contact has ended. Five contacts heard by two sides
    // make the 10 enters and 10 exits below.
    for (int step = 0; step < 40; ++step) {
        head.transform().Translate({0.2f, 0, 0});
        FixedSteps(1);
    }
    std::vector<std::string> enters;
    for (auto& c : Only("enter"))
        if (c.rfind("enter head ", 0) == 0) enters.push_back(c);
    EXPECT_EQ(enters, (std::vector<std::string>{"enter head cell0", "enter head cell1", "enter head cell2", "enter head cell3",
                                                "enter head cell4"}));
    EXPECT_EQ(Only("exit").size(), 10u) << "both sides hear each exit";
    EXPECT_EQ(Only("enter").size(), 10u) << "both sides hear each enter";
    EXPECT_FALSE(Only("stay").empty());
    EXPECT_EQ(engine().System<Physics2D>().ContactCount(), 0u);
}

TEST_F(Physics, AFastTriggerTouchesWhatItsPathCrosses) {
    for (int i = 0; i < 5; ++i) Box("cell" + std::to_string(i), {float(i), 0}, false, {0.9f, 0.9f});
    BoxCollider2D& head = Box("head", {-2, 0}, true, {0.5f, 0.5f});
    // Gives the sweep a starting position at x -2. The first of the two steps after the jump
    // covers the path to 7 and enters the cells, the second finds the head clear of them and
    // exits.
    FixedSteps(1);
    head.transform().SetPosition({7, 0, 0});  // the whole row in one step (time scale 100)
    FixedSteps(2);
    std::vector<std::string> headEnters, headExits;
    for (auto& c : calls) {
        if (c.rfind("enter head ", 0) == 0) headEnters.push_back(c);
        if (c.rfind("exit head ", 0) == 0) headExits.push_back(c);
    }
    EXPECT_EQ(headEnters.size(), 5u);
    EXPECT_EQ(headExits.size(), 5u) << "left behind on the next step";
    // Without the sweep only the end position counts.
    calls.clear();
    head.sweep = false;
    // Jumps back across the whole row, but neither end position touches a cell.
    head.transform().SetPosition({-2, 0, 0});
    FixedSteps(1);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Physics, DisabledDeactivatedAndDestroyedCollidersExitAtOnce) {
    BoxCollider2D& head = Box("head", {0, 0}, true);
    BoxCollider2D& a = Box("a", {0.5f, 0}, false);
    BoxCollider2D& b = Box("b", {-0.5f, 0}, false);
    Box("c", {0, 0.5f}, false);
    FixedSteps(1);
    // Three contacts with the head, two sides each. The box c also overlaps a and b, yet pairs
    // without a trigger report nothing.
    ASSERT_EQ(Only("enter").size(), 6u);
    calls.clear();
    a.SetEnabled(false);  // its object stays active: its own components hear the exit too
    EXPECT_EQ(calls, (std::vector<std::string>{"exit head a", "exit a head"}));
    calls.clear();
    // Deactivating the object silences its own recorder as well, so only the head's side is
    // written.
    b.gameObject().SetActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"exit head b"}));
    calls.clear();
    engine().Destroy(engine().Find("c")->GetComponent<BoxCollider2D>()->gameObject());
    Step();
    EXPECT_EQ(Only("exit"), (std::vector<std::string>{"exit head c"}));
    calls.clear();
    // One more step shows that the exits are not repeated and that the disabled boxes do not enter
    // again.
    FixedSteps(1);
    EXPECT_TRUE(Only("exit").empty());
    EXPECT_TRUE(Only("enter").empty());
    EXPECT_EQ(engine().System<Physics2D>().ContactCount(), 0u);
    (void)head;
}

TEST_F(Physics, HandlersMayDisableCollidersWhileCallbacksRun) {
    BoxCollider2D& head = Box("head", {0, 0}, true);
    Box("a", {0.3f, 0}, false);
    Box("b", {-0.3f, 0}, false);
    // The head disarms itself on its first hit, as a rocket head that is done.
    struct Disarm : Component {
        void OnTriggerEnter2D(Collider2D&) override { GetComponent<BoxCollider2D>()->SetEnabled(false); }
    };
    // Added after the recorder that Box attached, so the head's enter is written before the
    // collider goes off. The other side still gets its enter before the exits, and the exits reach
    // the other side first.
    head.gameObject().AddComponent<Disarm>();
    FixedSteps(3);
    // The first contact reaches both sides, its exit follows; the second ended before its turn.
    EXPECT_EQ(calls, (std::vector<std::string>{"enter head a", "enter a head", "exit a head", "exit head a"}));
    EXPECT_EQ(engine().System<Physics2D>().ContactCount(), 0u);
}

TEST_F(Physics, TurnedBoxesAndQueriesUseTheRealOutline) {
    // Turned by 45 degrees, the square of side 2 reaches 1.414 along each axis, and its outline is
    // where |x| + |y| = 1.414. The corner box starts at (1.1, 1.1), sum 2.2, and stays outside;
    // the side box starts at x 1.3 and is pierced by the tip.
    BoxCollider2D& diamond = Box("diamond", {0, 0}, true, {2, 2});
    diamond.transform().SetRotation(45);
    // Inside the box's bounds but outside the turned square.
    Box("corner", {1.3f, 1.3f}, false, {0.4f, 0.4f});
    Box("side", {1.5f, 0}, false, {0.4f, 0.4f});
    FixedSteps(1);
    EXPECT_EQ(Only("enter"), (std::vector<std::string>{"enter diamond side", "enter side diamond"}));
    Physics2D& p = engine().System<Physics2D>();
    EXPECT_EQ(p.OverlapPoint({1.3f, 1.3f})->gameObject().name, "corner");
    // Within the bounds of the turned square, but 0.9 + 0.9 = 1.8 lies beyond its outline.
    EXPECT_EQ(p.OverlapPointAll({0.9f, 0.9f}).size(), 0u);
    EXPECT_EQ(p.OverlapPoint({5, 5}), nullptr);
    auto names = [](const std::vector<Collider2D*>& list) {
        std::vector<std::string> out;
        for (auto* c : list) out.push_back(c->gameObject().name);
        return out;
    };
    // A tall thin box at x 1.4 touches the turned square's right tip, the corner box and the side box;
    // turned flat at that height it only reaches into the square.
    EXPECT_EQ(names(p.OverlapBox({1.4f, 0.6f}, {0.3f, 2})), (std::vector<std::string>{"diamond", "corner", "side"}));
    // Now the query covers x 0.4 to 2.4 and y 0.45 to 0.75: below the corner box, which starts at
    // y 1.1, and above the side box, which ends at 0.2.
    EXPECT_EQ(names(p.OverlapBox({1.4f, 0.6f}, {0.3f, 2}, 90)), (std::vector<std::string>{"diamond"}));
}

TEST_F(Physics, AngularDragBringsAWheelToRestTheSameWayEveryTime) {
    auto spin = [&](int run) {
        GameObject& wheel = engine().CreateGameObject("wheel" + std::to_string(run));
        auto& body = wheel.AddComponent<Rigidbody2D>();
        body.angularDrag = 2.5f;
        body.angularVelocity = -3000;
        int steps = 0;
        // The cap turns a wheel that does not come to rest into a failed time check instead of an
        // endless loop. Drag only divides the speed, so reaching exactly 0 needs the body to cut
        // off a small remainder.
        while (body.angularVelocity != 0 && steps < 1000) {
            FixedSteps(1);
            ++steps;
        }
        // Takes the wheel out of the simulation before the next run starts.
        wheel.SetActive(false);
        return std::make_pair(steps, wheel.transform().localRotation());
    };
    auto [steps1, turned1] = spin(1);
    auto [steps2, turned2] = spin(2);
    EXPECT_GT(steps1 * 0.02, 2.0);
    EXPECT_LT(steps1 * 0.02, 4.0) << "brakes within about 3 s";
    EXPECT_EQ(steps1, steps2);
    EXPECT_EQ(turned1, turned2);
    // One step follows the documented rule exactly.
    GameObject& g = engine().CreateGameObject("g");
    auto& b = g.AddComponent<Rigidbody2D>();
    b.angularDrag = 1;
    b.angularVelocity = 100;
    // The speed is divided by 1 + 1 * 0.02 first, and the turn then uses the new speed: 98.04 *
    // 0.02 = 1.96 degrees.
    b.Step(0.02f);
    EXPECT_FLOAT_EQ(b.angularVelocity, 100 / 1.02f);
    EXPECT_FLOAT_EQ(g.transform().localRotation(), 100 / 1.02f * 0.02f);
    b.AddTorque(1, Rigidbody2D::ForceMode::Impulse);
    // Speeds are in degrees per second: the impulse adds one radian per second, which is 57.29578
    // degrees.
    EXPECT_NEAR(b.angularVelocity, 100 / 1.02f + 57.29578f, 1e-3f);
}
