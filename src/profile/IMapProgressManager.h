#pragma once
// The persistent progress of the levels (stars, score, the lock rule, the level about to be played).
// The store itself lives in the map library; the profile owns one through this interface and gets it
// from the maker the map library installs in the engine (IMapProgressManager::Factory).
#include <functional>
#include <memory>
#include <string>

namespace tapfall::engine {
class Engine;
}

namespace tapfall {

class IMapProgressManager {
  public:
    virtual ~IMapProgressManager() = default;

    virtual int LoadLevelStarsCount(int level) = 0;
    virtual void SaveLevelStarsCount(int level, int starsCount) = 0;
    virtual void ClearLevelProgress(int level) = 0;
    // The first level without stars.
    virtual int GetLastLevel() = 0;
    virtual std::string GetLevelKey(int number) = 0;
    virtual std::string GetScoreKey(int number) = 0;
    virtual void SaveLevelStarsCount(int level, int starsCount, int score) = 0;

    // The level the player is about to play; the first read picks the last level.
    virtual int CurrentLevel() = 0;
    virtual void SetCurrentLevel(int level) = 0;

    // Levels 1 and below are always open; level n opens once level n - 1 has a star.
    bool IsLevelLocked(int number) { return number >= 2 && LoadLevelStarsCount(number - 1) == 0; }

    // Makes a store for an engine; installed by the map library (or a test).
    struct Factory {
        std::function<std::unique_ptr<IMapProgressManager>(engine::Engine&)> make;
    };
};

}  // namespace tapfall
