/*
 * Polls the inherited count at every update, whatever changed it.
 */
#include "level/TargetObjectFail.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace tapfall {

void TargetObjectFail::Update() {
    if (count <= 0) gameObject().SetActive(false);
}

}  // namespace tapfall
