/*
 * Fires one of two events on enable, depending on whether lives are full; without a manager,
 * neither fires.
 */
#include "profile/LifePanelActivator.h"

#include "engine/Engine.h"
#include "profile/GameManager.h"

namespace tapfall {

void LifePanelActivator::OnEnable() {
    auto* manager = GameManager::Instance(GetEngine());
    if (!manager) return;
    if (manager->IsLifeFull())
        IsLifeFull.Invoke();
    else
        IsLifeNonFull.Invoke();
}

}  // namespace tapfall
