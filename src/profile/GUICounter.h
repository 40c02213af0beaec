#pragma once
// An integer shown on screen (coins, lives, score, moves): never below 0, optionally kept in the
// preference store under `saveName`, optionally defaulting to a GameSettings field named by
// `defaultField`, shown in a text label and announced through OnChangeValue.
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace tapfall {

class GUICounter : public engine::Component {
  public:
    int value = 0;
    std::string saveName;                 // preference key; "" = not persisted
    std::string defaultField;             // GameSettings field giving the default; "" = none
    engine::Ref<engine::Text> guiObject;  // null: the label on this counter's own object
    engine::Event<int> OnChangeValue;     // the new value, after every change

    GUICounter() = default;
    // A copy takes the settings, not the listeners of the original.
    GUICounter(const GUICounter& o)
        : Component(o),
          value(o.value),
          saveName(o.saveName),
          defaultField(o.defaultField),
          guiObject(o.guiObject) {}

    // Reads the stored value; on the first launch a counter that was never stored takes its default.
    void Awake() override;

    void SetValue(int v);
    void IncrementValue(int v);
    void DecrementValue(int v);
    void UpdateGUI();
    // Sets the value to the GameSettings field named by defaultField (an unknown name is logged).
    void RestoreDefault();
    int GetValue() const { return value; }

    // Template and property fields; Self is the registered kind (a derived counter).
    template <class Self, class V>
    static void Fields(V& v) {
        v("value", static_cast<int Self::*>(&GUICounter::value));
        v("saveName", static_cast<std::string Self::*>(&GUICounter::saveName));
        v("defaultField", static_cast<std::string Self::*>(&GUICounter::defaultField));
        v("guiObject", static_cast<engine::Ref<engine::Text> Self::*>(&GUICounter::guiObject));
    }

  private:
    void Store();
};

}  // namespace tapfall
