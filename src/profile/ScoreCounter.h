#pragma once
// The score of the level being played; a kind of its own so the score bar can find it.
#include "profile/GUICounter.h"

namespace tapfall {

class ScoreCounter : public GUICounter {};

}  // namespace tapfall
