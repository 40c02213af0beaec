#pragma once
// A label showing the translation of `extraText`, a space and the value reached from `instanceObject`
// through `propertyPath` ("gameSettings.CapOfLife": each segment a field of the value before it).
// A path that names no field raises "Properties path is not correct" and leaves the label unchanged.
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace tapfall {

class ValueFromProperty : public engine::Component {
  public:
    static constexpr const char* kPathError = "Properties path is not correct";

    engine::Ref<engine::Component> instanceObject;
    std::string propertyPath;
    std::string extraText;

    void Start() override;
    // The text form of the value at the path; throws std::runtime_error(kPathError) when there is none.
    std::string ReadValue() const;

    template <class V>
    static void Describe(V& v) {
        v("instanceObject", &ValueFromProperty::instanceObject);
        v("propertyPath", &ValueFromProperty::propertyPath);
        v("extraText", &ValueFromProperty::extraText);
    }
};

}  // namespace tapfall
