/*
 * Finds the graphic's own RectTransform and the nearest Canvas at or above its object, searching
 * afresh on each call.
 */
#include "engine/Graphic.h"

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace tapfall::engine {

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

}  // namespace tapfall::engine
