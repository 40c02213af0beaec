#pragma once
// An integer of the level being played shown on screen (the moves left, the score): never below 0,
// shown in a text label and announced through OnChangeValue after every change. Not stored: a level
// scene starts it afresh.
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace tapfall {

class PlayCounter : public engine::Component {
public:
    int value = 0;
    engine::Ref<engine::Text> guiObject;  // null: the label on this counter's own object
    engine::Event<int> OnChangeValue;     // the new value, after every change

    template <class V>
    static void Describe(V& v) {
        v("value", &PlayCounter::value);
        v("guiObject", &PlayCounter::guiObject);
    }

    PlayCounter() = default;
    // A copy takes the settings, not the listeners of the original.
    PlayCounter(const PlayCounter& o) : Component(o), value(o.value), guiObject(o.guiObject) {}

    void SetValue(int v);
    void IncrementValue(int v);
    void DecrementValue(int v);
    // Raises OnChangeValue and shows the value in the label.
    void UpdateGUI();
    int GetValue() const { return value; }

    void Awake() override;
};

}  // namespace tapfall
