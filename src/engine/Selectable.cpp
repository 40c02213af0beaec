/*
 * Keeps two pointer flags, held and inside, and derives the look of a control from them and
 * IsInteractable. The pointer handlers change a flag and call RefreshVisual, which sets the tint
 * and passes the pressed state to RefreshPressScale. LateUpdate repeats this each frame, because
 * the interactable flag or a CanvasGroup can change without a pointer event.
 */
#include "engine/Selectable.h"

#include "engine/CanvasGroup.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"

namespace tapfall::engine {

bool Selectable::IsInteractable() const {
    return interactable && HasOwner() && CanvasGroup::Combined(gameObject()).interactable;
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    RefreshVisual();
}

void Selectable::RefreshVisual() {
    bool usable = IsInteractable();
    // Holding and hovering are separate, so sliding off a held control releases its look and
    // sliding back on presses it again.
    bool pressed = pointerDown_ && pointerInside_ && usable;
    RefreshPressScale(pressed);
    if (Graphic* g = targetGraphic.Get()) {
        Color tint = Color::White();
        if (transition == SelectionTransition::ColorTint) {
            if (!usable)
                tint = colors.disabledColor;
            else if (pressed)
                tint = colors.pressedColor;
            else if (pointerInside_)
                tint = colors.highlightedColor;
            else
                tint = colors.normalColor;
        }
        g->SetStateTint(tint);
    }
}

void Selectable::RefreshPressScale(bool pressed) {
    bool wantScaled = pressed && pressedScale > 0 && pressedScale != 1;
    // scaled_ lets each change apply once: scale 2 with 0.95 becomes 1.9 on press and 2 again on
    // release, not smaller every frame.
    if (wantScaled != scaled_) {
        // Multiply and divide, so a scale animation running meanwhile keeps its effect.
        Vec3 s = transform().localScale();
        transform().SetLocalScale(wantScaled ? s * pressedScale : s / pressedScale);
        scaled_ = wantScaled;
    }
}

void Selectable::OnPointerDown(PointerEventData&) {
    pointerDown_ = true;
    RefreshVisual();
}

void Selectable::OnPointerUp(PointerEventData&) {
    pointerDown_ = false;
    RefreshVisual();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    RefreshVisual();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    RefreshVisual();
}

void Selectable::OnDisable() {
    pointerDown_ = pointerInside_ = false;
    // Also takes back the press scale if the control is disabled while held.
    RefreshVisual();
}

void Selectable::LateUpdate() {
    // The tint only shows; the press scale moves the button's rectangle, so it stays kept.
    if (!GetEngine().presents()) {
        RefreshPressScale(pointerDown_ && pointerInside_ && IsInteractable());
        return;
    }
    RefreshVisual();
}

}  // namespace tapfall::engine
