/*
 * Offers more moves when a level runs out of them and turns the answer into a game state. A paid
 * continue and a rewarded one both end in Continue, which adds the moves and resumes play at once.
 * A decline queues the loss in OnHide, so the level ends only after the popup has closed.
 */
#include "ui/OutOfMoves.h"

#include "engine/Engine.h"
#include "level/LevelManager.h"
#include "profile/GameManager.h"

namespace tapfall {

const GameSettings& OutOfMoves::Tuning() {
    // Loads the settings on first use, for callers that run before Start.
    if (!gameSettings) gameSettings = Settings();
    return *gameSettings;
}

void OutOfMoves::Start() {
    gameSettings = Settings();
    if (auto* price = coinsPriceGUI.Get()) price->SetValue(gameSettings->continuePrice);
}

void OutOfMoves::ShowBeforeAnimation() {
    if (auto* t = movesText.Get()) t->text = "+" + std::to_string(Tuning().movesContinue) + " moves";
}

void OutOfMoves::BuyContinue() {
    GameManager* gm = Profile();
    if (!gm) {
        GetEngine().log().Error("OutOfMoves: there is no profile to pay the continue with");
        return;
    }
    if (gm->Purchasing(Tuning().continuePrice)) Continue();
}

void OutOfMoves::Continue() {
    // Guards against a second tap or a late reward adding the moves twice, or reviving a declined
    // level.
    if (IsHiding()) return;
    if (LevelManager* lm = LevelManager::Instance(GetEngine())) {
        // The moves are added before the state changes, so play resumes with them in place.
        if (lm->moves) lm->moves->IncrementValue(Tuning().movesContinue);
        lm->SetGameState(GameState::Playing);
    }
    Hide();
}

void OutOfMoves::CancelContinue() {
    if (IsHiding()) return;
    engine::Engine* e = &GetEngine();
    // Must be queued before Hide, which runs the queued actions immediately when there is no hide
    // animation.
    OnHide.push_back([e] {
        if (LevelManager* lm = LevelManager::Instance(*e)) lm->SetGameState(GameState::GameOver);
    });
    Hide();
}

void OutOfMoves::OnRewarded() {
    StartSequence(ContinueAtEndOfFrame());
}

engine::Task OutOfMoves::ContinueAtEndOfFrame() {
    co_await engine::EndOfFrame();
    Continue();
}

void OutOfMoves::BackButton() {
    CancelContinue();
    // The back button is itself wired to the decline, which a closing popup no longer takes.
    Popup::BackButton();
}

void OutOfMoves::CollectActions(ActionMap& actions) {
    Popup::CollectActions(actions);
    actions["BuyContinue"] = [this](const std::string&) { BuyContinue(); };
    actions["Continue"] = [this](const std::string&) { Continue(); };
    actions["CancelContinue"] = [this](const std::string&) { CancelContinue(); };
    actions["OnRewarded"] = [this](const std::string&) { OnRewarded(); };
}

}  // namespace tapfall
