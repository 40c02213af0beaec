#pragma once
// The text form of a simulation run's level settings, as the simulator's reports carry them.
#include <string>

namespace tapfall {

struct JsonLevelSettings {
    std::string level, colors, moves;

    bool operator==(const JsonLevelSettings&) const = default;

    template <class V>
    static void Describe(V& v) {
        v("level", &JsonLevelSettings::level);
        v("colors", &JsonLevelSettings::colors);
        v("moves", &JsonLevelSettings::moves);
    }
};

}  // namespace tapfall
