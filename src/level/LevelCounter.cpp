/*
 * Fills in the level label once, at Start. The number comes from the level manager, else from the
 * profile, else it is 1.
 */
#include "level/LevelCounter.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Text.h"
#include "level/ILevelProfile.h"
#include "level/ILevelServices.h"
#include "level/LevelManager.h"

namespace tapfall {

void LevelCounter::Start() {
    auto& e = GetEngine();
    int number = 1;
    if (LevelManager* manager = LevelManager::Instance(e))
        number = manager->levelNum;
    else if (ILevelProfile* profile = ILevelProfile::Of(e))
        number = profile->CurrentLevel();
    ILevelServices* services = ILevelServices::Of(e);
    const std::string term = services ? services->Translate("Level") : std::string("Level");
    // Without registered services the term stays untranslated, so level 12 reads "Level 12".
    if (auto* label = GetComponent<engine::Text>()) label->text = term + " " + std::to_string(number);
}

}  // namespace tapfall
