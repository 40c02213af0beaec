#pragma once
// Turns the graphic on its object into a dimming that covers its rectangle everywhere except a
// cut-out: the `cutout` element when set, else the nearest Mask above it. When the cut-out element has
// an Image with a sprite and useSpriteShape is set, the hole takes the sprite's shape (back ends that
// cannot draw shaped holes cut its rectangle). Pointer hits pass through the hole, so what shows
// through it (a tutorial's highlighted cells) can still be tapped.
#include "engine/Component.h"
#include "engine/Object.h"

namespace tapfall::engine {

class RectTransform;

class InvertedMask : public Component {
  public:
    Ref<RectTransform> cutout;
    bool useSpriteShape = true;

    template <class V>
    static void Describe(V& v) {
        v("cutout", &InvertedMask::cutout);
        v("useSpriteShape", &InvertedMask::useSpriteShape);
    }
};

}  // namespace tapfall::engine
