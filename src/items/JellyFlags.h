#pragma once
// The jellies' move-wide flags, shared by every jelly of an engine and reset when a move starts.
namespace tapfall::engine {
class Engine;
}

namespace tapfall {

struct JellyFlags {
    bool jellyDestroyed = false;  // a jelly was destroyed during the current move
    bool jellySpreaded = false;   // the jelly has spread after the current move

    static JellyFlags& Of(engine::Engine& engine);
};

}  // namespace tapfall
