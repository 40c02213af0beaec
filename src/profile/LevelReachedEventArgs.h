#pragma once

namespace tapfall {

// The level a level-selection screen chose or its character reached.
struct LevelReachedEventArgs {
    int Number = 0;
};

}  // namespace tapfall
