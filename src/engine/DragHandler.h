#pragma once
// A component that follows a pointer dragged from a press on it (or on an object below it). Dragging
// begins once the pointer has moved past the input's drag threshold; from then on the press no longer
// counts as a click.
#include "engine/PointerEventData.h"

namespace tapfall::engine {

class DragHandler {
  public:
    virtual ~DragHandler() = default;
    virtual void OnBeginDrag(PointerEventData&) {}
    virtual void OnDrag(PointerEventData&) = 0;
    virtual void OnEndDrag(PointerEventData&) {}
    // False: dragging begins with the first movement (a slider follows the finger at once).
    virtual bool UseDragThreshold() const { return true; }
};

}  // namespace tapfall::engine
