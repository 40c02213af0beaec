#include "board/ColorGenerator.h"

#include <algorithm>

#include "engine/Engine.h"

namespace tapfall {

int ColorGenerator::GenColor(engine::Random& random, int maxColors, std::span<const int> exceptColors,
                             bool /*onlyNONEType*/) {
    auto excluded = [&](int c) { return std::find(exceptColors.begin(), exceptColors.end(), c) != exceptColors.end(); };
    int c = random.Range(0, maxColors);
    // Fewer exclusions than maxColors - 1 always leave a free colour, so this ends.
    while (excluded(c) && int(exceptColors.size()) < maxColors - 1) c = random.Range(0, maxColors);
    return c;
}

int ColorGenerator::GenColor(int maxColors, std::span<const int> exceptColors, bool onlyNONEType) {
    return GenColor(engine::Engine::Current().random(), maxColors, exceptColors, onlyNONEType);
}

}  // namespace tapfall
