#pragma once
// A value between minValue and maxValue picked by pressing or dragging along the slider. The fill
// rectangle stretches from the start to the value and the handle sits at the value (both are laid out
// by their anchors inside their parents, the fill and handle areas).
#include "engine/DragHandler.h"
#include "engine/Event.h"
#include "engine/Selectable.h"

namespace tapfall::engine {

class RectTransform;

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public Selectable, public DragHandler {
  public:
    // A slider does not shrink when pressed: the value is read along its true length.
    Slider() { pressedScale = 1; }
    Slider(const Slider& o)
        : Selectable(o),
          DragHandler(o),
          minValue(o.minValue),
          maxValue(o.maxValue),
          wholeNumbers(o.wholeNumbers),
          direction(o.direction),
          fillRect(o.fillRect),
          handleRect(o.handleRect),
          value_(o.value_) {}

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Event<float> onValueChanged;

    template <class V>
    static void Describe(V& v) {
        DescribeSelectable<Slider>(v);
        v("minValue", &Slider::minValue);
        v("maxValue", &Slider::maxValue);
        v("wholeNumbers", &Slider::wholeNumbers);
        v("direction", &Slider::direction);
        v("fillRect", &Slider::fillRect);
        v("handleRect", &Slider::handleRect);
        v("value", &Slider::value_);
    }

    float value() const { return Clamp(value_); }
    // Sets the value (clamped, rounded with wholeNumbers) and raises onValueChanged when it changed.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    bool UseDragThreshold() const override { return false; }
    void Awake() override;
    void LateUpdate() override;

  private:
    float Clamp(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    // Moves the value to where the pointer is along the slide area.
    void ValueFromPointer(const PointerEventData& e);
    float value_ = 0;
};

}  // namespace tapfall::engine
