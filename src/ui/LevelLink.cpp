#include "ui/LevelLink.h"

#include "engine/Engine.h"
#include "profile/GameManager.h"
#include "profile/ProfileHooks.h"
#include "ui/SoundBase.h"

namespace tapfall {

void LevelLink::Awake() {
    auto& e = GetEngine();
    if (!e.ClaimInstance(*this)) {
        // Set before the destroy request, so that OnDestroy knows this copy registered nothing and
        // leaves the first instance's registrations and claim alone.
        duplicate_ = true;
        e.Destroy(gameObject());
        return;
    }
    e.DontDestroyOnLoad(gameObject());
    ILevelProfile::Register(*this, *this);
    ILevelServices::Register(*this, *this);
}

void LevelLink::OnDestroy() {
    if (duplicate_) return;
    ILevelProfile::Unregister(*this);
    ILevelServices::Unregister(*this);
    GetEngine().ReleaseInstance(*this);
}

GameManager* LevelLink::Profile() const {
    return GameManager::Instance(GetEngine());
}

bool LevelLink::CheckLife() {
    GameManager* gm = Profile();
    // Without a profile there are no lives to count, so the level may go on.
    return !gm || gm->CheckLife();
}

int LevelLink::restartedLevel() const {
    GameManager* gm = Profile();
    return gm ? gm->restartedLevel : 0;
}

void LevelLink::SetRestartedLevel(int level) {
    if (GameManager* gm = Profile()) gm->restartedLevel = level;
}

std::vector<BoostType>& LevelLink::boostTypes() {
    GameManager* gm = Profile();
    // Returns a reference, so the caller's edits land in the manager's list, or in this object's
    // own list when there is no manager.
    return gm ? gm->boostTypes : noBoosts_;
}

std::vector<BoostType>& LevelLink::boostTypesGame() {
    GameManager* gm = Profile();
    return gm ? gm->boostTypesGame : noBoostsGame_;
}

void LevelLink::SetWin(bool win) {
    if (GameManager* gm = Profile()) gm->win = win;
}

int LevelLink::CurrentLevel() {
    GameManager* gm = Profile();
    IMapProgressManager* store = gm ? gm->GetMapProgressManager() : nullptr;
    // Falls back when either the manager or its store is missing; the fallback starts at 1 and
    // follows SetCurrentLevel.
    return store ? store->CurrentLevel() : noCurrentLevel_;
}

void LevelLink::SetCurrentLevel(int level) {
    GameManager* gm = Profile();
    if (IMapProgressManager* store = gm ? gm->GetMapProgressManager() : nullptr)
        store->SetCurrentLevel(level);
    else
        noCurrentLevel_ = level;
}

void LevelLink::StoreLevelResult(int level, int stars, int score) {
    GameManager* gm = Profile();
    if (IMapProgressManager* store = gm ? gm->GetMapProgressManager() : nullptr)
        store->SaveLevelStarsCount(level, stars, score);
    else
        GetEngine().log().Errorf("Level {} won with {} stars but there is no progress store to keep it",
                                 level, stars);
}

void LevelLink::PlayLimitSound(Sound sound) {
    SoundBase* s = GetEngine().GetInstance<SoundBase>();
    if (!s) return;
    // Any sound other than ItemExplosion plays as noMatch.
    s->PlayLimitSound(sound == Sound::ItemExplosion ? s->itemExplosion : s->noMatch);
}

void LevelLink::PlayOneShot(Sound sound) {
    SoundBase* s = GetEngine().GetInstance<SoundBase>();
    if (!s) return;
    s->PlayOneShot(sound == Sound::ItemExplosion ? s->itemExplosion : s->noMatch);
}

std::string LevelLink::Translate(const std::string& term) {
    return ProfileHooks::Of(GetEngine()).Translate(term);
}

}  // namespace tapfall
