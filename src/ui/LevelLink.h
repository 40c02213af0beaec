#pragma once
// Lends the level what it needs from the app-wide profile and sound player: the profile side of a
// level (ILevelProfile: lives for a restart, the level to play, the chosen boosts, the stored result)
// through GameManager and its progress store, and the board sounds (ILevelServices) through SoundBase.
// One per game, made with the app-wide objects; it survives scene loads and a later copy removes itself.
#include <string>
#include <vector>

#include "core/Enums.h"
#include "engine/Component.h"
#include "level/ILevelProfile.h"
#include "level/ILevelServices.h"

namespace tapfall {

class GameManager;

class LevelLink : public engine::Component, public ILevelProfile, public ILevelServices {
  public:
    LevelLink() = default;
    LevelLink(const LevelLink& o) : Component(o), ILevelProfile(o), ILevelServices(o) {}

    // ILevelProfile
    bool CheckLife() override;
    int restartedLevel() const override;
    void SetRestartedLevel(int level) override;
    std::vector<BoostType>& boostTypes() override;
    std::vector<BoostType>& boostTypesGame() override;
    void SetWin(bool win) override;
    int CurrentLevel() override;
    void SetCurrentLevel(int level) override;
    void StoreLevelResult(int level, int stars, int score) override;

    // ILevelServices
    void PlayLimitSound(Sound sound) override;
    void PlayOneShot(Sound sound) override;
    std::string Translate(const std::string& term) override;

    void Awake() override;
    void OnDestroy() override;

  private:
    GameManager* Profile() const;
    // Without a profile the level still plays: these stand in for its lists.
    std::vector<BoostType> noBoosts_;
    std::vector<BoostType> noBoostsGame_;
    int noCurrentLevel_ = 1;
    bool duplicate_ = false;
};

}  // namespace tapfall
