#pragma once
// The level label: the translated term "Level", a space and the number of the level being played (or,
// with no level running, of the progress store's current level).
#include <string>

#include "engine/Component.h"

namespace tapfall {

class LevelCounter : public engine::Component {
public:
    std::string extraText;  // kept; nothing reads it

    template <class V>
    static void Describe(V& v) {
        v("extraText", &LevelCounter::extraText);
    }

    void Start() override;
};

}  // namespace tapfall
