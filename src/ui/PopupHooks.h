#pragma once
// What the popups need from parts of the game that sit above the ui library or come later (the
// platform SDK, the adverts, the scrolling map, the boosts), connected per engine by those parts or by
// the program. An unconnected hook does nothing, except `exit`, without which the game quits at once.
#include <functional>
#include <string>

namespace tapfall::engine {
class Engine;
}

namespace tapfall {

struct PopupHooks {
    // The platform's exit flow (the SDK's exit dialog); it calls quit once the player confirms.
    std::function<void(std::function<void()> quit)> exit;
    // The banner advert is shown (true) or hidden (false).
    std::function<void(bool visible)> banner;
    // Taps on the scrolling map are allowed (true) or not, while popups dim it.
    std::function<void(bool enabled)> mapClicks;
    // Takes the boosts selected on the level-start popup for the next level: lowers their owned counts
    // and adds them to GameManager::boostTypes.
    std::function<void()> takeSelectedBoosts;
    // Whether the platform offers a feature of the settings popup ("excode", "help", "privacy", "more"),
    // and the flow that opens it.
    std::function<bool(const std::string& feature)> hasPlatformFeature;
    std::function<void(const std::string& feature)> openPlatformFeature;

    static PopupHooks& Of(engine::Engine& engine);

    void Exit(engine::Engine& engine) const;
    void Banner(bool visible) const {
        if (banner) banner(visible);
    }
    void MapClicks(bool enabled) const {
        if (mapClicks) mapClicks(enabled);
    }
    bool HasPlatformFeature(const std::string& feature) const {
        return hasPlatformFeature && hasPlatformFeature(feature);
    }
};

}  // namespace tapfall
