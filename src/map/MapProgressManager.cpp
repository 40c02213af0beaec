#include "map/MapProgressManager.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/PreferenceStore.h"

namespace tapfall {

std::string MapProgressManager::FormatNumber(int number) {
    // The sign goes before the padding, as "{0:000}" writes -5 as "-005".
    if (number < 0) return "-" + fmt::format("{:03}", -int64_t(number));
    return fmt::format("{:03}", number);
}

std::string MapProgressManager::GetLevelKey(int number) {
    return "Level." + FormatNumber(number) + ".StarsCount";
}

std::string MapProgressManager::GetScoreKey(int number) {
    return "Level." + FormatNumber(number) + ".Score";
}

int MapProgressManager::LoadLevelStarsCount(int level) {
    if (level == 0) return 1;
    return prefs_.GetInt(GetLevelKey(level), 0);
}

void MapProgressManager::SaveLevelStarsCount(int level, int starsCount) {
    Save(level, starsCount, nullptr);
}

void MapProgressManager::SaveLevelStarsCount(int level, int starsCount, int score) {
    Save(level, starsCount, &score);
}

void MapProgressManager::Save(int level, int starsCount, const int* score) {
    // Replaying a level with a poorer result (even 0 stars) must not lock the levels after it again.
    int best = std::max(starsCount, prefs_.GetInt(GetLevelKey(level), 0));
    prefs_.SetInt(GetLevelKey(level), best);
    if (score) prefs_.SetInt(GetScoreKey(level), *score);
    if (GetLastLevel() < level) prefs_.SetInt(kLastLevel, level);
    prefs_.Save();
}

void MapProgressManager::ClearLevelProgress(int level) {
    prefs_.DeleteKey(GetLevelKey(level));
    prefs_.Save();
    // The scan must not skip the level that has just lost its stars.
    if (level >= 0) tempsaveCounter = std::min(tempsaveCounter, level);
}

int MapProgressManager::GetLastLevel() {
    int n = tempsaveCounter;
    while (LoadLevelStarsCount(n) >= 1) {
        ++n;
        tempsaveCounter = n;
    }
    return n;
}

int MapProgressManager::CurrentLevel() {
    if (currentLevel == 0) currentLevel = GetLastLevel();
    return currentLevel;
}

void MapProgressManager::Install(engine::Engine& engine) {
    engine.Globals<IMapProgressManager::Factory>().make = [](engine::Engine& e) {
        return std::make_unique<MapProgressManager>(e.prefs());
    };
}

}  // namespace tapfall
