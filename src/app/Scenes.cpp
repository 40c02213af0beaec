/*
 * Collects the scene names from the game setup, appends the gallery last and picks the start scene
 * by asking the engine whether "splash" is registered, so registration has to come first.
 */
#include "app/Scenes.h"

#include "app/GalleryScene.h"
#include "engine/Engine.h"
#include "game/GameSetup.h"

namespace tapfall {

std::vector<std::string> RegisterScenes(engine::Engine& engine) {
    std::vector<std::string> names = SetUpGame(engine);
    engine.RegisterScene(GalleryScene::kName, &GalleryScene::Build);
    names.push_back(GalleryScene::kName);
    return names;
}

std::string FirstScene(const engine::Engine& engine) {
    if (engine.HasScene("splash")) return "splash";
    return GalleryScene::kName;
}

}  // namespace tapfall
