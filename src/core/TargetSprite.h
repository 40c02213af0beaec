#pragma once
// A runtime target: one entry of the target panel, derived from a level's targets.
#include <string>
#include <vector>

#include "core/TemplateRef.h"

namespace tapfall {

struct Level;

struct TargetSprite {
    std::vector<std::string> sprites;  // the panel icon first, then every board picture of the kind
    int count = 0;                     // the required amount
    bool countFromField = false;
    TemplateRef template_;

    bool operator==(const TargetSprite&) const = default;
};

// The panel entries of a level, in order (Field.PrepareTargets). Every target kind must be resolved
// (Level::Load does it). A kind may give several entries, one per panel icon with a non-zero amount,
// or one per panel icon when it counts from the board.
std::vector<TargetSprite> BuildTargetSprites(const Level& level);

}  // namespace tapfall
