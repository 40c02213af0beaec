#pragma once
// The start menu of scene "main", itself a popup: the popup manager shows it whenever nothing else is
// shown and hides it while another popup is. Its play button calls StartGame.
#include "engine/Object.h"
#include "engine/Text.h"
#include "ui/Popup.h"

namespace tapfall {

class MainMenu : public Popup {
  public:
    engine::Ref<engine::Text> levelText;  // "Level N" of the level the play button leads to

    template <class V>
    static void Describe(V& v) {
        DescribePopup<MainMenu>(v);
        v("levelText", &MainMenu::levelText);
    }

    // By GameSettings::mapType: 0 the next unplayed level's start popup ("play1"); 1 the level itself
    // while the current level is within GameSettings::afterLevel, else "map"; 2 "grid"; else nothing.
    void StartGame();
    // The level StartGame offers without a map: the first level without stars, within the shipped levels.
    int NextLevel() const;

    void ShowBeforeAnimation() override;

  protected:
    void CollectActions(ActionMap& actions) override;
};

}  // namespace tapfall
