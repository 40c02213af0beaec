#pragma once
namespace tapfall::engine {
class ComponentRegistry;
// Registers the engine's own component kinds (renderers, interface elements, animators, audio,
// physics) under their template names. Each engine calls it once when it is made.
void RegisterEngineComponents(ComponentRegistry& registry);
}  // namespace tapfall::engine
