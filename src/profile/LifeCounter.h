#pragma once
// The lives ("life", default CapOfLife); a kind of its own so labels can find it.
#include "profile/GUICounter.h"

namespace tapfall {

class LifeCounter : public GUICounter {};

}  // namespace tapfall
