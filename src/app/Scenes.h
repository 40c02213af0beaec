#pragma once
// The game's scenes by name. Each part of the game adds its scene builders here.
#include <string>
#include <vector>

namespace tapfall::engine {
class Engine;
}

namespace tapfall {

// Registers every scene the program knows with an engine; returns their names.
std::vector<std::string> RegisterScenes(engine::Engine& engine);
// The scene a plain start opens: the splash scene once there is one, else the asset gallery.
std::string FirstScene(const engine::Engine& engine);

}  // namespace tapfall
