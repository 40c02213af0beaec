#pragma once
// An editor picture of one layer of a layered item.
#include <string>

#include "engine/Json.h"
#include "engine/Math.h"

namespace tapfall {

struct TexPos {
    std::string texture;  // sprite name
    engine::Vec2 pos;
    engine::Vec2 scale{1, 1};
    engine::Vec3 rotation;

    bool operator==(const TexPos&) const = default;

    template <class V>
    static void Describe(V& v) {
        v("texture", &TexPos::texture);
        v("pos", &TexPos::pos);
        v("scale", &TexPos::scale);
        v("rotation", &TexPos::rotation);
    }
};

}  // namespace tapfall
