/*
 * Fetches the JellyFlags object kept among the given engine's globals.
 */
#include "items/JellyFlags.h"

#include "engine/Engine.h"

namespace tapfall {

JellyFlags& JellyFlags::Of(engine::Engine& engine) {
    return engine.Globals<JellyFlags>();
}

}  // namespace tapfall
