#include "levelcheck/GameComponents.h"

#include "core/CoreComponents.h"

namespace tapfall::tools {

std::vector<ComponentRegistrar> GameComponentRegistrars() {
    // Add Register<Folder>Components here as each game library gets component kinds.
    return {&RegisterCoreComponents};
}

}  // namespace tapfall::tools
