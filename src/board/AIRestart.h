#pragma once
// How the automatic player restarts an ended level: the board cannot reach the level manager, so the
// level side (the level manager, or a tool that plays levels) installs the action per engine.
#include <functional>

namespace tapfall::engine {
class Engine;
}

namespace tapfall {

struct AIRestart {
    // Called by AIPlay on Prefailed and PreWin; empty means the level is left as it is.
    std::function<void()> restartLevel;

    static AIRestart& Of(engine::Engine& engine);
};

}  // namespace tapfall
