/*
 * Sets the animator's hit trigger, then passes all arguments on to the common destruction, with or
 * without an animator.
 */
#include "items/Box.h"

#include "engine/Engine.h"

namespace tapfall {

void Box::DestroyItemStart(bool noScore, float delay, bool noEffect, std::string effectName,
                           bool destroyAround) {
    if (animator) animator->SetTrigger("fish");
    Item::DestroyItemStart(noScore, delay, noEffect, std::move(effectName), destroyAround);
}

}  // namespace tapfall
