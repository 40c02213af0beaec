/*
 * Passes the level-selection events through to the engine's shared LevelEvents, so listeners and
 * screens using the same engine meet at the same event; the variants ending in an underscore raise
 * it.
 */
#include "map/Levels.h"

#include "engine/Engine.h"

namespace tapfall {

LevelEvents::LevelEvent& Levels::LevelSelected(engine::Engine& engine) {
    return LevelEvents::Of(engine).LevelSelected;
}

LevelEvents::LevelEvent& Levels::LevelReached(engine::Engine& engine) {
    return LevelEvents::Of(engine).LevelReached;
}

void Levels::LevelSelected_(Levels& map, int number) {
    LevelSelected(map.GetEngine()).Invoke(&map, LevelReachedEventArgs{number});
}

void Levels::LevelReached_(Levels& map, int number) {
    LevelReached(map.GetEngine()).Invoke(&map, LevelReachedEventArgs{number});
}

}  // namespace tapfall
