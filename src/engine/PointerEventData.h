#pragma once
// What a pointer callback learns about the press, release, move or click that caused it. The object
// pointers are valid during the callback only; keep a Ref to hold on to one.
#include "engine/Math.h"

namespace tapfall::engine {

class GameObject;

struct PointerEventData {
    int pointerId = 0;
    bool touch = false;          // a finger (it leaves its object when lifted); else the mouse
    Vec2 position{};             // screen pixels, y up
    Vec2 delta{};                // movement since the previous event of this pointer
    Vec2 pressPosition{};        // where the current press began
    Vec2 scrollDelta{};          // mouse wheel notches (y > 0: away from the user)
    Vec3 worldPosition{};        // the hit point in the hit object's world (see Canvas for interfaces)
    bool overInterface = false;  // the hit is an interface element
    GameObject* pointerEnter = nullptr;     // the object under the pointer (the raw hit)
    GameObject* pointerPress = nullptr;     // the object that took the press
    GameObject* rawPointerPress = nullptr;  // the object hit when the press began
    GameObject* pointerDrag = nullptr;      // the object being dragged
    int clickCount = 0;                     // presses in quick succession at one place
    bool eligibleForClick = false;
    bool dragging = false;
    bool used = false;

    void Use() { used = true; }
};

}  // namespace tapfall::engine
