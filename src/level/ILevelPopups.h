#pragma once
// The popups of the level scene as the level manager drives them ("play2", "win", "lose",
// "outOfMoves", "preComplete"). The scene's popup manager implements it and registers itself; with
// none registered the states that popups would move on are left to whoever drives the level (tests).
#include <functional>
#include <string>

#include "level/ServiceSlot.h"

namespace tapfall {

class ILevelPopups {
public:
    virtual ~ILevelPopups() = default;

    // Shows the popup of the popup manager's slot of that name.
    virtual void Show(const std::string& slot) = 0;
    // Runs fn once, when the popup of that slot has finished hiding.
    virtual void OnHidden(const std::string& slot, std::function<void()> fn) = 0;

    static ILevelPopups* Of(engine::Engine& engine) { return ServiceSlot<ILevelPopups>::Of(engine); }
    static void Register(engine::Component& owner, ILevelPopups& popups) {
        ServiceSlot<ILevelPopups>::Register(owner, popups);
    }
    static void Unregister(engine::Component& owner) { ServiceSlot<ILevelPopups>::Unregister(owner); }
};

}  // namespace tapfall
