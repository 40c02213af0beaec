/*
 * Gives each engine one shared LevelEvents where raisers and listeners meet.
 */
#include "profile/LevelEvents.h"

#include "engine/Engine.h"

namespace tapfall {

LevelEvents& LevelEvents::Of(engine::Engine& engine) {
    return engine.Globals<LevelEvents>();
}

}  // namespace tapfall
