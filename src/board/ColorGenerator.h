#pragma once
// Random block colours.
#include <span>

namespace tapfall::engine {
class Random;
}

namespace tapfall {

class ColorGenerator {
public:
    // A colour from 0 to maxColors - 1, drawn again while it is excluded, but only while fewer than
    // maxColors - 1 colours are excluded: with that many the first draw stands, so it never loops.
    // onlyNONEType has no effect.
    static int GenColor(engine::Random& random, int maxColors, std::span<const int> exceptColors,
                        bool onlyNONEType = false);
    // The same with the random source of the current engine.
    static int GenColor(int maxColors, std::span<const int> exceptColors, bool onlyNONEType = false);
};

}  // namespace tapfall
