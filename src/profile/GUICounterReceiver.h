#pragma once
// A label that shows a live counter of a named kind ("CoinsCounter", "LifeCounter") while enabled.
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace tapfall {

class GUICounter;

class GUICounterReceiver : public engine::Component {
  public:
    std::string nameGUICounter;       // kind name of the counter to show
    engine::Ref<engine::Text> label;  // null: the label on this object

    GUICounterReceiver() = default;
    GUICounterReceiver(const GUICounterReceiver& o)
        : Component(o), nameGUICounter(o.nameGUICounter), label(o.label) {}

    void OnEnable() override;
    void OnDisable() override;

    // The first live counter whose kind is `kindName`, or null.
    static GUICounter* FindCounter(engine::Engine& engine, const std::string& kindName);

    template <class V>
    static void Describe(V& v) {
        v("nameGUICounter", &GUICounterReceiver::nameGUICounter);
        v("label", &GUICounterReceiver::label);
    }

  private:
    void Show(int value);
    // Listening instead of taking over the counter's own label lets several labels show one counter.
    engine::ScopedConnection subscription_;
};

}  // namespace tapfall
