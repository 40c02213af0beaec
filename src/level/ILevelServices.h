#pragma once
// The app-wide services the level uses for its presentation: the sound player's board sounds and the
// translation of interface terms. The sound and localisation libraries implement it; with none
// registered the level is silent and shows terms untranslated.
#include <string>

#include "level/ServiceSlot.h"

namespace tapfall {

class ILevelServices {
public:
    virtual ~ILevelServices() = default;

    enum class Sound { ItemExplosion, NoMatch };

    // Through the sound player's limited play (one start per clip per 0.1 s).
    virtual void PlayLimitSound(Sound sound) = 0;
    virtual void PlayOneShot(Sound sound) = 0;
    // The text of a term in the current language.
    virtual std::string Translate(const std::string& term) = 0;

    static ILevelServices* Of(engine::Engine& engine) { return ServiceSlot<ILevelServices>::Of(engine); }
    static void Register(engine::Component& owner, ILevelServices& services) {
        ServiceSlot<ILevelServices>::Register(owner, services);
    }
    static void Unregister(engine::Component& owner) { ServiceSlot<ILevelServices>::Unregister(owner); }
};

}  // namespace tapfall
