/*
 * Registers the component kinds and the three menu scenes, and builds those scenes from templates.
 * Registering a scene only hands the engine a build function. RegisterMenuScenes belongs before
 * the first scene is built, because it supplies the kinds the scenes use.
 */
#include "ui/MenuScenes.h"

#include "board/BoardComponents.h"
#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "items/BonusComponents.h"
#include "items/ObstacleComponents.h"
#include "level/LevelComponents.h"
#include "level/LevelScene.h"
#include "profile/ProfileComponents.h"
#include "ui/UiComponents.h"

namespace tapfall {

void BuildSceneTemplate(engine::Engine& engine, const std::string& resourcePath) {
    engine.resources().LoadTemplate(resourcePath)->Instantiate(engine);
}

void BuildGameScene(engine::Engine& engine) {
    // The profile goes first: the level manager asks it for the level to play when it wakes.
    BuildSceneTemplate(engine, "Scenes/AppWide");
    // Built between the two templates, so the app-wide objects exist before the level and the
    // popups join a level already built.
    BuildLevelScene(engine);
    BuildSceneTemplate(engine, "Scenes/LevelPopups");
}

void RegisterMenuScenes(engine::Engine& engine) {
    auto& registry = engine.registry();
    // One kind stands for its whole library: if "Field" is found, all board components count as
    // registered, which lets this function run again without registering them twice.
    if (!registry.Find("Field")) RegisterBoardComponents(registry);
    if (!registry.Find("Rocket")) RegisterBonusComponents(registry);
    if (!registry.Find("Box")) RegisterObstacleComponents(registry);
    if (!registry.Find("LevelManager")) RegisterLevelComponents(registry);
    if (!registry.Find("GameManager")) RegisterProfileComponents(registry);
    if (!registry.Find("PopupManager")) RegisterUiComponents(registry);
    engine.RegisterScene("splash", [](engine::Engine& e) { BuildSceneTemplate(e, "Scenes/Splash"); });
    engine.RegisterScene("main", [](engine::Engine& e) { BuildSceneTemplate(e, "Scenes/Main"); });
    engine.RegisterScene("game", &BuildGameScene);
}

}  // namespace tapfall
