#pragma once
// Required amounts of one target: values[u] belongs to entry u of the kind's targetSprites.
// JSON: a list of at most 20 ints, missing entries are 0 ([12] is 12 of the first picture); the record
// form {"values": [...]} reads too.
#include <array>
#include <cstddef>

#include "engine/Json.h"

namespace tapfall {

struct CountArray {
    static constexpr size_t kSize = 20;
    std::array<int, kSize> values{};

    // values[u], or 0 past the end.
    int At(size_t u) const { return u < kSize ? values[u] : 0; }
    bool operator==(const CountArray&) const = default;
};

void ReadJson(const engine::JsonReader& r, CountArray& out);
engine::Json WriteJson(const CountArray& v);

}  // namespace tapfall
