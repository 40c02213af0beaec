/*
 * Brings pointer clicks and presses from code to one guarded path, where the engine-wide
 * announcement runs before the button's own listeners.
 */
#include "engine/Button.h"

#include "engine/Engine.h"

namespace tapfall::engine {

Event<Button&>& Button::ClickAnnounced(Engine& engine) {
    return engine.Globals<Hooks>().clicked;
}

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    ClickAnnounced(GetEngine()).Invoke(*this);
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

}  // namespace tapfall::engine
