#include "game/GameSetup.h"

#include "engine/Engine.h"
#include "game/GameComponents.h"
#if TAPFALL_HAS_LEVEL && __has_include("level/LevelScene.h")
#define TAPFALL_SCENE_LEVEL 1
#include "level/LevelScene.h"
#endif
#if TAPFALL_HAS_MAP && __has_include("map/MapComponents.h")
#define TAPFALL_SERVICES_MAP 1
#include "map/MapComponents.h"
#endif
#if TAPFALL_HAS_UI && __has_include("ui/MenuScenes.h")
#define TAPFALL_SCENE_MENUS 1
#include "ui/MenuScenes.h"
#endif

namespace tapfall {

std::vector<std::string> SetUpGame(engine::Engine& engine) {
    RegisterGameComponents(engine.registry());
#if TAPFALL_SERVICES_MAP
    InstallMapServices(engine);
#endif
    std::vector<std::string> names;
#if TAPFALL_SCENE_MENUS
    RegisterMenuScenes(engine);
    for (const char* n : {"splash", "main"})
        if (engine.HasScene(n)) names.emplace_back(n);
#endif
#if TAPFALL_SCENE_LEVEL
    // The interface library builds "game" with its popups around the level; only a build without it
    // registers the bare level scene.
    if (!engine.HasScene(kLevelSceneName))
        engine.RegisterScene(kLevelSceneName, [](engine::Engine& e) { BuildLevelScene(e); });
    names.emplace_back(kLevelSceneName);
#endif
    return names;
}

}  // namespace tapfall
