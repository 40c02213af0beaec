/*
 * Returns a one-entry list whose function registers the game's component kinds.
 */
#include "levelcheck/GameComponents.h"

#include "game/GameComponents.h"

namespace tapfall::tools {

std::vector<ComponentRegistrar> GameComponentRegistrars() { return {&RegisterGameComponents}; }

}  // namespace tapfall::tools
