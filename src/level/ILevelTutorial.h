#pragma once
// The tutorial as the level start reaches it: once the camera has arrived (PrepareTutorial) the
// tutorial decides between a tutorial step (Tutorial) and play (Playing). With no tutorial registered
// the level goes straight on to Playing.
#include "level/ServiceSlot.h"

namespace tapfall {

class ILevelTutorial {
public:
    virtual ~ILevelTutorial() = default;

    // Called on entering PrepareTutorial; sets Tutorial or Playing, now or later.
    virtual void PrepareTutorial() = 0;

    static ILevelTutorial* Of(engine::Engine& engine) { return ServiceSlot<ILevelTutorial>::Of(engine); }
    static void Register(engine::Component& owner, ILevelTutorial& tutorial) {
        ServiceSlot<ILevelTutorial>::Register(owner, tutorial);
    }
    static void Unregister(engine::Component& owner) { ServiceSlot<ILevelTutorial>::Unregister(owner); }
};

}  // namespace tapfall
