#pragma once
// A clickable control: a press and release on it (without dragging away into a scroll) raises onClick
// while it is interactable. Every click in an engine is first announced on ClickAnnounced(engine),
// where the game hangs its click sound.
#include "engine/Event.h"
#include "engine/Selectable.h"

namespace tapfall::engine {

class Engine;

class Button : public Selectable {
  public:
    Button() = default;
    // A copy keeps the settings; listeners belong to the original (they are added by code).
    Button(const Button& o) : Selectable(o) {}

    Event<> onClick;

    template <class V>
    static void Describe(V& v) {
        DescribeSelectable<Button>(v);
    }

    // Clicks the button as the player would (nothing when it is not interactable or not active).
    void Press();
    void OnPointerClick(PointerEventData& e) override;

    static Event<Button&>& ClickAnnounced(Engine& engine);

  private:
    struct Hooks {
        Event<Button&> clicked;
    };
};

}  // namespace tapfall::engine
