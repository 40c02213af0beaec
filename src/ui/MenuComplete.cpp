/*
 * Runs the win popup: enabling it hides the stars and starts the sequence that reveals the earned
 * ones, while the score is written before the show animation. The buttons reach Home and Next
 * through the action map, and Next falls back to Home when play should not go straight on.
 */
#include "ui/MenuComplete.h"

#include <algorithm>

#include "core/Level.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Tween.h"
#include "level/LevelManager.h"
#include "profile/GameManager.h"

namespace tapfall {

int MenuComplete::EarnedStars() const {
    LevelManager* lm = LevelManager::Instance(GetEngine());
    if (!lm || !lm->level) return 0;
    return lm->level->stars.GetEarnedStars(lm->score ? lm->score->GetValue() : 0);
}

void MenuComplete::OnEnable() {
    Popup::OnEnable();
    // Hidden on each enable, so stars from an earlier showing do not remain before the sequence
    // starts.
    for (auto& s : stars)
        if (auto* go = s.Get()) go->SetActive(false);
    StartSequence(ShowStars());
}

engine::Task MenuComplete::ShowStars() {
    // Capped by the pictures in the layout, so the index below stays within the list.
    const int earned = std::min(EarnedStars(), int(stars.size()));
    for (int i = 0; i < earned; ++i) {
        // The wait comes first, so even the first star appears 0.5 s after the start; an empty
        // slot still uses up its interval.
        co_await engine::Wait(kStarInterval);
        engine::GameObject* star = stars[size_t(i)].Get();
        if (!star) continue;
        star->SetActive(true);
        // The star starts oversized and shrinks to 1 in 0.3 s, which ends before the next one
        // appears.
        star->transform().SetLocalScale(1.6f);
        engine::DOScale(*star, 1.f, 0.3).SetEase(engine::Ease::OutBack);
        if (size_t(i) < starSounds.size()) PlaySound(starSounds[size_t(i)]);
    }
}

void MenuComplete::ShowBeforeAnimation() {
    auto* t = scoreText.Get();
    LevelManager* lm = LevelManager::Instance(GetEngine());
    if (t && lm && lm->score) t->text = std::to_string(lm->score->GetValue());
}

void MenuComplete::AnimateCharacter() {
    if (auto* c = character.Get()) c->SetTrigger("happy");
}

void MenuComplete::Home() {
    std::string scene = MapSceneName(Settings()->mapType);
    if (!scene.empty()) OpenScene(scene);
}

void MenuComplete::Next() {
    auto& e = GetEngine();
    auto settings = Settings();
    GameManager* gm = Profile();
    IMapProgressManager* store = Progress();
    const int current = store ? store->CurrentLevel() : 1;
    // The level scene opens only existing levels: after the last one the player goes to the selection.
    if (!e.resources().Exists(Level::Path(current + 1))) {
        Home();
        return;
    }
    if (gm) gm->openNextLevel = true;
    if (store) store->SetCurrentLevel(current + 1);
    // Compares the level just won, not the one stored above: with goMap set and afterLevel 5,
    // winning 4 opens "game" and winning 5 goes to the selection, with 6 already stored as
    // current.
    if (!settings->goMap || current < settings->afterLevel)
        OpenScene("game");
    else
        Home();
}

void MenuComplete::CollectActions(ActionMap& actions) {
    Popup::CollectActions(actions);
    actions["Home"] = [this](const std::string&) { Home(); };
    actions["Next"] = [this](const std::string&) { Next(); };
    actions["AnimateCharacter"] = [this](const std::string&) { AnimateCharacter(); };
    actions["ShowLeadboard"] = [this](const std::string&) { ShowLeadboard(); };
    actions["LoginOnComplete"] = [this](const std::string&) { LoginOnComplete(); };
}

}  // namespace tapfall
