/*
 * Finds a counter by kind name on enable, mirrors its changes into a label and stops listening on
 * disable.
 */
#include "profile/GUICounterReceiver.h"

#include "engine/Engine.h"
#include "profile/GUICounter.h"

namespace tapfall {

GUICounter* GUICounterReceiver::FindCounter(engine::Engine& engine, const std::string& kindName) {
    // Unregistered kinds carry their C++ name.
    std::string qualified = "tapfall::" + kindName;
    for (auto* c : engine.FindObjectsOfType<GUICounter>())
        if (c->KindName() == kindName || c->KindName() == qualified) return c;
    return nullptr;
}

void GUICounterReceiver::OnEnable() {
    if (!label) label = GetComponent<engine::Text>();
    GUICounter* counter = FindCounter(GetEngine(), nameGUICounter);
    if (!counter) return;
    // The callback captures this object, so OnDisable has to drop the subscription.
    subscription_ = counter->OnChangeValue.Subscribe([this](int v) { Show(v); });
    // The subscription only brings later changes; this call fills in the present value.
    Show(counter->GetValue());
}

void GUICounterReceiver::OnDisable() {
    subscription_.Disconnect();
}

void GUICounterReceiver::Show(int value) {
    if (auto* t = label.Get()) t->text = std::to_string(value);
}

}  // namespace tapfall
