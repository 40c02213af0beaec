// The popup layer's rules: one object per template, the fader, the start menu, the back key, the
// timing of show and hide, and the level's popup service.
#include <gtest/gtest.h>

#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/InvertedMask.h"
#include "ui/PopupFixture.h"

using namespace tapfall;
using tapfall::testing::PopupTest;

namespace {

// A popup that counts its AfterShowAnimation calls. Describe hands over to DescribePopup and adds
// nothing, so the counter is not a field a template could set.
class CountingPopup : public tapfall::Popup {
  public:
    int afterShow = 0;
    template <class V>
    static void Describe(V& v) {
        DescribePopup<CountingPopup>(v);
    }
    void AfterShowAnimation() override { ++afterShow; }
};

// A scene of its own name with a popup layer whose slots are test popups (one with the game's show and
// hide animation, one without any, one whose hide animation never reports its end).
class Layer : public PopupTest {
  protected:
    // Writes the three templates before any scene exists. They differ only in name and Animator,
    // so a difference in how they close comes from the animation alone.
    Layer() {
        WriteResource(
            "Popups/TestAnimated",
            PopupJson("TestAnimated", R"(, {"type": "Animator", "controller": "Popups/Animations/Popup"})"));
        WriteResource("Popups/TestPlain", PopupJson("TestPlain", ""));
        // The hide trigger leads to a 0.2 s clip that carries no event, so nothing tells the popup
        // that hiding is over and only the time limit can close it.
        WriteResource("Animations/TestSilentHide", R"({
            "parameters": [{"name": "show", "type": "trigger"}, {"name": "hide", "type": "trigger"}],
            "states": [{"name": "idle", "clip": {"length": 1, "loop": true}},
                       {"name": "hide", "clip": {"length": 0.2}}],
            "transitions": [{"from": "Any", "to": "hide", "conditions": [{"trigger": "hide"}]}]})");
        WriteResource(
            "Popups/TestSilent",
            PopupJson("TestSilent", R"(, {"type": "Animator", "controller": "Animations/TestSilentHide"})"));
    }
    // The animator text is pasted between two components and must therefore bring its own leading
    // comma. An empty string leaves the popup without an Animator and the JSON still valid.
    static std::string PopupJson(const std::string& name, const std::string& animator) {
        return R"({"name": ")" + name + R"(", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "CanvasGroup"})" +
               animator + R"(, {"type": "Popup"}]})";
    }
    void OpenLayer(const std::string& scene = "test") {
        engine().RegisterScene(scene, [](engine::Engine& e) {
            auto& canvas = e.CreateGameObject("Popups");
            canvas.AddComponent<engine::RectTransform>();
            canvas.AddComponent<engine::Canvas>();
            auto& layer = e.CreateGameObject("PopupManager", &canvas);
            // The layer stays inactive until its slots, fader and cut-out are assigned, so that
            // the manager first becomes active with everything in place.
            layer.SetActive(false);
            engine::RectTransform::Ensure(layer).StretchToParent();
            engine::GameObject& fader = e.resources().LoadTemplate("Scenes/Fader")->Instantiate(e, &layer);
            auto& m = layer.AddComponent<PopupManager>();
            // Only three slots are filled. The others stay empty, which the test of the level's
            // popup service relies on.
            m.win = "Popups/TestAnimated";
            m.lose = "Popups/TestPlain";
            m.pause = "Popups/TestSilent";
            m.fader = fader.GetComponent<engine::Image>();
            // The cut-out is a child of the fader template, so its name there must remain
            // "Unmask"; the result of Find is used without a check.
            m.unmask = fader.transform().Find("Unmask")->gameObject().GetComponent<engine::RectTransform>();
            layer.SetActive(true);
        });
        Open(scene);
    }
    engine::Image& Fader() { return *Manager().fader; }
};

TEST_F(Layer, TheSameTemplateShowsItsOneObjectAgainUnlessANewOneIsForced) {
    OpenLayer();
    tapfall::Popup* first = Manager().ShowSlot("win");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name, "TestAnimated") << "a shown popup bears its template's name";
    EXPECT_EQ(Manager().ShowSlot("win"), first);
    EXPECT_EQ(Manager().ShownPopups().size(), 1u);

    // The second argument forces a new object even though one of the same template is already
    // shown, and both then bear the same name.
    tapfall::Popup* forced = Manager().ShowPopup(Manager().win, true);
    EXPECT_NE(forced, first);
    EXPECT_EQ(forced->gameObject().name, "TestAnimated");
    EXPECT_EQ(Manager().ShownPopups().size(), 2u);

    // Shown again while on its way out, a popup stays (and is not removed under the player's eyes).
    first->Hide();
    RunSeconds(0.1);
    EXPECT_EQ(Manager().ShowPopup(Manager().win), forced) << "the top-most object of the name is reused";
    // Now both objects have been told to hide. Showing the template once more must rescue one of
    // them while the other still goes.
    forced->Hide();
    RunSeconds(0.1);
    tapfall::Popup* again = Manager().ShowPopup(Manager().win);
    // Longer than both the hide animation and the one-second limit, so a removal left over from
    // the earlier Hide would have struck by now.
    RunSeconds(1.5);
    EXPECT_TRUE(again->isActiveAndEnabled());
    EXPECT_FALSE(again->IsHiding());
    EXPECT_EQ(ShownNames(), std::vector<std::string>{"TestAnimated"});
}

TEST_F(Layer, TheFaderStaysWhileAPopupRemainsAndGoesWithTheLast) {
    OpenLayer();
    tapfall::Popup* a = Manager().ShowSlot("win");
    tapfall::Popup* b = Manager().ShowSlot("lose");
    // Just past the one second the fade in takes, so the dimming has reached its full value.
    RunSeconds(1.1);
    EXPECT_NEAR(Fader().color.a, PopupManager::kFadeAlpha, 1e-3);
    EXPECT_TRUE(Fader().gameObject().activeSelf());

    a->Hide();
    RunSeconds(1.2);
    EXPECT_FALSE(InLayer("TestAnimated"));
    EXPECT_NEAR(Fader().color.a, PopupManager::kFadeAlpha, 1e-3) << "one popup is still open";

    // The plain popup has no hide animation, so the fade out begins right away. The checks look at
    // it after 0.5 s, midway, and after 1.1 s, when it is over.
    b->Hide();
    RunSeconds(0.5);
    EXPECT_GT(Fader().color.a, 0.f) << "the fade out takes its second";
    RunSeconds(0.6);
    EXPECT_FLOAT_EQ(Fader().color.a, 0.f);
    EXPECT_FALSE(Fader().gameObject().activeSelf()) << "a faded-out fader catches no taps";
}

TEST_F(Layer, ActionsAfterAPopupRunWhenItsHideAnimationEndsWellWithinASecond) {
    OpenLayer();
    int afterWin = 0, afterLose = 0, afterPause = 0;
    tapfall::Popup* win = Manager().ShowSlot("win", [&] { ++afterWin; });
    tapfall::Popup* lose = Manager().ShowSlot("lose", [&] { ++afterLose; });
    tapfall::Popup* pause = Manager().ShowSlot("pause", [&] { ++afterPause; });
    // All three are then hidden at the same moment. From there "lose" must follow within the call
    // itself, "win" within 0.4 s, and "pause" between 0.4 and 1.1 s, around its limit of one
    // second.
    RunSeconds(0.5);
    win->Hide();
    lose->Hide();
    pause->Hide();
    EXPECT_EQ(afterLose, 1) << "without a hide animation there is nothing to wait for";
    RunSeconds(0.4);
    EXPECT_EQ(afterWin, 1) << "the game's hide animation ends in well under a second";
    EXPECT_FALSE(InLayer("TestAnimated"));
    EXPECT_EQ(afterPause, 0);
    RunSeconds(0.7);
    EXPECT_EQ(afterPause, 1) << "an animation that never reports its end is closed after 1 s";
    EXPECT_FALSE(InLayer("TestSilent"));
    EXPECT_TRUE(engine().log().Contains("sent no 'OnHideEvent'"));
    // The counters never go down, so a sum of 3 also shows that the late close of "pause" did not
    // run the other two again.
    EXPECT_EQ(afterWin + afterLose + afterPause, 3) << "each action runs once";
}

TEST_F(Layer, ShowAndHideAreAnnouncedOnceAndTheAfterShowStepFollowsASecondLater) {
    // The type must be registered before the template that names it is loaded, and the static_cast
    // further down depends on the template creating exactly this class.
    engine().registry().Register<CountingPopup>("CountingPopup");
    WriteResource("Popups/TestCounting", R"({"name": "TestCounting", "components": [
        {"type": "RectTransform"}, {"type": "CanvasGroup"},
        {"type": "Animator", "controller": "Popups/Animations/Popup"}, {"type": "CountingPopup"}]})");
    OpenLayer();
    std::vector<std::string> shown, hidden;
    auto s =
        tapfall::Popup::OnShowPopup(engine()).Subscribe([&](const std::string& n) { shown.push_back(n); });
    auto h =
        tapfall::Popup::OnHidePopup(engine()).Subscribe([&](const std::string& n) { hidden.push_back(n); });
    auto* p = static_cast<CountingPopup*>(Manager().ShowPopup(TemplateRef("Popups/TestCounting")));
    // No frame has passed since ShowPopup: the announcement and lastPopup are both in place when
    // the call returns.
    EXPECT_EQ(shown, std::vector<std::string>{"TestCounting"});
    EXPECT_EQ(Manager().lastPopup, "TestCounting");
    // The two waits bracket the one-second mark: nothing at 0.95 s, exactly one call at 1.05 s.
    RunSeconds(0.95);
    EXPECT_EQ(p->afterShow, 0);
    RunSeconds(0.1);
    EXPECT_EQ(p->afterShow, 1);
    p->Hide();
    p->Hide();
    EXPECT_EQ(hidden, std::vector<std::string>{"TestCounting"})
        << "a popup on its way out is not hidden twice";
    // The handlers write to lists that are locals of this test, so they are cut off before those
    // lists go out of scope.
    s.Disconnect();
    h.Disconnect();
}

TEST_F(Layer, TheCutOutOpensAHoleInTheDimmingAndClosesWithThePopup) {
    OpenLayer();
    tapfall::Popup* p = Manager().ShowSlot("win");
    // The rectangle's first two numbers become the anchored position and the last two the size.
    // The values are read back without a step, so they must apply at once.
    Manager().SetUnMask({-100, 40, 300, 200});
    engine::RectTransform& cut = *Manager().unmask;
    EXPECT_TRUE(cut.gameObject().activeSelf());
    EXPECT_EQ(cut.anchoredPosition, (engine::Vec2{-100, 40}));
    EXPECT_EQ(cut.sizeDelta, (engine::Vec2{300, 200}));
    EXPECT_TRUE(Fader().GetComponent<engine::InvertedMask>()->enabled());
    // Again no frame passes before the checks: the hole closes when hiding begins, not when the
    // hide animation ends.
    p->Hide();
    EXPECT_FALSE(cut.gameObject().activeSelf());
    EXPECT_FALSE(Fader().GetComponent<engine::InvertedMask>()->enabled());
}

TEST_F(Layer, TheLevelsPopupServiceWaitsForThePopupAndNeverStrandsTheLevel) {
    OpenLayer();
    ILevelPopups* service = ILevelPopups::Of(engine());
    ASSERT_EQ(service, &Manager());
    int gone = 0;
    // Shown by slot name but looked up below by template name: the "win" slot holds TestAnimated.
    // The ten frames in between show that the follow-up really waits for the popup to go.
    service->Show("win");
    service->OnHidden("win", [&] { ++gone; });
    Step(10);
    EXPECT_EQ(gone, 0);
    Shown("TestAnimated")->Hide();
    RunSeconds(0.5);
    EXPECT_EQ(gone, 1);

    int strayed = 0;
    service->Show("coins_shop");  // an empty slot: nothing to show
    // A level waits for such a follow-up to go on, so it has to run even though Show had nothing
    // to open; otherwise the level would hang.
    service->OnHidden("coins_shop", [&] { ++strayed; });
    Step(2);
    EXPECT_EQ(strayed, 1) << "a follow-up of a popup that is not there runs at once";
    EXPECT_TRUE(engine().log().Contains("the popup slot 'coins_shop' of scene 'test' is empty"));
}

}  // namespace
