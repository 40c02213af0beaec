#pragma once
// The class-wide level-choice events of the level-selection screens, kept per engine. They are raised by
// the map library (Levels, the scrolling map) and heard by the profile manager, which sits below it.
#include "engine/Component.h"
#include "engine/Event.h"
#include "profile/LevelReachedEventArgs.h"

namespace tapfall::engine {
class Engine;
}

namespace tapfall {

struct LevelEvents {
    using LevelEvent = engine::Event<engine::Component*, const LevelReachedEventArgs&>;
    LevelEvent LevelSelected;  // a level was chosen on a level-selection screen
    LevelEvent LevelReached;   // a screen's character has reached a level
    engine::Event<>
        OnLevelReached;  // the scrolling map's character has finished a walk (LevelsMap.OnLevelReached)

    static LevelEvents& Of(engine::Engine& engine);
};

}  // namespace tapfall
