/*
 * Maps sorting layer names to their positions in one fixed back-to-front list.
 */
#include "engine/SortingLayers.h"

namespace tapfall::engine {

const std::vector<std::string>& SortingLayers::Names() {
    static const std::vector<std::string> names{"Background", "Default", "Board",  "Items",
                                                "Effects",    "UI",      "Popups", "Overlay"};
    return names;
}

int SortingLayers::Find(std::string_view name) {
    const auto& n = Names();
    for (size_t i = 0; i < n.size(); ++i)
        if (n[i] == name) return int(i);
    return -1;
}

int SortingLayers::DefaultIndex() {
    // Has to match the position of "Default" in Names(), since IndexOf falls back to it for
    // unknown names.
    return 1;
}

int SortingLayers::IndexOf(std::string_view name) {
    int i = Find(name);
    return i < 0 ? DefaultIndex() : i;
}

}  // namespace tapfall::engine
