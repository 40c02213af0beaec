/*
 * Keeps one sound player per engine in its globals, paired with the component that owns it; once
 * the owner is gone, lookups yield null.
 */
#include "board/IBoardSounds.h"

#include "engine/Engine.h"

namespace tapfall {

namespace {
struct SoundsLocator {
    engine::Ref<engine::Component> owner;
    IBoardSounds* sounds = nullptr;
};
}  // namespace

IBoardSounds* IBoardSounds::Of(engine::Engine& engine) {
    auto& loc = engine.Globals<SoundsLocator>();
    return loc.owner ? loc.sounds : nullptr;
}

void IBoardSounds::Register(engine::Component& owner, IBoardSounds& sounds) {
    auto& loc = owner.GetEngine().Globals<SoundsLocator>();
    loc.owner = &owner;
    loc.sounds = &sounds;
}

void IBoardSounds::Unregister(engine::Component& owner) {
    auto& loc = owner.GetEngine().Globals<SoundsLocator>();
    // An owner that was replaced by a later Register must not remove its successor's entry.
    if (loc.owner.RawId() == owner.Id()) {
        loc.owner = nullptr;
        loc.sounds = nullptr;
    }
}

}  // namespace tapfall
