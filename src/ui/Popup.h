#pragma once
// Every modal screen is a Popup: shown over the current scene as a child of the scene's popup layer
// (PopupManager), animated in and out by its animator's "show" and "hide" triggers, and able to run
// actions once it has gone (OnHide). Popups made from a template bear the template's name; at most
// one object of a name is shown unless a new one is forced (PopupManager::ShowPopup).
//
// Timing. The show animation fires at Show and AfterShowAnimation follows 1 s later. Hide fires the
// hide animation, whose clip ends with the event "OnHideEvent": the OnHide actions run and the object
// goes. Without a "hide" parameter there is nothing to wait for and that happens at once; an animation
// whose end event never comes is ended 1 s after Hide, its actions still run (and a warning says why).
//
// The public actions below are what buttons call from the layouts (ButtonAction): Hide, Show <slot>,
// OpenScene <scene>, QuitLevel, RestartLevel, SpendLife <true|false>, BackButton; popups add their own.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/GameSettings.h"
#include "engine/Animator.h"
#include "engine/AudioClip.h"
#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "ui/IButtonActions.h"

namespace tapfall {

class GameManager;
class IMapProgressManager;
class PopupManager;

class Popup : public engine::Component, public IButtonActions {
  public:
    static constexpr double kAfterShowDelay = 1.0;
    static constexpr double kRemoveDelay = 1.0;
    static constexpr const char* kHideEvent = "OnHideEvent";

    engine::Ref<engine::Animator> animator;  // null: the animator on this object
    bool noFade = false;                     // showing and hiding leave the background fader alone
    engine::Ref<engine::Button> backButton;  // pressed by the back key
    engine::AudioClipRef showSound;          // played through the sound player as it shows / hides
    engine::AudioClipRef hideSound;
    std::vector<std::function<void()>> OnHide;  // run once when the hide animation has finished

    template <class V>
    static void Describe(V& v) {
        DescribePopup<Popup>(v);
    }

    Popup() = default;
    // A copy takes the settings, not the show state or the pending actions.
    Popup(const Popup& o)
        : Component(o),
          IButtonActions(o),
          animator(o.animator),
          noFade(o.noFade),
          backButton(o.backButton),
          showSound(o.showSound),
          hideSound(o.hideSound) {}

    // Raised after any popup has started to show / when any popup starts to hide, with its name.
    static engine::Event<const std::string&>& OnShowPopup(engine::Engine& engine);
    static engine::Event<const std::string&>& OnHidePopup(engine::Engine& engine);

    // Shows this popup object (one placed in a scene rather than made from a template) with onHide as
    // its only OnHide action; returns it.
    Popup* Show(bool createNewAnyway = false, std::function<void()> onHide = {});
    // Hides this popup; once it has gone, shows the popup manager's slot of that name.
    void Show(const std::string& popupName);
    void Show(const char* popupName) { Show(std::string(popupName)); }
    // Starts hiding (nothing when it is already on its way out).
    void Hide();
    // An object of this popup's name is in the popup layer.
    bool IsActive() const;
    Popup* GetObject() const;
    // Hides this popup; once it has gone, loads the scene ("game" only when a life is left).
    void OpenScene(const std::string& scene);
    // OpenScene of the level-selection scene of GameSettings::mapType; nothing for an unknown type.
    void QuitLevel();
    // Asks the level manager to play the level again.
    void RestartLevel();
    // Spends one life (GameManager::SpendLife(1, checkLife)).
    void SpendLife(bool checkLife);
    // The end of the hide animation: the OnHide actions, then the object goes.
    void OnHideEvent();

    virtual void BackButton();
    // Whether the back key has anything to do on this popup.
    virtual bool TakesBackKey() const { return backButton.IsAlive(); }
    virtual void ShowBeforeAnimation() {}
    virtual void AfterShowAnimation() {}

    // Shown by the manager (or Show): steps from activation to OnShowPopup.
    void BeginShow(std::function<void()> onHide);
    // Hide has been called and the popup has not been shown again since.
    bool IsHiding() const { return hiding_; }

    // The level-selection scene of a map type: 0 "main", 1 "map", 2 "grid", else "".
    static std::string MapSceneName(MapTypes type);

    bool InvokeAction(const std::string& action, const std::string& argument) override;
    bool HasAction(const std::string& action) const override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  protected:
    template <class T, class V>
    static void DescribePopup(V& v) {
        v("animator", static_cast<engine::Ref<engine::Animator> T::*>(&Popup::animator));
        v("noFade", static_cast<bool T::*>(&Popup::noFade));
        v("backButton", static_cast<engine::Ref<engine::Button> T::*>(&Popup::backButton));
        v("showSound", static_cast<engine::AudioClipRef T::*>(&Popup::showSound));
        v("hideSound", static_cast<engine::AudioClipRef T::*>(&Popup::hideSound));
    }

    using ActionMap = std::map<std::string, std::function<void(const std::string& argument)>>;
    // The actions buttons may call; derived popups add theirs after the base ones.
    virtual void CollectActions(ActionMap& actions);

    PopupManager* Manager() const;
    GameManager* Profile() const;
    IMapProgressManager* Progress() const;
    // The tuning record; a default record when it cannot be read.
    std::shared_ptr<const GameSettings> Settings() const;
    void PlaySound(const engine::AudioClipRef& clip) const;

  private:
    engine::Task AfterShow();
    engine::Task RemoveLater();
    void Finish();

    bool hiding_ = false;
    bool finished_ = false;  // the OnHide actions have run and the object is going
    engine::SequenceHandle afterShow_;
    engine::SequenceHandle removal_;
    engine::ScopedConnection animationEvents_;
};

}  // namespace tapfall
