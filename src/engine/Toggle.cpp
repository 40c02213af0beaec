/*
 * Keeps an on/off state and mirrors it in the alpha of a linked graphic, which is refreshed before
 * listeners hear of a change.
 */
#include "engine/Toggle.h"

#include "engine/Graphic.h"

namespace tapfall::engine {

void Toggle::SetIsOn(bool on) {
    if (on == isOn) return;
    isOn = on;
    RefreshGraphic();
    onValueChanged.Invoke(isOn);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn = on;
    RefreshGraphic();
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (isActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn);
}

void Toggle::RefreshGraphic() {
    // A graphic that does not resolve is skipped, so a toggle works without one.
    if (Graphic* g = graphic.Get()) g->SetRendererAlpha(isOn ? 1.f : 0.f);
}

void Toggle::Awake() {
    Selectable::Awake();
    RefreshGraphic();
}

void Toggle::LateUpdate() {
    Selectable::LateUpdate();
    RefreshGraphic();  // isOn may have been written directly
}

}  // namespace tapfall::engine
