#pragma once
// The coin balance ("coins"); a kind of its own so labels can find it.
#include "profile/GUICounter.h"

namespace tapfall {

class CoinsCounter : public GUICounter {};

}  // namespace tapfall
