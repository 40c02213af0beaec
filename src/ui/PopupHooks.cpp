/*
 * Keeps one hook set in each engine's globals and hands the exit hook a callback that requests the
 * quit.
 */
#include "ui/PopupHooks.h"

#include "engine/Engine.h"

namespace tapfall {

PopupHooks& PopupHooks::Of(engine::Engine& engine) {
    return engine.Globals<PopupHooks>();
}

void PopupHooks::Exit(engine::Engine& engine) const {
    auto quit = [&engine] { engine.RequestQuit(); };
    if (exit)
        exit(quit);
    else
        quit();
}

}  // namespace tapfall
