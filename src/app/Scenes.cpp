#include "app/Scenes.h"

#include "app/GalleryScene.h"
#include "engine/Engine.h"

namespace tapfall {

std::vector<std::string> RegisterScenes(engine::Engine& engine) {
    std::vector<std::string> names;
    auto add = [&](const std::string& name, engine::Engine::SceneBuilder builder) {
        engine.RegisterScene(name, std::move(builder));
        names.push_back(name);
    };
    add(GalleryScene::kName, &GalleryScene::Build);
    return names;
}

std::string FirstScene(const engine::Engine& engine) {
    if (engine.HasScene("splash")) return "splash";
    return GalleryScene::kName;
}

}  // namespace tapfall
