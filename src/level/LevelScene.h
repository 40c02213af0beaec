#pragma once
// The level scene "game": the main camera with its board fit, the scene's object pool, the board on
// its pivot, the level manager and the level's interface (moves, target panel, score bar with its
// three stars, level label, skip control, regeneration message), laid out for a portrait 1080 x 1920
// reference screen. The popups, the sound player and the profile join from their own libraries.
#include <string>

namespace tapfall::engine {
class Engine;
}

namespace tapfall {

inline constexpr const char* kLevelSceneName = "game";

// Builds the level scene into the engine (a scene builder: engine.RegisterScene("game", ...)). The
// object pool is the component kind named by poolKind, made through the engine's registry so that
// the scene takes the pool of the library that provides it.
void BuildLevelScene(engine::Engine& engine, const std::string& poolKind = "ObjectPooler");

}  // namespace tapfall
