#pragma once
#include <vector>
#include <string>

namespace tapfall::engine {
class Engine;
}

namespace tapfall {

// Makes an engine ready to run the game: every component kind, the progress store, and the game's
// scenes ("splash", "main", "game", ... as their libraries provide them). Returns the scene names.
std::vector<std::string> SetUpGame(engine::Engine& engine);

}  // namespace tapfall
