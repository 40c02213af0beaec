#pragma once
// The persistent progress of the levels in the preference store:
//   "Level.{0:000}.StarsCount"  stars of level n (absent = 0; 1 or more = completed)
//   "Level.{0:000}.Score"       score of the most recent win of level n
//   "LastLevel"                 the latest saved level beyond the first level without stars
// Several stores may share the keys; each keeps its own current level and scan start.
#include <string>

#include "profile/IMapProgressManager.h"

namespace tapfall::engine {
class Engine;
class PreferenceStore;
}  // namespace tapfall::engine

namespace tapfall {

class MapProgressManager : public IMapProgressManager {
  public:
    static constexpr const char* kLastLevel = "LastLevel";

    int currentLevel = 0;     // the level about to be played; 0 = not chosen yet
    int tempsaveCounter = 0;  // where the next scan for the last level starts

    explicit MapProgressManager(engine::PreferenceStore& prefs) : prefs_(prefs) {}

    // 1 for level 0, else the stored stars (0 when absent).
    int LoadLevelStarsCount(int level) override;
    // Keeps the best stars of the level (a later, poorer win never takes stars away).
    void SaveLevelStarsCount(int level, int starsCount) override;
    void SaveLevelStarsCount(int level, int starsCount, int score) override;
    // Forgets the stars of the level (the score stays).
    void ClearLevelProgress(int level) override;
    // The first level without stars, scanning on from where the last scan ended.
    int GetLastLevel() override;
    std::string GetLevelKey(int number) override;
    std::string GetScoreKey(int number) override;

    int CurrentLevel() override;
    void SetCurrentLevel(int level) override { currentLevel = level; }

    // "{0:000}": at least three digits, zero-padded, longer numbers in full.
    static std::string FormatNumber(int number);
    // Installs the maker the profile manager uses for its store.
    static void Install(engine::Engine& engine);

  private:
    void Save(int level, int starsCount, const int* score);
    engine::PreferenceStore& prefs_;
};

}  // namespace tapfall
