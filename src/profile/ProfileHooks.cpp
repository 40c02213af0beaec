#include "profile/ProfileHooks.h"

#include "engine/Engine.h"

namespace tapfall {

ProfileHooks& ProfileHooks::Of(engine::Engine& engine) {
    return engine.Globals<ProfileHooks>();
}

void ProfileHooks::ShowPopup(engine::Engine& engine, const std::string& popupName) const {
    if (showPopup)
        showPopup(popupName);
    else
        // Without a popup layer the request would vanish silently; the log shows what the player missed.
        engine.log().Warningf("Popup '{}' requested but no popup manager is connected", popupName);
}

}  // namespace tapfall
