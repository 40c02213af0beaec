#pragma once
// Clips the drawing and the pointer hits of everything below it to its rectangle (the screen box of its
// RectTransform; nested masks intersect). With showMaskGraphic false its own graphic is not drawn.
// The mask's shape also serves as the cut-out of an InvertedMask below it.
#include "engine/Component.h"

namespace tapfall::engine {

class Mask : public Component {
  public:
    bool showMaskGraphic = true;

    template <class V>
    static void Describe(V& v) {
        v("showMaskGraphic", &Mask::showMaskGraphic);
    }
};

}  // namespace tapfall::engine
