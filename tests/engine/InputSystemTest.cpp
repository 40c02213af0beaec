/*
 * Checks how queued input reaches objects: which object a pointer hits, in what order its events
 * arrive, and how keys and touches look from frame to frame. Tests queue input with calls such as
 * Click or PushPointerMove, and Step then delivers it. Probe components write the events they
 * receive to one list in the fixture, and Take returns that list and empties it for the next
 * check. The camera made by the fixture ties screen pixels to world units for objects outside a
 * canvas.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "PresentationHelpers.h"
#include "engine/BoxCollider2D.h"
#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/InputSystem.h"
#include "engine/InvertedMask.h"
#include "engine/Mask.h"
#include "engine/ScrollRect.h"
#include "support/EngineFixture.h"

using namespace tapfall::engine;
using namespace tapfall::testing;

namespace {
// Writes every pointer event it gets as "<object>:<event>".
struct Probe : Component {
    // Has to point at a list before the first event arrives; AddProbe sees to that.
    std::vector<std::string>* out = nullptr;
    bool throwOnDown = false;
    bool HandlesPointer() const override { return true; }
    void Note(const char* what) { out->push_back(gameObject().name + ":" + what); }
    void OnPointerDown(PointerEventData&) override {
        Note("down");
        // Thrown after the note is written, so the list still shows that the handler was reached.
        if (throwOnDown) throw std::runtime_error("broken handler");
    }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
};

class Input : public EngineTest {
  protected:
    // Taps on world objects are converted with a camera, so each test gets one.
    Input() { MakeCamera(engine()); }
    InputSystem& input() { return InputSystem::Of(engine()); }
    Probe& AddProbe(GameObject& go) {
        auto& p = go.AddComponent<Probe>();
        p.out = &events;
        return p;
    }
    std::vector<std::string> Take() {
        // A vector that was moved from is left in an unspecified state, so it is cleared
        // explicitly before new events are added.
        auto e = std::move(events);
        events.clear();
        return e;
    }
    std::vector<std::string> events;
};
using Events = std::vector<std::string>;
}  // namespace

TEST_F(Input, InterfaceElementHidesTheWorldBehindIt) {
    // A block at the screen centre (one unit: 192 px) handled by its parent item, and a small button over it.
    auto& item = engine().CreateGameObject("item");
    AddProbe(item);
    // The picture is a child object without a probe, so its parent only hears of a tap if the
    // event is passed upwards.
    MakeRenderer(engine(), "block", "Items", 0, &item);
    auto& canvas = MakeCanvas(engine());
    auto& button = MakeElement(engine(), "button", canvas.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 50});
    AddProbe(button.gameObject());

    input().Click({540, 960});
    Step();
    // One click runs through the whole sequence. The list has no entry from the item, so the block
    // behind the button got nothing.
    EXPECT_EQ(Take(), (Events{"button:enter", "button:down", "button:up", "button:click", "button:exit"}));
    input().PushPointerDown({540, 960}, 0, true);
    // The press is held over a frame so that the pointer's state can be read while it is down.
    Step();
    EXPECT_TRUE(input().IsPointerOverUI());
    input().PushPointerUp({540, 960}, 0, true);
    Step();
    Take();

    // Beside the button only the block is there: the press bubbles up to the item.
    input().Click(540 + 70, 960);
    Step();
    EXPECT_EQ(Take(), (Events{"item:enter", "item:down", "item:up", "item:click", "item:exit"}));
    EXPECT_FALSE(input().IsPointerOverUI());
    EXPECT_TRUE(input().TapWorld({0.4f, -0.4f, 0}));
    Step();
    // The same five events as a click given in screen pixels.
    EXPECT_EQ(Take().size(), 5u);
    // A picture that takes no pointer events does not hide the world (only interface elements do).
    MakeRenderer(engine(), "effect", "Effects", 0);
    input().Click({540 + 70, 960});
    Step();
    EXPECT_EQ(Take().size(), 5u);
}

TEST_F(Input, CanvasGroupsLetRaysThroughAndLockControls) {
    auto& item = engine().CreateGameObject("item");
    AddProbe(item);
    MakeRenderer(engine(), "block", "Items", 0, &item);
    auto& canvas = MakeCanvas(engine());
    // Fills the whole canvas, so it lies between the pointer and the block wherever the tap lands.
    auto& panel = MakeElement(engine(), "panel", canvas.gameObject(), {0, 0}, {1, 1}, {});
    auto& group = panel.gameObject().AddComponent<CanvasGroup>();
    auto& buttonRt =
        MakeElement(engine(), "button", panel.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
    auto& button = buttonRt.gameObject().AddComponent<Button>();
    int clicks = 0;
    button.onClick += [&] { ++clicks; };

    input().Click({540, 960});
    Step();
    EXPECT_EQ(clicks, 1);
    // Takes away the button's reaction but not its place in the hit test, so the tap is swallowed.
    group.interactable = false;
    input().Click({540, 960});
    Step();
    EXPECT_EQ(clicks, 1) << "not interactable under the group";
    EXPECT_TRUE(Take().empty()) << "and still hiding the world";
    // Now the panel and the button are passed over as well, and the same tap reaches the block
    // behind them.
    group.blocksRaycasts = false;
    input().Click({540, 960});
    Step();
    EXPECT_EQ(Take(), (Events{"item:enter", "item:down", "item:up", "item:click", "item:exit"}));
}

TEST_F(Input, EnterAndExitFollowThePointer) {
    auto& canvas = MakeCanvas(engine());
    // The bar runs from x = 340 to 740, with a on its left half and b on its right half, so they
    // meet at 540. The bar gets its own enter and exit through these children.
    auto& bar =
        MakeElement(engine(), "bar", canvas.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 100}, {}, false);
    AddProbe(bar.gameObject());
    AddProbe(MakeElement(engine(), "a", bar.gameObject(), {0, 0}, {0.5f, 1}, {}).gameObject());
    AddProbe(MakeElement(engine(), "b", bar.gameObject(), {0.5f, 0}, {1, 1}, {}).gameObject());

    input().PushPointerMove({450, 960});
    Step();
    // The innermost object is entered first, then its parent.
    EXPECT_EQ(Take(), (Events{"a:enter", "bar:enter"}));
    input().PushPointerMove({460, 960});
    Step();
    // A move within the same object sends neither enter nor exit.
    EXPECT_TRUE(Take().empty());
    input().PushPointerMove({640, 960});
    Step();
    EXPECT_EQ(Take(), (Events{"a:exit", "b:enter"})) << "the shared parent stays entered";
    input().PushPointerMove({640, 100});
    Step();
    EXPECT_EQ(Take(), (Events{"b:exit", "bar:exit"}));
    // The scene can move under a resting mouse.
    input().PushPointerMove({450, 960});
    Step();
    Take();
    // No pointer event is queued after this, so the change can only be noticed if the hit is
    // tested again on each frame.
    engine().Find("a")->SetActive(false);
    Step();
    EXPECT_EQ(Take(), (Events{"bar:exit"})) << "the hidden element's exit is not sent to an inactive object";
}

TEST_F(Input, ClickNeedsPressAndReleaseOnTheSameObject) {
    auto& canvas = MakeCanvas(engine());
    auto& a =
        MakeElement(engine(), "a", canvas.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {-100, 0});
    auto& b =
        MakeElement(engine(), "b", canvas.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {100, 0});
    AddProbe(a.gameObject());
    AddProbe(b.gameObject());
    // Press on a, whose centre is at x = 440, and release on b at 640.
    input().PushPointerDown({440, 960}, 0, true);
    input().PushPointerMove({640, 960}, 0, true);
    input().PushPointerUp({640, 960}, 0, true);
    Step();
    // The release goes to a, where the press began, although the pointer is over b by then.
    // Neither of them gets a click.
    EXPECT_EQ(Take(), (Events{"a:enter", "a:down", "a:exit", "b:enter", "a:up", "b:exit"}));
    // Two fingers at once are separate pointers.
    input().PushPointerDown({440, 960}, 0, true);
    input().PushPointerDown({640, 960}, 1, true);
    input().PushPointerUp({640, 960}, 1, true);
    input().PushPointerUp({440, 960}, 0, true);
    Step();
    // The second finger's complete click falls within the first finger's press, and each still
    // gets its own click.
    EXPECT_EQ(Take(), (Events{"a:enter", "a:down", "b:enter", "b:down", "b:up", "b:click", "b:exit", "a:up",
                              "a:click", "a:exit"}));
    // Both fingers are already up, but an ended touch can still be read during the frame in which
    // it ended.
    EXPECT_EQ(input().touchCount(), 2);
    EXPECT_EQ(input().GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(Input, DragInAScrollViewIsNotAClick) {
    auto& canvas = MakeCanvas(engine());
    auto& view = MakeElement(engine(), "view", canvas.gameObject(), {0, 0}, {1, 1}, {});
    view.gameObject().AddComponent<Mask>();
    // The content is 4000 px tall and fixed to the top of a view of 1920 px, so it can scroll by
    // 2080 px.
    auto& content = MakeElement(engine(), "content", view.gameObject(), {0, 1}, {1, 1}, {0, 4000}, {}, false);
    content.pivot = {0.5f, 1};
    // The pivot is changed after the element was built, so the layout has to be applied again
    // before the test relies on its position.
    content.ApplyLayout();
    auto& scroll = view.gameObject().AddComponent<ScrollRect>();
    scroll.content = &content;
    // With inertia the content could go on moving after the release, and the exact positions below
    // would not hold.
    scroll.inertia = false;
    auto& cell =
        MakeElement(engine(), "cell", content.gameObject(), {0.5f, 1}, {0.5f, 1}, {300, 300}, {0, -500});
    auto& button = cell.gameObject().AddComponent<Button>();
    int clicks = 0;
    button.onClick += [&] { ++clicks; };

    // The cell's centre is 500 px below the top edge, and screen y counts from the bottom.
    input().Click({540, 1920 - 500});
    Step();
    EXPECT_EQ(clicks, 1);
    // The drag is spread over several frames, so the press feedback has time to appear before the
    // scroll view takes over.
    input().PushPointerDown({540, 1920 - 500}, 0, true);
    Step();
    input().PushPointerMove({540, 1920 - 400}, 0, true);
    Step();
    input().PushPointerMove({540, 1920 - 300}, 0, true);
    input().PushPointerUp({540, 1920 - 300}, 0, true);
    Step();
    EXPECT_EQ(clicks, 1) << "the drag took the press";
    // The pointer went from 1420 to 1620 and the content followed by the full 200 px, with nothing
    // lost to a drag threshold.
    EXPECT_NEAR(content.anchoredPosition.y, 200, 1e-3);
    EXPECT_NEAR(button.transform().localScale().x, 1, 1e-6) << "the press feedback is undone";
    // The wheel scrolls too, and the content stops at its ends.
    input().PushScroll({540, 960}, {0, -100});
    Step();
    // The wheel would go further, but 2080 px is the bottom end, which is also normalized position
    // 0.
    EXPECT_NEAR(content.anchoredPosition.y, 4000 - 1920, 1e-3);
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0, 1e-5);
    input().PushScroll({540, 960}, {0, 100});
    Step();
    EXPECT_NEAR(content.anchoredPosition.y, 0, 1e-3);
}

TEST_F(Input, MasksClipHitsAndInvertedMasksLetTapsThroughTheirHole) {
    auto& item = engine().CreateGameObject("item");
    AddProbe(item);
    MakeRenderer(engine(), "block", "Items", 0, &item);
    auto& canvas = MakeCanvas(engine());
    auto& hole = MakeElement(engine(), "hole", canvas.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
    hole.gameObject().AddComponent<Mask>().showMaskGraphic = false;
    // The dimming is larger than the screen and is a child of the hole, so its inverted mask
    // leaves out just the hole's 100 x 100 area.
    auto& dim = MakeElement(engine(), "dim", hole.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {2000, 3000});
    dim.gameObject().AddComponent<InvertedMask>();
    // Otherwise the hole's own image would take the tap meant for the block below it.
    hole.GetComponent<Image>()->raycastTarget = false;
    AddProbe(dim.gameObject());

    input().Click({540, 960});
    Step();
    // Index 0 holds the enter event, so index 1 tells who was pressed.
    EXPECT_EQ(Take()[1], "item:down") << "the highlighted block under the hole takes the tap";
    // 80 px from the centre is outside the hole, which reaches 50 px, but still over the block, so
    // the dimming has to win against it.
    input().Click({540 + 80, 960});
    Step();
    EXPECT_EQ(Take()[1], "dim:down") << "the dimming catches taps around the hole";

    // A plain image inside the mask is only hit inside it.
    dim.gameObject().SetActive(false);
    auto& big = MakeElement(engine(), "big", hole.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {1000, 1000});
    AddProbe(big.gameObject());
    // The image reaches 500 px from the centre but the mask only 50, so at 80 px the image is cut
    // away and the block is hit.
    input().Click({540 + 80, 960});
    Step();
    EXPECT_EQ(Take()[1], "item:down");
    input().Click({540 + 10, 960});
    Step();
    EXPECT_EQ(Take()[1], "big:down");
}

TEST_F(Input, KeysByNameForTheFrameTheyChange) {
    // Down and up arrive within one frame. Both changes are reported for that frame, although the
    // key no longer counts as held at its end.
    input().PressKey("Escape");
    input().PushKeyDown("Left Shift");
    Step();
    EXPECT_TRUE(input().GetKeyDown("escape"));
    EXPECT_TRUE(input().GetKeyUp("ESCAPE"));
    EXPECT_FALSE(input().GetKey("Escape"));
    EXPECT_TRUE(input().GetKeyDown("LeftShift"));
    // Names are compared without regard to case, spaces or underscores.
    EXPECT_TRUE(input().GetKey("left_shift"));
    EXPECT_TRUE(input().anyKeyDown());
    Step();
    EXPECT_FALSE(input().GetKeyDown("Escape"));
    EXPECT_FALSE(input().GetKeyDown("LeftShift"));
    // The key is still held, but the frame in which it went down is over.
    EXPECT_TRUE(input().GetKey("LeftShift"));
    input().PushKeyUp("LeftShift");
    Step();
    EXPECT_TRUE(input().GetKeyUp("LeftShift"));
    EXPECT_FALSE(input().GetKey("LeftShift"));
}

TEST_F(Input, MouseButtonAndTouchesAreReadEachFrame) {
    input().PushPointerDown({100, 200});
    Step();
    EXPECT_TRUE(input().GetMouseButtonDown(0));
    EXPECT_TRUE(input().GetMouseButton(0));
    // This press was queued without the extra arguments used for touches elsewhere, and it can
    // still be read as a touch.
    ASSERT_EQ(input().touchCount(), 1);
    EXPECT_EQ(input().GetTouch(0).phase, TouchPhase::Began);
    input().PushPointerMove({130, 200});
    Step();
    EXPECT_FALSE(input().GetMouseButtonDown(0));
    EXPECT_EQ(input().GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input().GetTouch(0).deltaPosition, (Vec2{30, 0}));
    // A frame without new input turns the touch from Moved to Stationary.
    Step();
    EXPECT_EQ(input().GetTouch(0).phase, TouchPhase::Stationary);
    input().PushPointerUp({130, 200});
    Step();
    EXPECT_TRUE(input().GetMouseButtonUp(0));
    EXPECT_FALSE(input().GetMouseButton(0));
    EXPECT_EQ(input().mousePosition(), (Vec2{130, 200}));
    // The ended touch is kept for one frame only and is gone after the next.
    Step();
    EXPECT_EQ(input().touchCount(), 0);
}

TEST_F(Input, BrokenHandlerIsLoggedAndInputGoesOn) {
    auto& canvas = MakeCanvas(engine());
    auto& a = MakeElement(engine(), "a", canvas.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
    AddProbe(a.gameObject()).throwOnDown = true;
    input().Click({540, 960});
    Step();
    EXPECT_TRUE(engine().log().Contains("broken handler"));
    // The exception costs only the handler that threw: the same object still gets its up, click
    // and exit.
    EXPECT_EQ(Take(), (Events{"a:enter", "a:down", "a:up", "a:click", "a:exit"}));
}

TEST_F(Input, WorldObjectsAreHitByTheirColliderWhenTheyHaveOne) {
    // A picture much larger than the part that should take taps, with a small box on its item.
    auto& item = engine().CreateGameObject("item");
    AddProbe(item);
    auto& picture = MakeRenderer(engine(), "picture", "Items", 0, &item);
    // The picture now reaches 1.5 units from the centre, while the box reaches only 0.25.
    picture.transform().SetLocalScale(3);
    auto& box = item.AddComponent<BoxCollider2D>();
    box.size = {0.5f, 0.5f};
    // The call returns true although nothing takes the tap, so the result does not tell whether an
    // object was hit.
    EXPECT_TRUE(input().TapWorld({1, 0, 0}));
    Step();
    EXPECT_TRUE(Take().empty()) << "inside the picture, outside the box";
    // 0.2 is within the box's reach of 0.25 on both axes.
    input().TapWorld({0.2f, 0.2f, 0});
    Step();
    EXPECT_EQ(Take()[1], "item:down");
    // An object that draws nothing is found by its box alone.
    auto& hidden = engine().CreateGameObject("hidden");
    hidden.transform().SetPosition({3, 3, 0});
    AddProbe(hidden);
    hidden.AddComponent<BoxCollider2D>();
    // The tap is 0.4 away from the object's centre on both axes, which the box's default size
    // still covers.
    input().TapWorld({3.4f, 2.6f, 0});
    Step();
    EXPECT_EQ(Take()[1], "hidden:down");
}
