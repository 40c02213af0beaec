#pragma once
// The win popup ("win"): the level's stars appear one by one, 0.5 s apart, with the score; "Next"
// plays on and "Home" goes back to the level selection.
#include <vector>

#include "engine/Animator.h"
#include "engine/AudioClip.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/Text.h"
#include "ui/Popup.h"

namespace tapfall {

class MenuComplete : public Popup {
  public:
    static constexpr double kStarInterval = 0.5;

    std::vector<engine::Ref<engine::GameObject>> stars;  // the three earned-star pictures, in order
    engine::Ref<engine::Animator> character;             // the mascot; "happy" on AnimateCharacter
    engine::Ref<engine::Text> scoreText;                 // the level's score
    std::vector<engine::AudioClipRef> starSounds;        // one per star as it appears

    template <class V>
    static void Describe(V& v) {
        DescribePopup<MenuComplete>(v);
        v("stars", &MenuComplete::stars);
        v("character", &MenuComplete::character);
        v("scoreText", &MenuComplete::scoreText);
        v("starSounds", &MenuComplete::starSounds);
    }

    void AnimateCharacter();
    // OpenScene of the level selection of GameSettings::mapType (nothing for an unknown type).
    void Home();
    // Moves the progress store on to the next level and opens it, or the level selection once
    // GameSettings::goMap asks for it (current level at or beyond afterLevel) or no level follows.
    void Next();
    void AfterShowAnimation() override {}
    void ShowLeadboard() {}
    void LoginOnComplete() {}

    // Stars earned on the level being played.
    int EarnedStars() const;
    void ShowBeforeAnimation() override;
    void OnEnable() override;

  protected:
    void CollectActions(ActionMap& actions) override;

  private:
    engine::Task ShowStars();
};

}  // namespace tapfall
