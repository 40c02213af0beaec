/*
 * Turns a slot name into a template, and the template into a popup object under the manager's own
 * transform. Those children double as the record of what is open: order, activity and hiding state
 * are read from them on each question, so there is no second list to keep in step. Requests by
 * name go through ShowSlot to ShowPopup, which reuses or creates the object, raises it, dims the
 * background and starts it. Update runs the start menu check first and the back key second. Awake
 * has to run before the manager can be looked up, since it registers the instance in the engine's
 * globals.
 */
#include "ui/PopupManager.h"

#include "engine/Button.h"
#include "engine/DateTime.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/InputSystem.h"
#include "engine/InvertedMask.h"
#include "engine/PreferenceStore.h"
#include "engine/RectTransform.h"
#include "engine/RenderList.h"
#include "engine/Resources.h"
#include "engine/Tween.h"
#include "level/LevelManager.h"
#include "profile/ProfileHooks.h"
#include "profile/ServerTime.h"
#include "ui/Popup.h"
#include "ui/PopupHooks.h"
#include "ui/SoundBase.h"

namespace tapfall {

using engine::Engine;
using engine::GameObject;

// Leaves lastPopup, debugSettings and both event connections at their defaults, so the copy
// subscribes and loads for itself in OnEnable and Start. A new layout field has to be added to
// this list by hand, or copies silently lose it.
PopupManager::PopupManager(const PopupManager& o)
    : Component(o),
      ILevelPopups(o),
      IButtonActions(o),
      win(o.win),
      lose(o.lose),
      coins_shop(o.coins_shop),
      exit(o.exit),
      info(o.info),
      leadboard_menu(o.leadboard_menu),
      life_shop(o.life_shop),
      outOfMoves(o.outOfMoves),
      play1(o.play1),
      play2(o.play2),
      boostShop(o.boostShop),
      rewardPopup(o.rewardPopup),
      mainMenu(o.mainMenu),
      preComplete(o.preComplete),
      bonusSpin(o.bonusSpin),
      dailyReward(o.dailyReward),
      setting(o.setting),
      pause(o.pause),
      tutorial(o.tutorial),
      noFade(o.noFade),
      fader(o.fader),
      unmask(o.unmask) {}

// Null until a manager has run Awake in this engine, and again after the registered one's
// OnDestroy.
PopupManager* PopupManager::Instance(Engine& engine) {
    return engine.Globals<Current>().manager.Get();
}

PopupManager* PopupManager::Instance() {
    Engine* e = Engine::CurrentOrNull();
    return e ? Instance(*e) : nullptr;
}

// Fills only the hooks that are still empty, so a hook set earlier by other code stays and a later
// manager's Awake changes nothing. That works across scenes because the lambdas hold the engine
// and look the manager up at the moment of the call, not the manager that connected them.
void PopupManager::ConnectProfileHooks(Engine& engine) {
    auto& hooks = ProfileHooks::Of(engine);
    Engine* e = &engine;
    if (!hooks.showPopup)
        hooks.showPopup = [e](const std::string& name) {
            if (PopupManager* m = Instance(*e))
                m->Show(name);
            else
                e->log().Warningf("Popup '{}' requested but the scene has no popup manager", name);
        };
    if (!hooks.isAnyPopupOpen)
        hooks.isAnyPopupOpen = [e] {
            // A scene without a manager answers that no popup is open.
            PopupManager* m = Instance(*e);
            return m && m->IsAnyPopupOpen();
        };
    if (!hooks.isPointerOverInterface)
        hooks.isPointerOverInterface = [e] { return engine::InputSystem::Of(*e).IsPointerOverUI(); };
    if (!hooks.playSound)
        hooks.playSound = [e](const std::string& sound) {
            SoundBase* s = e->GetInstance<SoundBase>();
            if (!s) return;
            if (sound == "click")
                s->PlayOneShot(s->click);
            else if (sound == "cash")
                s->PlayOneShot(s->cash);
            else
                e->log().Warningf("No interface sound named '{}'", sound);
        };
}

// ---- lifecycle -----------------------------------------------------------------------------------

void PopupManager::Awake() {
    auto& engine = GetEngine();
    // Replaces whichever manager was registered before, so the last one to awake is the current
    // one.
    engine.Globals<Current>().manager = this;
    ILevelPopups::Register(*this, *this);
    ConnectProfileHooks(engine);
    // The fader starts transparent and inactive, so it neither dims the scene nor catches taps
    // before the first FadeIn.
    if (auto* f = fader.Get()) {
        f->color.a = 0;
        f->gameObject().SetActive(false);
    }
    HideMask();
}

void PopupManager::OnEnable() {
    // The event is shared by the whole engine, so lastPopup also follows popups that were shown
    // without going through ShowPopup.
    shown_ = Popup::OnShowPopup(GetEngine()).Subscribe([this](const std::string& name) { lastPopup = name; });
    const std::string& scene = GetEngine().ActiveSceneName();
    auto& hooks = PopupHooks::Of(GetEngine());
    // Scenes other than these three leave the banner as it was.
    if (scene == "main" || scene == "map") hooks.Banner(true);
    if (scene == "game") hooks.Banner(false);
}

void PopupManager::OnDisable() {
    shown_.Disconnect();
}

void PopupManager::Start() {
    // A missing record leaves the pointer null, which Update takes as having no back key.
    debugSettings = GetEngine().resources().TryLoad<DebugSettings>(DebugSettings::kPath);
    ShowDailyReward();
}

void PopupManager::OnDestroy() {
    auto& current = GetEngine().Globals<Current>().manager;
    // The next scene's manager may have registered itself before this one is destroyed. The id
    // check clears the entry only while it is still this manager's, so the newcomer stays
    // reachable.
    if (current.RawId() == Id()) current = nullptr;
    ILevelPopups::Unregister(*this);
}

void PopupManager::Update() {
    // Comes before the early return below, so the start menu works without debug settings or a
    // back key.
    CheckMainMenu();
    if (!debugSettings || debugSettings->Back == KeyCode::None) return;
    auto& input = engine::InputSystem::Of(GetEngine());
    // The named key is looked up only in a frame in which some key was released.
    if (input.anyKeyUp() && input.GetKeyUp(debugSettings->Back.Name())) BackKey();
}

// ---- slots ---------------------------------------------------------------------------------------

const TemplateRef* PopupManager::SlotOf(const std::string& menuName) const {
    // Member pointers let the lookup return the address of this instance's own field. A new slot
    // needs a row here as well as its field, its Describe entry and its line in the copy
    // constructor.
    const std::pair<const char*, TemplateRef PopupManager::*> kSlots[] = {
        {"win", &PopupManager::win},
        {"lose", &PopupManager::lose},
        {"coins_shop", &PopupManager::coins_shop},
        {"exit", &PopupManager::exit},
        {"info", &PopupManager::info},
        {"leadboard_menu", &PopupManager::leadboard_menu},
        {"life_shop", &PopupManager::life_shop},
        {"outOfMoves", &PopupManager::outOfMoves},
        {"play1", &PopupManager::play1},
        {"play2", &PopupManager::play2},
        {"boostShop", &PopupManager::boostShop},
        {"rewardPopup", &PopupManager::rewardPopup},
        {"mainMenu", &PopupManager::mainMenu},
        {"preComplete", &PopupManager::preComplete},
        {"bonusSpin", &PopupManager::bonusSpin},
        {"dailyReward", &PopupManager::dailyReward},
        {"setting", &PopupManager::setting},
        {"settings", &PopupManager::setting},
        {"pause", &PopupManager::pause},
    };
    for (auto& [name, member] : kSlots)
        if (menuName == name) return &(this->*member);
    const std::string prefix = "tutorial";
    // rfind from position 0 tests only the start of the name. The size check turns down a bare
    // "tutorial", which carries no index.
    if (menuName.rfind(prefix, 0) == 0 && menuName.size() > prefix.size()) {
        size_t index = 0;
        for (size_t i = prefix.size(); i < menuName.size(); ++i) {
            if (menuName[i] < '0' || menuName[i] > '9') return nullptr;
            // Builds the index digit by digit: "tutorial12" gives 1, then 1 * 10 + 2 = 12.
            // "tutorial1a" has already returned null at the "a".
            index = index * 10 + size_t(menuName[i] - '0');
        }
        // With three tutorial entries, indices 0 to 2 are found and "tutorial3" falls through to
        // null. The returned pointer goes into the vector, so it must not be kept across a change
        // to it.
        if (index < tutorial.size()) return &tutorial[index];
    }
    return nullptr;
}

const TemplateRef* PopupManager::Slot(const std::string& menuName) const {
    return SlotOf(menuName);
}

void PopupManager::Show(const std::string& menuName) {
    ShowSlot(menuName);
}

// An unknown name is logged as an error and an empty slot as a warning, because a scene may leave
// slots unfilled. In both cases onHide is dropped without being run, so a caller that depends on
// it has to check for null.
Popup* PopupManager::ShowSlot(const std::string& menuName, std::function<void()> onHide) {
    const TemplateRef* slot = SlotOf(menuName);
    if (!slot) {
        GetEngine().log().Errorf("PopupManager: there is no popup slot '{}'", menuName);
        return nullptr;
    }
    if (slot->Empty()) {
        GetEngine().log().Warningf("PopupManager: the popup slot '{}' of scene '{}' is empty", menuName,
                                   GetEngine().ActiveSceneName());
        return nullptr;
    }
    return ShowPopup(*slot, false, std::move(onHide));
}

Popup* PopupManager::ShowPopup(const TemplateRef& popup, bool createNewAnyway, std::function<void()> onHide) {
    auto& engine = GetEngine();
    if (popup.Empty()) return nullptr;
    const std::string name = popup.Name();
    // The object found may be on its way out; it is then shown again instead of getting a twin
    // beside it.
    Popup* shown = createNewAnyway ? nullptr : FindInLayer(name);
    if (!shown) {
        std::shared_ptr<const engine::ObjectTemplate> tmpl;
        try {
            // Loading and instantiating can each fail on bad data. Either failure is logged with
            // the template's path and ends in null, before the fader or any other popup has been
            // touched.
            tmpl = engine.resources().LoadTemplate(popup.Path());
        } catch (const engine::DataError& e) {
            engine.log().Errorf("PopupManager: cannot show '{}': {}", popup.Path(), e.what());
            return nullptr;
        }
        GameObject* go = nullptr;
        try {
            go = &tmpl->Instantiate(engine, &gameObject());
        } catch (const engine::DataError& e) {
            engine.log().Errorf("PopupManager: cannot show '{}': {}", popup.Path(), e.what());
            return nullptr;
        }
        // FindInLayer and FindShown match on the object's name. Without this line the next request
        // for the same template would miss this object and create another.
        go->name = name;
        shown = go->GetComponent<Popup>();
        if (!shown) {
            engine.log().Errorf("PopupManager: the template '{}' has no Popup on its root", popup.Path());
            // The instance is already a child of the layer, so it has to be removed here or it
            // would stay there without a Popup to close it.
            engine.Destroy(*go);
            return nullptr;
        }
    }
    // Puts a reused popup above those opened since. Sibling order is also what BackKey and the
    // name searches read as top-most.
    shown->transform().SetAsLastSibling();
    if (!shown->noFade) FadeIn();
    shown->BeginShow(std::move(onHide));
    return shown;
}

// ---- what is open --------------------------------------------------------------------------------

std::vector<Popup*> PopupManager::ShownPopups() const {
    std::vector<Popup*> out;
    // Follows sibling order, so the last entry is the top-most popup; BackKey relies on that.
    // Permanent children such as the fader drop out because they have no Popup component.
    for (auto* child : transform().children()) {
        GameObject& go = child->gameObject();
        if (!go.activeSelf() || go.IsDestroyPending()) continue;
        if (auto* p = go.GetComponent<Popup>(); p && !p->IsHiding()) out.push_back(p);
    }
    return out;
}

Popup* PopupManager::FindShown(const std::string& name) const {
    // The top-most of ShownPopups() with that name, found without making the list (asked every frame).
    const auto& children = transform().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        GameObject& go = (*it)->gameObject();
        if (go.name != name || !go.activeSelf() || go.IsDestroyPending()) continue;
        if (auto* p = go.GetComponent<Popup>(); p && !p->IsHiding()) return p;
    }
    return nullptr;
}

bool PopupManager::TapButton(const std::string& popup, const std::string& path) {
    Popup* p = FindShown(popup);
    // A missing popup, a wrong path or an object without a Button all end in false, with no click
    // sent.
    engine::Transform* t = p ? p->transform().Find(path) : nullptr;
    auto* rect = t ? t->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    if (!rect || !t->gameObject().GetComponent<engine::Button>()) return false;
    // Canvases are laid out when drawn; a frame that draws nothing (headless) has not, so lay out now.
    engine::RenderList().Build(GetEngine(), {.geometry = false, .world = false});
    engine::Vec2 c[4];
    if (!rect->GetScreenCorners(c)) return false;
    // Corners 0 and 2 lie opposite each other, so their mean is the centre: (100, 40) and (300,
    // 100) give (200, 70).
    engine::InputSystem::Of(GetEngine()).Click((c[0] + c[2]) / 2.f);
    return true;
}

// Unlike FindShown this does not ask whether the object is active, so an inactive popup of that
// name is found and can be reused.
Popup* PopupManager::FindInLayer(const std::string& name) const {
    // Top-most first, and one still shown before one on its way out.
    Popup* leaving = nullptr;
    const auto& children = transform().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        GameObject& go = (*it)->gameObject();
        if (go.IsDestroyPending() || go.name != name) continue;
        Popup* p = go.GetComponent<Popup>();
        if (!p) continue;
        if (!p->IsHiding()) return p;
        // Remembers the first leaving popup but keeps walking. With a shown popup below a leaving
        // one of the same name, the shown one is returned.
        if (!leaving) leaving = p;
    }
    return leaving;
}

bool PopupManager::IsAnyPopupOpen() const {
    const std::string menu = mainMenu.Empty() ? std::string() : mainMenu.Name();
    for (Popup* p : ShownPopups())
        if (p->gameObject().name != menu) return true;
    return false;
}

// The leaving popup is skipped by address, so the answer is the same whether or not it is already
// marked as hiding.
bool PopupManager::KeepsFader(const Popup& leaving) const {
    for (Popup* p : ShownPopups())
        if (p != &leaving && !p->noFade) return true;
    return false;
}

// Runs every frame and settles in steps. With the start menu and "settings" shown, the size is 2
// and the menu is hidden; from then on the size is 1 and nothing happens. Once "settings" starts
// to hide, the list is empty and the menu is shown again.
void PopupManager::CheckMainMenu() {
    if (GetEngine().ActiveSceneName() != "main" || mainMenu.Empty()) return;
    std::vector<Popup*> shown = ShownPopups();
    const std::string menu = mainMenu.Name();
    Popup* menuShown = nullptr;
    for (Popup* p : shown)
        if (p->gameObject().name == menu) menuShown = p;
    if (shown.empty()) {
        // A start menu leaving with actions of its own (a scene to load) is on its way, not stepping aside.
        Popup* leaving = FindInLayer(menu);
        if (leaving && leaving->IsHiding() && !leaving->OnHide.empty()) return;
        // A menu still leaving without actions is picked up by FindInLayer inside ShowPopup and
        // shown again as the same object.
        ShowPopup(mainMenu);
    } else if (menuShown && shown.size() > 1) {
        menuShown->Hide();
    }
}

// ---- back key ------------------------------------------------------------------------------------

void PopupManager::BackKey() {
    auto& engine = GetEngine();
    std::vector<Popup*> shown = ShownPopups();
    const std::string menu = mainMenu.Empty() ? std::string() : mainMenu.Name();
    if (!shown.empty()) {
        // Only the top-most popup is asked; those under it do not get the key even when they have
        // a back action.
        Popup* top = shown.back();
        if (top->TakesBackKey()) {
            top->BackButton();
            return;
        }
        // A modal popup without a way back keeps the key from the scene below it.
        if (top->gameObject().name != menu) return;
    }
    // Reached with nothing shown, or with a start menu on top that has no back action of its own.
    // Scenes not named below ignore the key.
    const std::string& scene = engine.ActiveSceneName();
    if (scene == "map" || scene == "main") {
        PopupHooks::Of(engine).Exit(engine);
        return;
    }
    if (scene == "game") PauseLevel();
}

void PopupManager::PauseLevel() {
    LevelManager* lm = LevelManager::Instance(GetEngine());
    // A scene without a level manager, or a level in any other state, leaves the request without
    // effect.
    if (lm && lm->gameState() == GameState::Playing) Show("pause");
}

// ---- fader and cut-out ---------------------------------------------------------------------------

void PopupManager::FadeIn() {
    // The manager's own noFade also skips the map click switch below. A popup's noFade is a
    // separate flag, tested by ShowPopup before it calls here.
    if (noFade) return;
    if (auto* f = fader.Get()) {
        f->gameObject().SetActive(true);
        // Stops a fade-out still in progress. Left running, its completion would switch the fader
        // off underneath the popup that has just opened.
        engine::DOKill(*f);
        engine::DOFade(*f, kFadeAlpha, kFadeSeconds);
    }
    if (GetEngine().ActiveSceneName() == "map") PopupHooks::Of(GetEngine()).MapClicks(false);
}

void PopupManager::FadeOut(const std::string& /*popupName*/, std::function<void()> callback) {
    if (noFade) return;
    if (auto* f = fader.Get()) {
        engine::DOKill(*f);
        // The tween finishes kFadeSeconds later, when the image may be gone with its scene, so the
        // lambda holds a reference it can test.
        engine::Ref<engine::Image> ref(f);
        engine::DOFade(*f, 0, kFadeSeconds).OnComplete([ref, callback] {
            // An invisible fader must not keep catching taps.
            if (ref) ref->gameObject().SetActive(false);
            if (callback) callback();
        });
    } else if (callback) {
        callback();
    }
    // Map clicks come back as soon as the fade starts, without waiting for it to finish.
    if (GetEngine().ActiveSceneName() == "map") PopupHooks::Of(GetEngine()).MapClicks(true);
}

void PopupManager::SetUnMask(engine::Rect rect) {
    engine::RectTransform* cut = unmask.Get();
    // Without a cut-out the fader's hole stays off as well; the two are switched on together here
    // and off together in HideMask.
    if (!cut) return;
    cut->SetAnchoredPosition({rect.x, rect.y});
    cut->SetSizeDelta({rect.width, rect.height});
    cut->gameObject().SetActive(true);
    if (auto* f = fader.Get())
        if (auto* hole = f->GetComponent<engine::InvertedMask>()) hole->SetEnabled(true);
}

void PopupManager::HideMask() {
    if (auto* cut = unmask.Get()) cut->gameObject().SetActive(false);
    if (auto* f = fader.Get())
        if (auto* hole = f->GetComponent<engine::InvertedMask>()) hole->SetEnabled(false);
}

// ---- daily reward --------------------------------------------------------------------------------

void PopupManager::ShowDailyReward() {
    auto& engine = GetEngine();
    ServerTime* time = ServerTime::THIS(engine);
    if (!time || !time->dateReceived) {
        // Deciding on a zero date would show the gift twice (now and once the time comes); wait for it.
        dateReceived_ = ServerTime::OnDateReceived(engine).Subscribe([this] {
            // Makes the subscription one-shot. It has to come before the retry, which may
            // subscribe again through the same field; disconnecting afterwards would drop that new
            // subscription.
            dateReceived_.Disconnect();
            ShowDailyReward();
        });
        return;
    }
    const std::string stored = engine.prefs().GetString(kDateRewardKey, engine::DateTime::ZeroText());
    const engine::DateTime now = time->Now();
    if (engine.ActiveSceneName() != "map") return;
    // No stored date, or the zero text, means no reward has been recorded yet. This method only
    // reads the key and does not write the new date.
    bool due = stored.empty() || stored == engine::DateTime::ZeroText();
    if (!due) {
        // Whole day numbers are compared, not 24 hours: a reward recorded at 23:50 is due again at
        // 00:10, a difference of 1, while 00:10 to 23:50 on one day gives 0. A stored date later
        // than now gives a negative difference and is not due.
        auto last = engine::DateTime::Parse(stored);
        // A damaged date must not lose the player the gift for good.
        due = !last || now.DayNumber() - last->DayNumber() >= 1;
    }
    if (!due) return;
    // The hide action belongs to the popup and may run after this manager has gone, hence a
    // reference that is tested first.
    engine::Ref<PopupManager> self(this);
    ShowSlot("dailyReward", [self] {
        if (self) self->CheckMainMenu();
    });
}

// ---- level service -------------------------------------------------------------------------------

void PopupManager::OnHidden(const std::string& slot, std::function<void()> fn) {
    if (!fn) return;
    const TemplateRef* ref = SlotOf(slot);
    // An unknown or empty slot is handled like a popup that is not shown. One on its way out is
    // still found, so fn can join the actions it has yet to run.
    Popup* p = ref && !ref->Empty() ? FindInLayer(ref->Name()) : nullptr;
    if (p) {
        // Appended, so it runs after the actions the popup already holds and replaces none of
        // them.
        p->OnHide.push_back(std::move(fn));
        return;
    }
    // Nothing to wait for: the level must not stay stuck behind a popup that is not there.
    GetEngine().log().Warningf("PopupManager: '{}' is not shown; its follow-up runs now", slot);
    // Waiting a frame lets the caller finish first, so fn does not run inside the call that
    // registered it.
    StartSequence(RunNextFrame(std::move(fn)));
}

// fn is taken by value so that the coroutine's frame owns it across the wait; a reference to the
// caller's function would dangle by the next frame.
engine::Task PopupManager::RunNextFrame(std::function<void()> fn) {
    co_await engine::NextFrame();
    fn();
}

// ---- button actions ------------------------------------------------------------------------------

bool PopupManager::InvokeAction(const std::string& action, const std::string& argument) {
    // True means the action name was recognised, not that a popup appeared: "Show" with an unknown
    // slot logs an error and still returns true.
    if (action == "Show")
        Show(argument);
    else if (action == "Pause")
        PauseLevel();
    else
        return false;
    return true;
}

bool PopupManager::HasAction(const std::string& action) const {
    // Has to list the same names as InvokeAction, since the two are written out separately.
    return action == "Show" || action == "Pause";
}

}  // namespace tapfall
