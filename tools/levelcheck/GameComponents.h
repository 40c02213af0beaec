#pragma once
// The component kinds of every game library, so that templates build in the checker's engine as
// they do in the game.
#include <vector>

namespace tapfall::engine {
class ComponentRegistry;
}

namespace tapfall::tools {

using ComponentRegistrar = void (*)(engine::ComponentRegistry&);

// Each game library's Register<Folder>Components, lowest library first.
std::vector<ComponentRegistrar> GameComponentRegistrars();

}  // namespace tapfall::tools
