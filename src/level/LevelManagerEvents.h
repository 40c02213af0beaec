#pragma once
// The level manager's class-wide events, kept per engine (engine.Globals) so that they outlive the
// level scene and every engine has its own. Listeners subscribe and unsubscribe themselves.
#include <functional>

#include "core/Enums.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Sprite.h"

namespace tapfall::engine {
class Engine;
}

namespace tapfall {

class Item;

struct LevelManagerEvents {
    // Every time the state is set, before its entry action.
    engine::Event<GameState> OnGamestateChanged;
    // Once per move, after every bonus of the move has finished, before the wait for falling items.
    engine::Event<> OnAfterMove;
    // After the board of the level is laid out.
    engine::Event<> OnLevelLoaded;
    // At the start of every accepted tap sequence.
    engine::Event<> OnStartMove;
    // For every accepted tap, before the tap is handled.
    engine::Event<Item&> OnItemTouched;
    // A piece that may count for a target was destroyed: its picture, its world position, the item
    // (null when none) and a callback that a counting entry answers when the piece has arrived.
    engine::Event<engine::SpriteRef, engine::Vec2, Item*, std::function<void(bool)>> OnDestroySprite;
    // score, stars, moves left, fail: on Prefailed (fail) and on PreWinAnimation.
    engine::Event<int, int, int, bool> WinLoseEvent;

    static LevelManagerEvents& Of(engine::Engine& engine);
};

}  // namespace tapfall
