#include "app/AutoPlay.h"

#include "board/AIRestart.h"
#include "board/Field.h"
#include "board/ILevelContext.h"
#include "board/Item.h"
#include "board/Matches.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "items/Pinwheel.h"
#include "level/LevelManager.h"
#include "ui/Popup.h"
#include "ui/PopupManager.h"

namespace tapfall {

namespace {
constexpr double kTapEvery = 0.5;  // seconds between the pilot's own taps, as the automatic player
constexpr double kSettle = 0.6;    // seconds a popup is up before it is answered (its show animation is over)
// Effects that only a combination of two bonuses (or a pinwheel turning its colour) puts on the board.
constexpr const char* kComboEffects[] = {"RocketRocket", "BombBomb", "RocketBomb", "Lightning"};

Popup* Shown(engine::Engine& e, const std::string& name) {
    PopupManager* m = PopupManager::Instance(e);
    return m ? m->FindShown(name) : nullptr;
}
}  // namespace

bool AutoPlay::ParseStop(const std::string& word, AutoPlayStop& out) {
    if (word == "never")
        out = AutoPlayStop::Never;
    else if (word == "combo")
        out = AutoPlayStop::Combo;
    else if (word == "win")
        out = AutoPlayStop::Win;
    else
        return false;
    return true;
}

AutoPlay& AutoPlay::Start(engine::Engine& engine, AutoPlayStop stop) {
    engine::GameObject& go = engine.CreateGameObject("AutoPlay");
    engine.DontDestroyOnLoad(go);
    auto& pilot = go.AddComponent<AutoPlay>();
    pilot.stop = stop;
    // The win popup's stars come in one after another after the popup itself.
    if (stop == AutoPlayStop::Win) pilot.stopDelay = 3.0f;
    return pilot;
}

bool AutoPlay::ComboOnBoard() const {
    for (const char* name : kComboEffects)
        if (engine::GameObject* go = GetEngine().Find(name); go && go->activeInHierarchy()) return true;
    return false;
}

void AutoPlay::Answer(const std::string& popup, const std::string& path) {
    engine::Engine& e = GetEngine();
    Popup* p = Shown(e, popup);
    if (!p) {
        popups_.erase(popup);
        return;
    }
    const double now = e.time().unscaledTime;
    auto [it, fresh] = popups_.try_emplace(popup, Seen{now, false});
    if (fresh || it->second.answered || now - it->second.since < kSettle) return;
    it->second.answered = true;
    if (!PopupManager::Instance(e)->TapButton(popup, path))
        e.log().Error("AutoPlay: the popup " + popup + " has no button " + path + " on screen");
}

void AutoPlay::HuntCombo() {
    engine::Engine& e = GetEngine();
    Field* f = Field::Instance(e);
    if (!f) return;
    std::vector<engine::Ref<Item>> items = f->GetAllItems();
    for (auto& i : items)
        if (i && i->falling) return;  // the board is still settling; taps now would be refused
    for (auto& i : items) {
        if (!i || !i->bonus) continue;
        bool pair = dynamic_cast<Pinwheel*>(i->bonus.Get()) != nullptr;
        for (Item* n : f->GetItemsCross(*i.Get()))
            if (n && n->bonus) pair = true;
        if (pair) {
            i->ActivateItem();
            return;
        }
    }
    const Matches* largest = nullptr;
    for (const Matches& m : ILevelContext::Of(e).matches())
        if (!largest || m.items.size() > largest->items.size()) largest = &m;
    if (!largest) return;
    for (auto& i : largest->items)
        if (i && i->touchable && !i->bonus) {
            i->ActivateItem();
            return;
        }
}

void AutoPlay::Update() {
    engine::Engine& e = GetEngine();
    const double now = e.time().unscaledTime;
    if (seenAt_ >= 0) {
        if (now - seenAt_ >= stopDelay) e.RequestQuit();
        return;
    }
    Answer("MenuPlay", "Panel/Play");
    Answer("OutOfMoves", "Panel/Close");
    LevelManager* m = LevelManager::Instance(e);
    if (m && m->gameState() == GameState::Playing) {
        // The run ends on the level's own popups, not on the automatic player's restart.
        AIRestart::Of(e).restartLevel = nullptr;
        if (stop == AutoPlayStop::Combo) {
            if (now >= nextTap_) {
                HuntCombo();
                nextTap_ = now + kTapEvery;
            }
        } else if (Field* f = Field::Instance(e); f && !f->AI()) {
            f->SetAI(true);
        }
    }
    if ((stop == AutoPlayStop::Combo && ComboOnBoard()) ||
        (stop == AutoPlayStop::Win && Shown(e, "MenuComplete")))
        seenAt_ = now;
}

}  // namespace tapfall
