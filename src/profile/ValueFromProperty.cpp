/*
 * Follows a dotted path from a component, field by field, and writes the final value into the
 * label once at start.
 */
#include "profile/ValueFromProperty.h"

#include <stdexcept>

#include "engine/Engine.h"
#include "engine/Text.h"
#include "profile/ProfileHooks.h"
#include "profile/PropertyNode.h"

namespace tapfall {

std::string ValueFromProperty::ReadValue() const {
    const engine::Component* object = instanceObject.Get();
    if (!object) throw std::runtime_error(kPathError);
    std::optional<PropertyNode> node = PropertyNode::OfComponent(*object);
    std::string_view rest = propertyPath;
    // For "gameSettings.CapOfLife" the first pass takes "gameSettings" and cuts through the dot,
    // the second takes "CapOfLife" and breaks; a missing field empties node and ends the loop.
    while (node) {
        size_t dot = rest.find('.');
        node = node->Field(rest.substr(0, dot));
        if (dot == std::string_view::npos) break;
        rest.remove_prefix(dot + 1);
    }
    if (!node) throw std::runtime_error(kPathError);
    return node->Text();
}

void ValueFromProperty::Start() {
    std::string value = ReadValue();  // throws before the label is touched
    if (auto* label = GetComponent<engine::Text>())
        label->text = ProfileHooks::Of(GetEngine()).Translate(extraText) + " " + value;
}

}  // namespace tapfall
