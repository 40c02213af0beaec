/*
 * Each enabling starts a new run of the sequence, and the popup hides itself even when no
 * LevelManager exists to take the new state.
 */
#include "ui/PreComplete.h"

#include "engine/Engine.h"
#include "level/LevelManager.h"

namespace tapfall {

void PreComplete::OnEnable() {
    Popup::OnEnable();
    StartSequence(Run());
}

engine::Task PreComplete::Run() {
    co_await engine::Wait(1.0);
    co_await engine::Wait(1.0);
    if (LevelManager* lm = LevelManager::Instance(GetEngine())) lm->SetGameState(GameState::PreWinAnimation);
    Hide();
}

}  // namespace tapfall
