/*
 * Binds each obstacle class to the string that templates use for it; changing a string here leaves
 * templates that still use the old one without their component.
 */
#include "items/ObstacleComponents.h"

#include "engine/ComponentRegistry.h"
#include "items/Aquarium.h"
#include "items/Box.h"
#include "items/JellySpreading.h"
#include "items/LayeredBlock.h"
#include "items/OverlapItem.h"
#include "items/Snail.h"

namespace tapfall {

void RegisterObstacleComponents(engine::ComponentRegistry& r) {
    r.Register<LayeredBlock>("LayeredBlock");
    r.Register<Box>("Box");
    r.Register<JellySpreading>("JellySpreading");
    r.Register<Snail>("Snail");
    r.Register<Aquarium>("Aquarium");
    r.Register<OverlapItem>("OverlapItem");
}

}  // namespace tapfall
