#pragma once
// Component kinds of the board library for object templates.
namespace tapfall::engine {
class ComponentRegistry;
}

namespace tapfall {

void RegisterBoardComponents(engine::ComponentRegistry& registry);

}  // namespace tapfall
