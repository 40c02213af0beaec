/*
 * Finds a settings field by name by running the record's own Describe list with a visitor, so a
 * field added there becomes reachable here without a second table.
 */
#include "core/GameSettings.h"

#include <optional>
#include <stdexcept>

namespace tapfall {

namespace {
struct AttributeFinder {
    const GameSettings& settings;
    const std::string& name;
    std::optional<GameSettings::Attribute> found;
    template <class M>
    void operator()(const char* field, M GameSettings::*member) {
        // Stores a pointer, not a value: it is valid while the settings record lives and shows
        // later changes. A field type outside the Attribute variant does not compile.
        if (!found && name == field) found = GameSettings::Attribute(&(settings.*member));
    }
};
}  // namespace

GameSettings::Attribute GameSettings::GetAttributeValue(const std::string& name) const {
    AttributeFinder finder{*this, name, std::nullopt};
    Describe(finder);
    if (!finder.found) throw std::out_of_range("GameSettings has no field named '" + name + "'");
    return *finder.found;
}

int GameSettings::GetAttribute(const std::string& name) const {
    Attribute a = GetAttributeValue(name);
    if (auto i = std::get_if<const int*>(&a)) return **i;
    if (auto b = std::get_if<const bool*>(&a)) return **b ? 1 : 0;
    if (auto m = std::get_if<const MapTypes*>(&a)) return int(**m);
    throw std::invalid_argument("GameSettings field '" + name + "' is not a number");
}

}  // namespace tapfall
