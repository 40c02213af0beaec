#include "map/MapComponents.h"

#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "map/MapProgressManager.h"

namespace tapfall {

void RegisterMapComponents(engine::ComponentRegistry&) {
    // Levels is only a base: its screens register themselves under their own names.
}

void InstallMapServices(engine::Engine& engine) {
    MapProgressManager::Install(engine);
}

}  // namespace tapfall
