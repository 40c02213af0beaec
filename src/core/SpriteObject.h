#pragma once
// One picture of a target kind.
#include <string>

namespace tapfall {

struct SpriteObject {
    std::string icon;       // sprite name
    bool uiSprite = false;  // true: a target-panel icon; false: a board piece that counts for the target
    int count = 0;

    bool operator==(const SpriteObject&) const = default;

    template <class V>
    static void Describe(V& v) {
        v("icon", &SpriteObject::icon);
        v("uiSprite", &SpriteObject::uiSprite);
        v("count", &SpriteObject::count);
    }
};

}  // namespace tapfall
