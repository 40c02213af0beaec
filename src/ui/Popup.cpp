/*
 * Runs the life of a popup from showing to destruction and supplies the actions its buttons call
 * by name. BeginShow resets the state and triggers the show animation; Hide marks the popup as
 * closing and waits for the animation's hide event, with a timer as fallback. OnHideEvent then
 * runs the queued OnHide actions once and destroys the object. Actions that lead elsewhere, such
 * as opening a scene, are queued in OnHide first and then call Hide. hiding_ and finished_ keep
 * each step from running twice.
 */
#include "ui/Popup.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "level/LevelManager.h"
#include "profile/GameManager.h"
#include "ui/PopupHooks.h"
#include "ui/PopupManager.h"
#include "ui/SoundBase.h"

namespace tapfall {

using engine::Engine;

namespace {
// Kept in the engine's globals, so listeners belong to one engine and hear every popup in it.
struct PopupEvents {
    engine::Event<const std::string&> onShow;
    engine::Event<const std::string&> onHide;
};
}  // namespace

engine::Event<const std::string&>& Popup::OnShowPopup(Engine& engine) {
    return engine.Globals<PopupEvents>().onShow;
}

engine::Event<const std::string&>& Popup::OnHidePopup(Engine& engine) {
    return engine.Globals<PopupEvents>().onHide;
}

std::string Popup::MapSceneName(MapTypes type) {
    switch (type) {
        case MapTypes::NoMap:
            return "main";
        case MapTypes::ScrollingsMap:
            return "map";
        case MapTypes::GridLevels:
            return "grid";
    }
    // Reached only by a value outside the enum; QuitLevel takes the empty name as "go nowhere".
    return "";
}

void Popup::Awake() {
    // An animator assigned in the layout wins; otherwise the one on this object is used, and a
    // popup may have none.
    if (!animator) animator = GetComponent<engine::Animator>();
    if (auto* a = animator.Get())
        animationEvents_ = a->OnAnimationEvent.Subscribe([this](const engine::AnimationClip::EventKey& e) {
            if (e.name == kHideEvent) OnHideEvent();
        });
}

void Popup::OnEnable() {
    PopupHooks::Of(GetEngine()).Banner(true);
}

void Popup::OnDisable() {
    // Outside the level scene the banner stays on when a popup goes.
    if (GetEngine().ActiveSceneName() == "game") PopupHooks::Of(GetEngine()).Banner(false);
}

PopupManager* Popup::Manager() const {
    return PopupManager::Instance(GetEngine());
}

GameManager* Popup::Profile() const {
    return GameManager::Instance(GetEngine());
}

IMapProgressManager* Popup::Progress() const {
    GameManager* gm = Profile();
    return gm ? gm->GetMapProgressManager() : nullptr;
}

std::shared_ptr<const GameSettings> Popup::Settings() const {
    if (auto s = GetEngine().resources().TryLoad<GameSettings>(GameSettings::kPath)) return s;
    // Falls back to default settings, so callers may use the result without a null check.
    return std::make_shared<const GameSettings>();
}

void Popup::PlaySound(const engine::AudioClipRef& clip) const {
    if (!clip) return;
    if (auto* sound = GetEngine().GetInstance<SoundBase>()) sound->PlayOneShot(clip);
}

// ---- showing -------------------------------------------------------------------------------------

Popup* Popup::Show(bool /*createNewAnyway*/, std::function<void()> onHide) {
    // An object of a scene is itself the popup: there is no template to copy.
    if (!noFade)
        if (PopupManager* m = Manager()) m->FadeIn();
    BeginShow(std::move(onHide));
    return this;
}

void Popup::BeginShow(std::function<void()> onHide) {
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
    // Drops actions left from an earlier showing, so they cannot run when this one closes.
    OnHide.clear();
    if (onHide) OnHide.push_back(std::move(onHide));
    // Shown again while on its way out: it stays.
    hiding_ = false;
    finished_ = false;
    // Without this the timer of the interrupted hide would keep running and could close the popup
    // during a later hide.
    removal_.Stop();
    // Subclasses fill in their texts here, before the animation is triggered.
    ShowBeforeAnimation();
    engine::Animator* a = animator.Get();
    if (a && a->HasParameter("show")) {
        // A hide trigger still pending from an interrupted close is cleared so that it cannot fire
        // after the show.
        if (a->HasParameter("hide")) a->ResetTrigger("hide");
        a->SetTrigger("show");
        // Restarts the wait, so showing twice in quick succession calls AfterShowAnimation once. A
        // popup without a "show" parameter does not get that call.
        afterShow_.Stop();
        afterShow_ = StartSequence(AfterShow());
    }
    PlaySound(showSound);
    OnShowPopup(GetEngine()).Invoke(gameObject().name);
}

engine::Task Popup::AfterShow() {
    co_await engine::Wait(kAfterShowDelay);
    // The popup may have begun to close during the wait.
    if (!hiding_) AfterShowAnimation();
}

// ---- hiding --------------------------------------------------------------------------------------

void Popup::Hide() {
    // Only the first call counts; later ones must not send the hide event, sound or fade again.
    if (hiding_ || finished_) return;
    hiding_ = true;
    auto& engine = GetEngine();
    PopupManager* manager = Manager();
    if (manager) manager->HideMask();
    OnHidePopup(engine).Invoke(gameObject().name);
    PlaySound(hideSound);
    engine::Animator* a = animator.Get();
    // Decides how the popup ends: with a playable hide animation it waits for the event, otherwise
    // OnHideEvent runs before Hide returns. Anything to be done on closing must therefore be in
    // OnHide before Hide is called.
    bool animated = a && a->isActiveAndEnabled() && a->HasParameter("hide");
    if (animated) {
        if (a->HasParameter("show")) a->ResetTrigger("show");
        a->SetTrigger("hide");
    }
    if (!noFade && manager && !manager->KeepsFader(*this)) manager->FadeOut(gameObject().name, {});
    if (engine.ActiveSceneName() == "game") PopupHooks::Of(engine).Banner(false);
    if (animated)
        removal_ = StartSequence(RemoveLater());
    else
        OnHideEvent();
}

engine::Task Popup::RemoveLater() {
    co_await engine::Wait(kRemoveDelay);
    // The animation event may have finished the popup, or a new showing revived it, while this
    // waited.
    if (!hiding_ || finished_) co_return;
    GetEngine().log().Warningf("Popup '{}': the hide animation sent no '{}' within {} s; closing it now",
                               gameObject().name, kHideEvent, kRemoveDelay);
    OnHideEvent();
}

void Popup::OnHideEvent() {
    // Reached from the animation event, the timer or Hide itself; the first one wins, and an event
    // that arrives while the popup is not closing is ignored.
    if (!hiding_ || finished_) return;
    finished_ = true;
    std::vector<std::function<void()>> actions;
    // Moved out first, so an action that changes OnHide does not disturb the loop.
    actions.swap(OnHide);
    // An action may destroy this popup, for instance by loading a scene; the reference then turns
    // null and no member is touched again.
    engine::Ref<Popup> self(this);
    for (auto& action : actions) {
        if (action) action();
        if (!self) return;
    }
    Finish();
}

void Popup::Finish() {
    afterShow_.Stop();
    removal_.Stop();
    GetEngine().Destroy(gameObject());
}

// ---- queries -------------------------------------------------------------------------------------

bool Popup::IsActive() const {
    return GetObject() != nullptr;
}

// Searches the manager's layer by name, so the result can be another popup object with the same
// name.
Popup* Popup::GetObject() const {
    PopupManager* m = Manager();
    return m ? m->FindInLayer(gameObject().name) : nullptr;
}

// ---- actions -------------------------------------------------------------------------------------

void Popup::Show(const std::string& popupName) {
    // The action captures a reference and a copy of the name, and checks that the manager still
    // exists before the next popup is shown.
    engine::Ref<PopupManager> manager(Manager());
    OnHide.push_back([manager, popupName] {
        if (manager) manager->Show(popupName);
    });
    Hide();
}

void Popup::OpenScene(const std::string& scene) {
    Engine* engine = &GetEngine();
    OnHide.push_back([engine, scene] {
        if (scene == "game") {
            GameManager* gm = GameManager::Instance(*engine);
            // Without a profile there is no life to check; the level still opens (tests, tools).
            if (gm && !gm->CheckLife()) return;
        }
        engine->LoadScene(scene);
    });
    Hide();
}

void Popup::QuitLevel() {
    std::string scene = MapSceneName(Settings()->mapType);
    if (!scene.empty()) OpenScene(scene);
}

void Popup::RestartLevel() {
    if (LevelManager* lm = LevelManager::Instance(GetEngine()))
        lm->RestartLevel();
    else
        GetEngine().log().Warning("RestartLevel: there is no level being played");
}

void Popup::SpendLife(bool checkLife) {
    if (GameManager* gm = Profile()) gm->SpendLife(1, checkLife);
}

void Popup::BackButton() {
    // Presses the popup's own back button, so the key does whatever that button is wired to;
    // without one it does nothing.
    if (auto* b = backButton.Get()) b->Press();
}

// Overrides call this first and then add their own names; assigning to an existing name replaces
// the base action.
void Popup::CollectActions(ActionMap& actions) {
    actions["Hide"] = [this](const std::string&) { Hide(); };
    actions["Show"] = [this](const std::string& slot) { Show(slot); };
    actions["OpenScene"] = [this](const std::string& scene) { OpenScene(scene); };
    actions["QuitLevel"] = [this](const std::string&) { QuitLevel(); };
    actions["RestartLevel"] = [this](const std::string&) { RestartLevel(); };
    // Only the exact text "false" turns the check off; an empty argument leaves it on.
    actions["SpendLife"] = [this](const std::string& check) { SpendLife(check != "false"); };
    actions["BackButton"] = [this](const std::string&) { BackButton(); };
}

// Returns whether the name is known, not whether the action ran: a closing popup swallows the
// click and still answers true.
bool Popup::InvokeAction(const std::string& action, const std::string& argument) {
    ActionMap actions;
    CollectActions(actions);
    auto it = actions.find(action);
    if (it == actions.end()) return false;
    // A popup on its way out takes no more clicks: a second tap must not spend a second life.
    if (!hiding_ && !finished_) it->second(argument);
    return true;
}

bool Popup::HasAction(const std::string& action) const {
    ActionMap actions;
    // CollectActions is not const because its handlers act on the popup; here the map is only
    // searched and no handler is called.
    const_cast<Popup*>(this)->CollectActions(actions);
    return actions.count(action) > 0;
}

}  // namespace tapfall
