#pragma once
// A label showing `extraText`, a space and the integer GameSettings field named `settingsField`.
#include <string>

#include "engine/Component.h"

namespace tapfall {

class ValueFromSettings : public engine::Component {
  public:
    std::string settingsField;
    std::string extraText;

    // An unknown field is logged and leaves the label as it was.
    void Start() override;

    template <class V>
    static void Describe(V& v) {
        v("settingsField", &ValueFromSettings::settingsField);
        v("extraText", &ValueFromSettings::extraText);
    }
};

}  // namespace tapfall
