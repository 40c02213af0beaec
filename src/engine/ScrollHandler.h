#pragma once
// A component that takes the mouse wheel while the pointer is over it (or over an object below it).
#include "engine/PointerEventData.h"

namespace tapfall::engine {

class ScrollHandler {
  public:
    virtual ~ScrollHandler() = default;
    virtual void OnScroll(PointerEventData&) = 0;
};

}  // namespace tapfall::engine
