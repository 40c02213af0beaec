/*
 * Copies the manager's remaining life time into the label on each update; without a manager or a
 * label the text stays unchanged.
 */
#include "profile/Timer.h"

#include "engine/Engine.h"
#include "profile/GameManager.h"
#include "profile/LifeTimer.h"

namespace tapfall {

void Timer::Awake() {
    if (!textDest) textDest = GetComponent<engine::Text>();
}

void Timer::Update() {
    auto* manager = GameManager::Instance(GetEngine());
    auto* label = textDest.Get();
    if (manager && label) label->text = LifeTimer::FormatCountdown(manager->RestLifeTimer, true);
}

}  // namespace tapfall
