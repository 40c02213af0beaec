#include "ui/UiComponents.h"

#include "engine/ComponentRegistry.h"
#include "ui/ObjectPooler.h"
#include "ui/PoolBehaviour.h"
#include "ui/SoundComponents.h"

namespace tapfall {

void RegisterUiComponents(engine::ComponentRegistry& r) {
    r.Register<ObjectPooler>("ObjectPooler");
    r.Register<PoolBehaviour>("PoolBehaviour");
    RegisterSoundComponents(r);
}

}  // namespace tapfall
