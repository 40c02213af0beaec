#pragma once
// The app-wide sound player as the board and its bonuses use it. The sound player (ui's SoundBase)
// implements it and registers itself; while none is registered these sounds are not played.
#include <vector>

#include "engine/AudioClip.h"

namespace tapfall::engine {
class Component;
class Engine;
}  // namespace tapfall::engine

namespace tapfall {

class IBoardSounds {
public:
    virtual ~IBoardSounds() = default;

    // Plays the clip once at full volume, over whatever already plays; a null clip is skipped.
    virtual void PlayOneShot(const engine::AudioClipRef& clip) = 0;
    // Plays the clip unless the same clip was started this way less than 0.1 s ago.
    virtual void PlayLimitSound(const engine::AudioClipRef& clip) = 0;
    // The player's pinwheel clips in order: [0] each beam of a pinwheel, [1] its wind-up.
    virtual const std::vector<engine::AudioClipRef>& PinWheelSounds() const = 0;

    // The sounds of an engine while their owner lives, or null.
    static IBoardSounds* Of(engine::Engine& engine);
    // Makes sounds the engine's board sounds for as long as owner lives (a later call replaces it).
    static void Register(engine::Component& owner, IBoardSounds& sounds);
    // Withdraws the sounds of owner, if they are the registered ones.
    static void Unregister(engine::Component& owner);
};

}  // namespace tapfall
