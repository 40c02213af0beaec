/*
 * Fetches the event set from the engine's globals, shared by its callers.
 */
#include "level/LevelManagerEvents.h"

#include "engine/Engine.h"

namespace tapfall {

LevelManagerEvents& LevelManagerEvents::Of(engine::Engine& engine) { return engine.Globals<LevelManagerEvents>(); }

}  // namespace tapfall
