#pragma once
// Base of the level-selection screens (the scrolling map, the grid): the class-wide events a screen
// raises when a level is chosen or its character reaches a level. The events live in the engine's
// LevelEvents, where the profile manager listens.
#include "engine/Component.h"
#include "profile/LevelEvents.h"

namespace tapfall {

class Levels : public engine::Component {
  public:
    static LevelEvents::LevelEvent& LevelSelected(engine::Engine& engine);
    static LevelEvents::LevelEvent& LevelReached(engine::Engine& engine);

    // Raise the events with `map` as sender.
    static void LevelSelected_(Levels& map, int number);
    static void LevelReached_(Levels& map, int number);
};

}  // namespace tapfall
