#pragma once
// Base of the pointer-driven controls (Button, Toggle, Slider): interactable, hover and press state,
// a colour tint of the target graphic per state, and a press scale on the control's own Transform.
// A control is interactable only while its own flag and every CanvasGroup above it allow it.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace tapfall::engine {

class Graphic;

enum class SelectionTransition { None = 0, ColorTint = 1 };

class Selectable : public Component {
  public:
    struct ColorBlock {
        Color normalColor{1, 1, 1, 1};
        Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
        Color pressedColor{0.78f, 0.78f, 0.78f, 1};
        Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
        template <class V>
        static void Describe(V& v) {
            v("normalColor", &ColorBlock::normalColor);
            v("highlightedColor", &ColorBlock::highlightedColor);
            v("pressedColor", &ColorBlock::pressedColor);
            v("disabledColor", &ColorBlock::disabledColor);
        }
    };

    Selectable() = default;
    // A copy keeps the settings, not the pointer state.
    Selectable(const Selectable& o)
        : Component(o),
          interactable(o.interactable),
          transition(o.transition),
          colors(o.colors),
          pressedScale(o.pressedScale),
          targetGraphic(o.targetGraphic) {}

    bool interactable = true;
    SelectionTransition transition = SelectionTransition::ColorTint;
    ColorBlock colors;
    float pressedScale = 0.95f;  // 1: no press feedback on the scale
    Ref<Graphic> targetGraphic;  // null: the graphic on the control's own object

    bool IsInteractable() const;
    bool IsPointerInside() const { return pointerInside_; }
    bool IsPointerDown() const { return pointerDown_; }
    // Pressed as the player sees it: held down with the pointer still on the control.
    bool IsPressed() const { return pointerDown_ && pointerInside_ && IsInteractable(); }

    bool HandlesPointer() const override { return true; }
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

  protected:
    template <class T, class V>
    static void DescribeSelectable(V& v) {
        v("interactable", static_cast<bool T::*>(&Selectable::interactable));
        v("transition", static_cast<SelectionTransition T::*>(&Selectable::transition));
        v("colors", static_cast<ColorBlock T::*>(&Selectable::colors));
        v("pressedScale", static_cast<float T::*>(&Selectable::pressedScale));
        v("targetGraphic", static_cast<Ref<Graphic> T::*>(&Selectable::targetGraphic));
    }
    // Tint and scale for the current state.
    void RefreshVisual();
    void RefreshPressScale(bool pressed);

  private:
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool scaled_ = false;  // the press scale is applied to the Transform
};

}  // namespace tapfall::engine
