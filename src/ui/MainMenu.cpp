/*
 * Picks where the play button leads, by map type, and shows the number of the offered level before
 * the menu's animation. The label and the mapless start share NextLevel, so they agree as long as
 * the progress does not change between them.
 */
#include "ui/MainMenu.h"

#include <algorithm>

#include "engine/Engine.h"
#include "profile/GameManager.h"
#include "ui/PopupManager.h"

namespace tapfall {

int MainMenu::NextLevel() const {
    GameManager* gm = Profile();
    IMapProgressManager* store = Progress();
    if (!store) return 1;
    int next = store->GetLastLevel();
    // Past the last shipped level the newest one is offered again: there is no record beyond it.
    if (gm && gm->totalLevels > 0) next = std::min(next, gm->totalLevels);
    // With 20 levels in all, a last level of 21 gives 20; a store answering 0 gives 1.
    return std::max(next, 1);
}

void MainMenu::StartGame() {
    auto settings = Settings();
    IMapProgressManager* store = Progress();
    switch (settings->mapType) {
        case MapTypes::NoMap:
            if (store) store->SetCurrentLevel(NextLevel());
            if (PopupManager* m = Manager()) m->Show("play1");
            break;
        case MapTypes::ScrollingsMap:
            // With afterLevel 5, current level 5 opens "game" and 6 opens "map"; without a store
            // it is "map".
            OpenScene(store && settings->afterLevel >= store->CurrentLevel() ? "game" : "map");
            break;
        case MapTypes::GridLevels:
            OpenScene("grid");
            break;
        default:
            break;
    }
}

void MainMenu::ShowBeforeAnimation() {
    if (auto* t = levelText.Get()) t->text = "Level " + std::to_string(NextLevel());
}

void MainMenu::CollectActions(ActionMap& actions) {
    Popup::CollectActions(actions);
    actions["StartGame"] = [this](const std::string&) { StartGame(); };
}

}  // namespace tapfall
