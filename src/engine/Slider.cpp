/*
 * Keeps a number in range and shows it by moving the anchors of the fill and handle. A press or
 * drag becomes a fraction in ValueFromPointer and passes through SetNormalizedValue into Set, and
 * UpdateVisuals turns the value back into a fraction for the anchors. Both conversions go through
 * minValue and maxValue, so a range with the larger number first also works.
 */
#include "engine/Slider.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace tapfall::engine {

float Slider::Clamp(float v) const {
    // The bounds may be given in reverse, while the clamp needs them in order.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = mathf::Clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero below.
    if (mathf::Approximately(minValue, maxValue)) return 0;
    // Range 10 to 0 with value 7.5 gives -2.5 / -10 = 0.25.
    return mathf::Clamp01((value() - minValue) / (maxValue - minValue));
}

void Slider::Set(float v, bool notify) {
    float nv = Clamp(v);
    bool changed = nv != value_;
    // Stored and shown before the event, so a listener reads the new value.
    value_ = nv;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(nv);
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}
void Slider::SetNormalizedValue(float t) {
    SetValue(mathf::Lerp(minValue, maxValue, mathf::Clamp01(t)));
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    int axis = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom ? 1 : 0;
    auto setAxis = [axis](Vec2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
    if (RectTransform* fill = fillRect.Get()) {
        Vec2 amin = fill->anchorMin, amax = fill->anchorMax;
        // With t 0.25 and RightToLeft the fill spans 0.75 to 1, and the handle sits at 0.75.
        setAxis(amin, reverse ? 1 - t : 0);
        setAxis(amax, reverse ? 1 : t);
        // Called every frame: a bar that did not move is left alone (it is laid out when drawn).
        if (amin != fill->anchorMin || amax != fill->anchorMax) fill->SetAnchors(amin, amax);
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vec2 amin = handle->anchorMin, amax = handle->anchorMax;
        float at = reverse ? 1 - t : t;
        setAxis(amin, at);
        setAxis(amax, at);
        if (amin != handle->anchorMin || amax != handle->anchorMax) handle->SetAnchors(amin, amax);
    }
}

void Slider::ValueFromPointer(const PointerEventData& e) {
    // The area the handle (else the fill) slides in; the slider's own rectangle without either.
    RectTransform* area = nullptr;
    if (RectTransform* h = handleRect.Get()) area = h->ParentRect();
    if (!area)
        if (RectTransform* f = fillRect.Get()) area = f->ParentRect();
    if (!area) area = GetComponent<RectTransform>();
    Vec2 local;
    if (!area || !area->ScreenPointToLocalPoint(e.position, local)) return;
    Rect r = area->rect();
    int axis = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom ? 1 : 0;
    float length = axis == 0 ? r.width : r.height;
    if (length <= 0) return;
    // With the area starting at -100 and 200 wide, a pointer at -50 gives 0.25, or 0.75 for
    // RightToLeft; positions past the ends are clamped in SetNormalizedValue.
    float t = axis == 0 ? (local.x - r.x) / length : (local.y - r.y) / length;
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) ValueFromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) ValueFromPointer(e);
}

void Slider::Awake() {
    Selectable::Awake();
    // Describe exposes value_ directly, so a loaded value has not passed through Set yet.
    value_ = Clamp(value_);
    UpdateVisuals();
}

void Slider::LateUpdate() {
    Selectable::LateUpdate();
    UpdateVisuals();  // the range may have been changed directly
}

}  // namespace tapfall::engine
