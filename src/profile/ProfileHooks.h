#pragma once
// What the profile needs from the layers above it (popups, sound, input, localisation, the platform),
// connected per engine by those layers or by the app. An unconnected hook does nothing, except
// Translate, which returns the term itself.
#include <functional>
#include <string>

namespace tapfall::engine {
class Engine;
}

namespace tapfall {

struct ProfileHooks {
    // Shows the popup in the current scene's popup manager slot of this name ("coins_shop", "play1", ...).
    std::function<void(const std::string& popupName)> showPopup;
    // True while any popup is open in the current scene.
    std::function<bool()> isAnyPopupOpen;
    // True when the pointer of the current tap is over an interface element.
    std::function<bool()> isPointerOverInterface;
    // Plays a named interface sound once ("click").
    std::function<void(const std::string& sound)> playSound;
    // The text of a term in the current language.
    std::function<std::string(const std::string& term)> translate;
    // Asks the platform for a frame rate.
    std::function<void(int framesPerSecond)> setTargetFrameRate;

    static ProfileHooks& Of(engine::Engine& engine);

    void ShowPopup(engine::Engine& engine, const std::string& popupName) const;
    bool IsAnyPopupOpen() const { return isAnyPopupOpen && isAnyPopupOpen(); }
    bool IsPointerOverInterface() const { return isPointerOverInterface && isPointerOverInterface(); }
    void PlaySound(const std::string& sound) const {
        if (playSound) playSound(sound);
    }
    std::string Translate(const std::string& term) const { return translate ? translate(term) : term; }
    void SetTargetFrameRate(int fps) const {
        if (setTargetFrameRate) setTargetFrameRate(fps);
    }
};

}  // namespace tapfall
