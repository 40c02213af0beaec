#pragma once
// Component kinds and engine services of the map library.
namespace tapfall::engine {
class ComponentRegistry;
class Engine;
}  // namespace tapfall::engine

namespace tapfall {

// The map's component kinds for object templates (the scrolling map and the grid add theirs here).
void RegisterMapComponents(engine::ComponentRegistry& registry);
// What the map library provides to the layers below it: the progress store maker of GameManager.
void InstallMapServices(engine::Engine& engine);

}  // namespace tapfall
