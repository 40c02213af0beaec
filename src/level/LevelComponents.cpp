/*
 * Ties the level component classes to the names by which the registry knows them, so that object
 * templates can ask for them. It has to run before a template using one of these names is built.
 */
#include "level/LevelComponents.h"

#include "engine/ComponentRegistry.h"
#include "level/GUIStar.h"
#include "level/LevelCounter.h"
#include "level/LevelManager.h"
#include "level/PlayCounter.h"
#include "level/Progressbar.h"
#include "level/ScoreAnimation.h"
#include "level/StarAnimation.h"
#include "level/TargetContainer.h"
#include "level/TargetObject.h"
#include "level/TargetObjectFail.h"
#include "level/TrailEffect.h"

namespace tapfall {

void RegisterLevelComponents(engine::ComponentRegistry& r) {
    // The string is the key, separate from the class name: renaming a class needs no change to it.
    r.Register<LevelManager>("LevelManager");
    r.Register<PlayCounter>("PlayCounter");
    r.Register<TargetContainer>("TargetContainer");
    r.Register<TargetObject>("TargetObject");
    r.Register<TargetObjectFail>("TargetObjectFail");
    r.Register<TrailEffect>("TrailEffect");
    r.Register<Progressbar>("Progressbar");
    r.Register<GUIStar>("GUIStar");
    r.Register<StarAnimation>("StarAnimation");
    r.Register<ScoreAnimation>("ScoreAnimation");
    r.Register<LevelCounter>("LevelCounter");
}

}  // namespace tapfall
