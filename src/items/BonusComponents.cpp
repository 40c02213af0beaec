/*
 * Ties the component classes of the bonuses and their effects to the names a registry knows them
 * by, all in one function.
 */
#include "items/BonusComponents.h"

#include "engine/ComponentRegistry.h"
#include "items/AutoDestroySignal.h"
#include "items/Bomb.h"
#include "items/BonusItem.h"
#include "items/BonusRocketEffectData.h"
#include "items/Lightning.h"
#include "items/Pinwheel.h"
#include "items/PinwheelBlade.h"
#include "items/Rocket.h"
#include "items/RocketTrigger.h"

namespace tapfall {

void RegisterBonusComponents(engine::ComponentRegistry& r) {
    // BonusItem is registered as a kind of its own too, beside the three kinds derived from it.
    r.Register<BonusItem>("BonusItem");
    r.Register<Rocket>("Rocket");
    r.Register<Bomb>("Bomb");
    r.Register<Pinwheel>("Pinwheel");
    r.Register<PinwheelBlade>("PinwheelBlade");
    r.Register<RocketTrigger>("RocketTrigger");
    r.Register<BonusRocketEffectData>("BonusRocketEffectData");
    r.Register<Lightning>("Lightning");
    r.Register<AutoDestroySignal>("AutoDestroySignal");
}

}  // namespace tapfall
