// The shipped popup layouts on the screens the game meets: each builds without errors, every button it
// shows is on screen and is what a tap at its middle reaches, every text is on screen and large enough
// to read, and every button's actions exist on what receives them.
#include <gtest/gtest.h>

#include "engine/Canvas.h"
#include "engine/RenderList.h"
#include "engine/Screen.h"
#include "engine/Text.h"
#include "ui/ButtonAction.h"
#include "ui/IButtonActions.h"
#include "ui/PopupFixture.h"
#include "ui/PopupHooks.h"

using namespace tapfall;
using tapfall::testing::PopupTest;

namespace {

// Geometry and naming helpers for the layout checks. ScreenBox feeds both Inside and the tap
// point, and PathOf names the offender in a failure message.
class PopupLayout : public PopupTest {
  protected:
    static engine::Rect ScreenBox(engine::RectTransform& rt) {
        // Taking the least and greatest of all four corners makes the box independent of corner
        // order, and of rotation or mirroring: corners at x 10, 110, 110, 10 give x 10 and width
        // 100.
        engine::Vec2 c[4];
        rt.GetScreenCorners(c);
        float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}),
              x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
        float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}),
              y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
        return {x0, y0, x1 - x0, y1 - y0};
    }
    static bool Inside(const engine::Rect& r, engine::Vec2 screen) {
        // One pixel of slack on each edge absorbs rounding in the layout. On a 540 wide screen a
        // box from -0.6 to 540.4 passes, and one that ends at 541.5 fails.
        const float slack = 1;
        return r.x >= -slack && r.y >= -slack && r.x + r.width <= screen.x + slack &&
               r.y + r.height <= screen.y + slack;
    }
    // Builds the path from the object upward, putting each parent's name in front, and stops below
    // root, whose own name is left out. Called with root itself, the walk begins above root and so
    // runs to the top of the scene.
    static std::string PathOf(const engine::GameObject& go, const engine::GameObject& root) {
        std::string path = go.name;
        for (const engine::Transform* t = go.transform().parent(); t && &t->gameObject() != &root;
             t = t->parent())
            path = t->gameObject().name + "/" + path;
        return path;
    }
};

TEST_F(PopupLayout, EveryPopupFitsTheScreenWithReachableButtonsReadableTextsAndKnownActions) {
    // Portrait shapes from narrow to wide: 9:16 at two resolutions, 9:19.5, and 3:4. The repeated
    // shape shows whether sizes scale with the resolution, the other two whether the layout copes
    // with a different aspect.
    struct Size {
        int w, h;
    } sizes[] = {{540, 960}, {1080, 1920}, {1080, 2340}, {1536, 2048}};
    // Held by value, so the list outlives the Relaunch at the start of every round.
    const std::vector<std::string> popups = engine().resources().List("Popups");
    // Without a lower bound an empty listing would let the test pass, as the loops below would
    // have nothing to check.
    ASSERT_GE(popups.size(), 8u);
    for (Size size : sizes) {
        Relaunch();
        // The size is set before the scene opens, so that the scene is built for this screen and
        // not resized afterwards.
        engine::Screen::Of(engine()).SetSize(size.w, size.h);
        Open("main");
        const engine::Vec2 screen{float(size.w), float(size.h)};
        for (const std::string& path : popups) {
            SCOPED_TRACE(::testing::Message() << path << " at " << size.w << " x " << size.h);
            Popup* popup = Manager().ShowPopup(TemplateRef(path));
            ASSERT_NE(popup, nullptr);
            RunSeconds(0.5);  // shown in full
            engine::GameObject& root = popup->gameObject();
            engine::RenderList().Build(engine());  // lays the screen out, as drawing does
            int buttons = 0;
            for (auto* b : root.GetComponentsInChildren<engine::Button>()) {
                auto* rt = b->GetComponent<engine::RectTransform>();
                engine::Rect box = ScreenBox(*rt);
                std::string name = PathOf(b->gameObject(), root);
                EXPECT_TRUE(Inside(box, screen)) << name << " is off screen";
                // The shorter side must reach 90% of 44 units, scaled from a 540 wide screen: 39.6
                // pixels at 540, 79.2 at 1080 and about 112.6 at 1536.
                EXPECT_GE(std::min(box.width, box.height), 44.f * float(size.w) / 540.f * 0.9f)
                    << name << " is small";
                // Casts at the middle of the box, as a finger would. The handler must be the
                // button's own object; the object actually hit may be another, or none, and is
                // used only for the message.
                auto hit = engine::InputSystem::Of(engine()).Raycast(
                    {box.x + box.width / 2, box.y + box.height / 2});
                EXPECT_EQ(hit.handler, &b->gameObject())
                    << name << " is covered by " << (hit.object ? hit.object->name : "nothing");
                ++buttons;
            }
            // PreComplete may go without buttons because it closes by itself when the end-of-level
            // animation starts; any other popup without one would trap the player.
            EXPECT_TRUE(buttons > 0 || path == "Popups/PreComplete") << "a popup the player can leave";
            for (auto* t : root.GetComponentsInChildren<engine::Text>()) {
                std::string name = PathOf(t->gameObject(), root);
                EXPECT_TRUE(Inside(ScreenBox(*t->GetComponent<engine::RectTransform>()), screen))
                    << name << " is off screen";
                // The size on screen is the font size times the root canvas's scale: 24 at scale 1
                // passes, 24 at 0.9 gives 21.6 and fails. A best-fit text is judged by its upper
                // limit, maxSize.
                float pixels =
                    float(t->bestFit ? t->maxSize : t->fontSize) * t->canvas()->rootCanvas()->ScaleFactor();
                EXPECT_GE(pixels, 22.f) << name << " is too small to read";
            }
            // Passing true takes in inactive objects as well, so actions on buttons that are
            // hidden at the moment are checked too.
            for (auto* a : root.GetComponentsInChildren<ButtonAction>(true)) {
                std::string name = PathOf(a->gameObject(), root);
                IButtonActions* receiver = a->Receiver();
                ASSERT_NE(receiver, nullptr) << name;
                // An empty call list has to fail here, since the loop after it would accept it
                // silently.
                EXPECT_FALSE(a->Calls().empty()) << name;
                for (auto& call : a->Calls())
                    EXPECT_TRUE(receiver->HasAction(call.action)) << name << ": " << call.action;
            }
            // The popup gets half a second to leave before the next one opens; one still in the
            // layer could catch the taps aimed at its successor.
            popup->Hide();
            RunSeconds(0.5);
        }
        EXPECT_EQ(Errors(), 0) << ErrorText();
    }
}

TEST_F(PopupLayout, SettingsShowOnlyThePlatformPagesThePlatformOffers) {
    Open("main");
    Tap("MainMenu", "Settings");
    Popup* settings = Shown("Settings");
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->transform().Find("Panel/Platform")->gameObject().activeSelf())
        << "no platform, no pages";
    // Copied as a number, because the panel is compared with it after Settings has been closed and
    // opened again.
    const float height =
        settings->transform().Find("Panel")->gameObject().GetComponent<engine::RectTransform>()->sizeDelta.y;
    settings->Hide();
    RunSeconds(1);

    std::vector<std::string> opened;
    auto& hooks = PopupHooks::Of(engine());
    // Only "protocol" is offered, not "privacy", so the Privacy page can be visible only if either
    // feature is enough for it. The hooks are set while Settings is closed, and the second opening
    // picks them up.
    hooks.hasPlatformFeature = [](const std::string& f) { return f == "help" || f == "protocol"; };
    hooks.openPlatformFeature = [&](const std::string& f) { opened.push_back(f); };
    Tap("MainMenu", "Settings");
    settings = Shown("Settings");
    ASSERT_NE(settings, nullptr);
    Step();
    auto active = [&](const char* path) {
        return settings->transform().Find(path)->gameObject().activeSelf();
    };
    EXPECT_TRUE(active("Panel/Platform/Help"));
    EXPECT_TRUE(active("Panel/Platform/Privacy")) << "the user agreement counts as the privacy page";
    EXPECT_FALSE(active("Panel/Platform/Redeem"));
    EXPECT_FALSE(active("Panel/Platform/More"));
    EXPECT_GT(
        settings->transform().Find("Panel")->gameObject().GetComponent<engine::RectTransform>()->sizeDelta.y,
        height);
    Tap("Settings", "Panel/Platform/Privacy");
    Tap("Settings", "Panel/Platform/Help");
    // The Privacy button asks for "privacy" even though the platform named its feature "protocol".
    // Comparing the whole list also fixes the order and rules out a second call per tap.
    EXPECT_EQ(opened, (std::vector<std::string>{"privacy", "help"}));
}

TEST_F(PopupLayout, AnActionAButtonsReceiverDoesNotKnowIsReportedWithTheButton) {
    // The action is "Hide" with two letters swapped. The template has to be written before
    // ShowPopup loads it, and the expected message holds the button's full path from the scene's
    // top object down.
    WriteResource("Popups/TestTypo",
                  R"({"name": "TestTypo", "components": [{"type": "RectTransform"}, {"type": "Popup"}],
        "children": [{"name": "Ok", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"},
                                                    {"type": "ButtonAction", "action": "Hdie"}]}]})");
    Open("main");
    Manager().ShowPopup(TemplateRef("Popups/TestTypo"));
    Step(2);
    EXPECT_TRUE(engine().log().Contains(
        "ButtonAction on 'Main/Popups/PopupManager/TestTypo/Ok': 'Hdie' is not an action"))
        << ErrorText();
}

}  // namespace
