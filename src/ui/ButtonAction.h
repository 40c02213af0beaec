#pragma once
// Wires a button of a screen layout to public actions by name, so layouts stay data:
//
//   { "type": "ButtonAction", "action": "OpenScene", "argument": "game" }
//   { "type": "ButtonAction", "calls": [ { "action": "SpendLife", "argument": "false" },
//                                         { "action": "RestartLevel" } ] }
//   { "type": "ButtonAction", "manager": true, "action": "Show", "argument": "pause" }
//
// The calls go, in order, to the receiver: the scene's popup manager with `manager`, else the object
// named by `target`, else the nearest object at or above the button with a component that takes
// actions (a Popup, a SceneOpener). A click also plays the interface click sound. An action the
// receiver does not know is reported once the button starts, naming the button.
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "ui/ButtonCall.h"

namespace tapfall {

class IButtonActions;

class ButtonAction : public engine::Component {
  public:
    engine::Ref<engine::Button> button;      // null: the button on this object
    engine::Ref<engine::GameObject> target;  // null: the nearest receiver at or above this object
    bool manager = false;                    // the scene's popup manager receives the calls
    std::string action;                      // a single call ...
    std::string argument;
    std::vector<ButtonCall> calls;  // ... or several, after it
    bool clickSound = true;

    template <class V>
    static void Describe(V& v) {
        v("button", &ButtonAction::button);
        v("target", &ButtonAction::target);
        v("manager", &ButtonAction::manager);
        v("action", &ButtonAction::action);
        v("argument", &ButtonAction::argument);
        v("calls", &ButtonAction::calls);
        v("clickSound", &ButtonAction::clickSound);
    }

    ButtonAction() = default;
    // A copy takes the settings; the click subscription belongs to the original.
    ButtonAction(const ButtonAction& o)
        : Component(o),
          button(o.button),
          target(o.target),
          manager(o.manager),
          action(o.action),
          argument(o.argument),
          calls(o.calls),
          clickSound(o.clickSound) {}

    // Every call in order (the single one first).
    std::vector<ButtonCall> Calls() const;
    // Where the calls go now; null when there is no receiver.
    IButtonActions* Receiver() const;
    // Runs the calls, as a click does.
    void Run();

    void Awake() override;
    void Start() override;

  private:
    engine::ScopedConnection clicked_;
};

}  // namespace tapfall
