#include "engine/EngineComponents.h"

#include "engine/ComponentRegistry.h"
#include "engine/SpriteRenderer.h"

namespace tapfall::engine {

void RegisterEngineComponents(ComponentRegistry& r) {
    r.Register<SpriteRenderer>("SpriteRenderer");
    r.Register<SortingGroup>("SortingGroup");
}

}  // namespace tapfall::engine
