#pragma once
// What the level needs from the player's profile and the progress store: lives for a restart, the
// level to play, the boosts chosen for it, the win flag and the stored result. The profile manager
// (or the app for it) implements it and registers itself; with none registered the level plays its
// own level number and stores nothing.
#include <vector>

#include "core/Enums.h"
#include "level/ServiceSlot.h"

namespace tapfall {

class ILevelProfile {
public:
    virtual ~ILevelProfile() = default;

    // True when a life may be spent on playing (else the profile offers lives and answers false).
    virtual bool CheckLife() = 0;
    // The level to load after a restart; 0 = none.
    virtual int restartedLevel() const = 0;
    virtual void SetRestartedLevel(int level) = 0;
    // Pre-level boosts chosen for this level, in order.
    virtual std::vector<BoostType>& boostTypes() = 0;
    // In-level boosts armed and waiting for the item they act on.
    virtual std::vector<BoostType>& boostTypesGame() = 0;
    virtual void SetWin(bool win) = 0;
    // The progress store's current level (the one about to be played).
    virtual int CurrentLevel() = 0;
    virtual void SetCurrentLevel(int level) = 0;
    // Stores a won level's stars and score in the progress store.
    virtual void StoreLevelResult(int level, int stars, int score) = 0;

    static ILevelProfile* Of(engine::Engine& engine) { return ServiceSlot<ILevelProfile>::Of(engine); }
    static void Register(engine::Component& owner, ILevelProfile& profile) {
        ServiceSlot<ILevelProfile>::Register(owner, profile);
    }
    static void Unregister(engine::Component& owner) { ServiceSlot<ILevelProfile>::Unregister(owner); }
};

}  // namespace tapfall
