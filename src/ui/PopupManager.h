#pragma once
// The popup layer of one scene: its slots of popup templates by name, the background fader, the
// tutorial cut-out, the start menu check and the back key. Shown popups are children of the manager's
// own object, drawn over its permanent children (the fader, with the cut-out inside it).
//
// What counts as open. A popup counts from Show until Hide: one on its way out no longer does, so
// the start menu comes back (and the back key moves on) as soon as the popup above it is closed.
//   IsAnyPopupOpen   a popup other than the start menu is shown
//   CheckMainMenu    in "main": nothing shown -> show the start menu (unless it is leaving to run its
//                    own actions, such as loading a scene); the start menu and another popup shown ->
//                    hide the start menu
//   back key         the top-most shown popup takes it when it has a back action (a popup without one,
//                    other than the start menu, swallows it); with none, "main" and "map" ask for the
//                    exit flow and "game" opens "pause" while the level is being played
//
// Buttons reach it through ButtonAction with "manager": Show <slot>, Pause.
//
// The manager is the level's popup service (ILevelPopups) while it lives, and connects the profile's
// popup hooks (ProfileHooks) to the current scene's manager.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/DebugSettings.h"
#include "core/TemplateRef.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"
#include "level/ILevelPopups.h"
#include "ui/IButtonActions.h"

namespace tapfall {

class Popup;

class PopupManager : public engine::Component, public ILevelPopups, public IButtonActions {
  public:
    static constexpr float kFadeAlpha = 0.58f;
    static constexpr double kFadeSeconds = 1.0;
    static constexpr const char* kDateRewardKey = "DateReward";

    TemplateRef win;
    TemplateRef lose;
    TemplateRef coins_shop;
    TemplateRef exit;
    TemplateRef info;
    TemplateRef leadboard_menu;
    TemplateRef life_shop;
    TemplateRef outOfMoves;
    TemplateRef play1;
    TemplateRef play2;
    TemplateRef boostShop;
    TemplateRef rewardPopup;
    TemplateRef mainMenu;
    TemplateRef preComplete;
    TemplateRef bonusSpin;
    TemplateRef dailyReward;
    TemplateRef setting;  // also reachable as "settings"
    TemplateRef pause;
    std::vector<TemplateRef> tutorial;
    bool noFade = false;
    engine::Ref<engine::Image> fader;
    engine::Ref<engine::RectTransform> unmask;
    std::string lastPopup;
    std::shared_ptr<const DebugSettings> debugSettings;

    template <class V>
    static void Describe(V& v) {
        v("win", &PopupManager::win);
        v("lose", &PopupManager::lose);
        v("coins_shop", &PopupManager::coins_shop);
        v("exit", &PopupManager::exit);
        v("info", &PopupManager::info);
        v("leadboard_menu", &PopupManager::leadboard_menu);
        v("life_shop", &PopupManager::life_shop);
        v("outOfMoves", &PopupManager::outOfMoves);
        v("play1", &PopupManager::play1);
        v("play2", &PopupManager::play2);
        v("boostShop", &PopupManager::boostShop);
        v("rewardPopup", &PopupManager::rewardPopup);
        v("mainMenu", &PopupManager::mainMenu);
        v("preComplete", &PopupManager::preComplete);
        v("bonusSpin", &PopupManager::bonusSpin);
        v("dailyReward", &PopupManager::dailyReward);
        v("setting", &PopupManager::setting);
        v("pause", &PopupManager::pause);
        v("tutorial", &PopupManager::tutorial);
        v("noFade", &PopupManager::noFade);
        v("fader", &PopupManager::fader);
        v("unmask", &PopupManager::unmask);
    }

    PopupManager() = default;
    // A copy takes the layout (slots, fader, cut-out), not the scene state.
    PopupManager(const PopupManager& o);

    // The manager of the current scene (the one made last), or null.
    static PopupManager* Instance();
    static PopupManager* Instance(engine::Engine& engine);

    // Shows the popup of the slot whose field name is menuName ("pause", "coins_shop"); "tutorial0",
    // "tutorial1", ... name the tutorial popups. An empty or unknown slot is logged.
    void Show(const std::string& menuName) override;
    // The same, returning the shown popup (null when nothing could be shown).
    Popup* ShowSlot(const std::string& menuName, std::function<void()> onHide = {});
    // Shows a popup template in the layer: the object of its name already there, or a new one when
    // there is none or createNewAnyway. Returns the shown popup (null when the template is bad).
    Popup* ShowPopup(const TemplateRef& popup, bool createNewAnyway = false,
                     std::function<void()> onHide = {});
    // The slot of a name, or null.
    const TemplateRef* Slot(const std::string& menuName) const;

    bool IsAnyPopupOpen() const;
    // Popups in the layer from Show until Hide, bottom first.
    std::vector<Popup*> ShownPopups() const;
    // The top-most shown popup object of that name (not on its way out), or null.
    Popup* FindShown(const std::string& name) const;
    // A finger tap on the middle of the button at path below the shown popup of that name; whatever is
    // on top there takes it, as the player's finger. False when there is no such popup, button or spot.
    bool TapButton(const std::string& popup, const std::string& path);
    // The popup object of that name in the layer, or null: the top-most shown one, else the top-most one
    // on its way out.
    Popup* FindInLayer(const std::string& name) const;
    // A shown popup other than `leaving` still wants the background dimmed.
    bool KeepsFader(const Popup& leaving) const;

    void FadeIn();
    // Fades the background out; callback runs once the fade has finished (never when noFade).
    void FadeOut(const std::string& popupName, std::function<void()> callback);
    // Shows the tutorial cut-out: its anchored position (from the layer's centre) becomes the rectangle's
    // minimum corner, its size the rectangle's size.
    void SetUnMask(engine::Rect rect);
    void HideMask();

    // Opens the daily reward on the map once per calendar day (waits for the time source first).
    void ShowDailyReward();
    void CheckMainMenu();
    // What the back key does this frame (see above).
    void BackKey();
    // The pause popup, while the level is being played (the in-level pause button and the back key).
    void PauseLevel();

    // ILevelPopups: runs fn once the popup of that slot has gone (next frame when it is not shown).
    void OnHidden(const std::string& slot, std::function<void()> fn) override;

    bool InvokeAction(const std::string& action, const std::string& argument) override;
    bool HasAction(const std::string& action) const override;

    // Points the profile's popup hooks at the current scene's manager (once per engine).
    static void ConnectProfileHooks(engine::Engine& engine);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    struct Current {
        engine::Ref<PopupManager> manager;
    };
    const TemplateRef* SlotOf(const std::string& menuName) const;
    engine::Task RunNextFrame(std::function<void()> fn);

    engine::ScopedConnection shown_;
    engine::ScopedConnection dateReceived_;
};

}  // namespace tapfall
