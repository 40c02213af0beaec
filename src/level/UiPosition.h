#pragma once
// Where an interface element is in the world right now. Interface layout runs when the engine draws
// or looks under a pointer; a picture that flies to an element must not aim at a stale place (the
// camera, and a screen-space canvas with it, may have moved since), so the element's rectangles are
// laid out from its canvas down first.
#include "engine/Math.h"

namespace tapfall::engine {
class GameObject;
}

namespace tapfall {

// The element's world position, on the plane z = 0 of the board.
engine::Vec3 UiWorldPosition(engine::GameObject& element);

}  // namespace tapfall
