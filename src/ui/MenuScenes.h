#pragma once
// The scenes of the menu flow and the popup layers of every scene, built from the scene templates under
// resources/Scenes/:
//   "splash"  Scenes/Splash: the first screen; it moves on to "main" once drawn
//   "main"    Scenes/Main: the app-wide objects (Scenes/AppWide), the coins and lives bar and the popup
//             layer whose start menu leads on to the levels
//   "game"    the level scene (BuildLevelScene) with the app-wide objects before it and the level's
//             popup layer, pause button and music after it (Scenes/LevelPopups)
#include <string>

namespace tapfall::engine {
class Engine;
}

namespace tapfall {

// Registers "splash", "main" and "game" with the engine, and the component kinds of the libraries the
// scenes use (ui, profile, level, items, board) when they are not registered yet.
void RegisterMenuScenes(engine::Engine& engine);
// Builds a scene template into the current scene (throws DataError naming the template when it is bad).
void BuildSceneTemplate(engine::Engine& engine, const std::string& resourcePath);
// The level scene with its popups: what "game" builds.
void BuildGameScene(engine::Engine& engine);

}  // namespace tapfall
