/*
 * Registers no component kinds; the registry passed in stays untouched.
 */
#include "core/CoreComponents.h"

#include "engine/ComponentRegistry.h"

namespace tapfall {

void RegisterCoreComponents(engine::ComponentRegistry& /*registry*/) {}

}  // namespace tapfall
