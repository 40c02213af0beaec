#pragma once
// Component kinds of the core library for object templates. Core has none of its own yet; the hook
// exists so every game library registers the same way (Register<Folder>Components).
namespace tapfall::engine {
class ComponentRegistry;
}

namespace tapfall {

void RegisterCoreComponents(engine::ComponentRegistry& registry);

}  // namespace tapfall
