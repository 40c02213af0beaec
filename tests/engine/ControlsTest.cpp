/*
 * Drives the button, toggle and slider through queued pointer events and checks what they report
 * and how they look. The fixture puts a canvas in the engine, and each test builds its control on
 * it around the screen centre, (540, 960). Input is only queued by the Push and Click calls, so a
 * Step has to follow before its effect is checked. The last test builds the same kind of interface
 * from template data and copies it.
 */
#include <gtest/gtest.h>

#include "PresentationHelpers.h"
#include "engine/Button.h"
#include "engine/InputSystem.h"
#include "engine/ObjectTemplate.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "support/EngineFixture.h"

using namespace tapfall::engine;
using namespace tapfall::testing;

namespace {
class Controls : public EngineTest {
  protected:
    // The base class is constructed first, so engine() can already be used in this initialiser.
    Controls() : canvas(MakeCanvas(engine())) {}
    InputSystem& input() { return InputSystem::Of(engine()); }
    Canvas& canvas;
};
}  // namespace

TEST_F(Controls, ButtonTintsAndScalesWhilePressedAndAnnouncesClicks) {
    auto& rt = MakeElement(engine(), "button", canvas.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100});
    auto& button = rt.gameObject().AddComponent<Button>();
    Image* image = rt.GetComponent<Image>();
    // Both listeners write to one list, which makes their relative order visible.
    std::vector<std::string> order;
    button.onClick += [&] { order.push_back("click"); };
    // This event belongs to the engine and not to one button, so the listener is told which button
    // was clicked.
    auto hook = Button::ClickAnnounced(engine()).Subscribe(
        [&](Button& b) { order.push_back("sound:" + b.gameObject().name); });

    input().PushPointerDown({540, 960}, 0, true);
    Step();
    EXPECT_EQ(image->stateTint(), button.colors.pressedColor);
    EXPECT_NEAR(rt.transform().localScale().x, 0.95f, 1e-6);
    EXPECT_EQ(image->color, Color::White()) << "the tint never touches the colour";
    input().PushPointerUp({540, 960}, 0, true);
    Step();
    // The announcement for the engine comes before the button's own callbacks.
    EXPECT_EQ(order, (std::vector<std::string>{"sound:button", "click"}));
    EXPECT_EQ(image->stateTint(), button.colors.normalColor);
    EXPECT_NEAR(rt.transform().localScale().x, 1, 1e-6);

    // Pressed at its edge, the shrunk button still takes the release there.
    input().PushPointerDown({540 + 98, 960}, 0, true);
    Step();
    input().PushPointerUp({540 + 98, 960}, 0, true);
    Step();
    // Two clicks with two entries each.
    EXPECT_EQ(order.size(), 4u);

    button.interactable = false;
    Step();
    EXPECT_EQ(image->stateTint(), button.colors.disabledColor);
    input().Click({540, 960});
    // A call from code is refused like a pointer click while the button is not interactable.
    button.Press();
    Step();
    EXPECT_EQ(order.size(), 4u);
}

TEST_F(Controls, ToggleFlipsOnClickAndShowsItsMark) {
    auto& rt = MakeElement(engine(), "toggle", canvas.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
    auto& mark = MakeElement(engine(), "mark", rt.gameObject(), {0, 0}, {1, 1}, {});
    auto& toggle = rt.gameObject().AddComponent<Toggle>();
    toggle.graphic = mark.GetComponent<Image>();
    std::vector<bool> changes;
    toggle.onValueChanged += [&](bool on) { changes.push_back(on); };
    input().Click({540, 960});
    Step();
    // The toggle starts switched on, so the first click turns it off.
    EXPECT_FALSE(toggle.isOn);
    EXPECT_EQ(mark.GetComponent<Image>()->rendererAlpha(), 0);
    toggle.SetIsOn(true);
    // Setting the value it already has must not notify again.
    toggle.SetIsOn(true);
    toggle.SetIsOnWithoutNotify(false);
    // One entry from the click and one from the first SetIsOn(true). The silent change adds none,
    // yet the mark must still follow it.
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
    EXPECT_EQ(mark.GetComponent<Image>()->rendererAlpha(), 0);
}

TEST_F(Controls, SliderFollowsThePointerAndMovesFillAndHandle) {
    auto& rt = MakeElement(engine(), "slider", canvas.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 40}, {},
                           false);
    auto& area = MakeElement(engine(), "area", rt.gameObject(), {0, 0}, {1, 1}, {});
    auto& fill = MakeElement(engine(), "fill", area.gameObject(), {0, 0}, {1, 1}, {});
    auto& handle = MakeElement(engine(), "handle", area.gameObject(), {0, 0}, {0, 1}, {40, 0});
    auto& slider = rt.gameObject().AddComponent<Slider>();
    slider.fillRect = &fill;
    slider.handleRect = &handle;
    std::vector<float> values;
    slider.onValueChanged += [&](float v) { values.push_back(v); };

    // The slider is 400 px wide around x = 540, so it runs from 340 to 740, and 640 gives (640 -
    // 340) / 400 = 0.75.
    input().PushPointerDown({540 + 100, 960}, 0, true);  // three quarters along
    Step();
    EXPECT_NEAR(slider.value(), 0.75f, 1e-5);
    EXPECT_NEAR(fill.anchorMax.x, 0.75f, 1e-5);
    EXPECT_NEAR(handle.anchorMin.x, 0.75f, 1e-5);
    // x = 240 lies 100 px before the start of the slider.
    input().PushPointerMove({540 - 300, 960}, 0, true);  // beyond the start: clamped, no threshold
    input().PushPointerUp({540 - 300, 960}, 0, true);
    Step();
    EXPECT_EQ(slider.value(), 0);
    // One change from the press and one from the move; the release at the same place changes
    // nothing.
    ASSERT_EQ(values.size(), 2u);

    slider.minValue = -80;
    slider.maxValue = 0;
    slider.wholeNumbers = true;
    slider.SetValue(-12.6f);
    // Whole numbers round to the nearest value, here from -12.6 to -13, which is 67 steps above
    // the minimum of -80.
    EXPECT_EQ(slider.value(), -13);
    EXPECT_NEAR(slider.normalizedValue(), 67.f / 80.f, 1e-5);
    slider.SetValueWithoutNotify(5);
    // The range limit also applies to a silent change, so 5 becomes the maximum of 0.
    EXPECT_EQ(slider.value(), 0);
    // Only SetValue(-12.6f) added an entry.
    EXPECT_EQ(values.size(), 3u);
}

TEST_F(Controls, InterfaceBuiltFromATemplate) {
    // The slider names its fill by the path "Volume/Fill", which starts at the root of the
    // template and not at the slider's own object.
    Json tree = ParseJson(R"({
      "name": "Popup",
      "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
                      { "type": "CanvasGroup", "alpha": 0.5 } ],
      "children": [
        { "name": "Volume",
          "components": [ { "type": "RectTransform", "sizeDelta": [400, 40] },
                          { "type": "Slider", "minValue": 0, "maxValue": 10, "value": 4, "fillRect": "Volume/Fill" } ],
          "children": [ { "name": "Fill",
                          "components": [ { "type": "RectTransform" }, { "type": "Image", "color": "#ff000080" } ] } ] },
        { "name": "Title",
          "components": [ { "type": "RectTransform" },
                          { "type": "Text", "text": "Réglages 设置", "fontSize": 60, "alignment": 4 },
                          { "type": "Button", "pressedScale": 1 } ] } ]
    })",
                          "Prefabs/Popup");
    ObjectTemplate tpl("Prefabs/Popup", tree);
    GameObject& popup = tpl.Instantiate(engine(), &canvas.gameObject());
    auto* slider = popup.transform().Find("Volume")->gameObject().GetComponent<Slider>();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value(), 4);
    ASSERT_TRUE(slider->fillRect);
    // A value of 4 in the range 0 to 10 fills 0.4 of the width, so the fill is already placed
    // without any change of value after loading.
    EXPECT_NEAR(slider->fillRect->anchorMax.x, 0.4f, 1e-5);
    auto* text = popup.transform().Find("Title")->gameObject().GetComponent<Text>();
    EXPECT_EQ(text->alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(text->text, "Réglages 设置");
    // A copy keeps the settings and points its references at its own parts.
    GameObject& copy = engine().Instantiate(popup, &canvas.gameObject());
    auto* copied = copy.transform().Find("Volume")->gameObject().GetComponent<Slider>();
    // If the reference were copied as it is, moving the copy's slider would resize the fill of the
    // original popup.
    EXPECT_EQ(copied->fillRect.Get(),
              copy.transform().Find("Volume/Fill")->gameObject().GetComponent<RectTransform>());
    EXPECT_EQ(copied->maxValue, 10);
}
