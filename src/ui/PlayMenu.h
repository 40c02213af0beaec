#pragma once
// The level-start popup: "play1" when a level is chosen on the start menu or a map, "play2" in the
// level scene while the board waits behind it. It shows the level's number, moves and targets.
#include <vector>

#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "ui/Popup.h"

namespace tapfall {

class PlayMenu : public Popup {
  public:
    engine::Ref<engine::Text> levelText;                  // "Level N"
    engine::Ref<engine::Text> movesText;                  // the level's moves
    std::vector<engine::Ref<engine::Image>> targetIcons;  // one per target shown; unused ones are hidden
    std::vector<engine::Ref<engine::Text>> targetCounts;  // the amount beside each icon

    template <class V>
    static void Describe(V& v) {
        DescribePopup<PlayMenu>(v);
        v("levelText", &PlayMenu::levelText);
        v("movesText", &PlayMenu::movesText);
        v("targetIcons", &PlayMenu::targetIcons);
        v("targetCounts", &PlayMenu::targetCounts);
    }

    // The play button: takes the selected boosts for the level, then opens "game". In the level scene
    // itself the level is already laid out behind the popup, so the popup only closes.
    void StartLevel();
    // The close button: back to the level selection from inside a level, else just closes.
    void Close();
    void ShowLeadboard() {}
    void AfterShowAnimation() override {}
    void ShowBeforeAnimation() override;
    // The level this popup starts.
    int LevelNumber() const;

  protected:
    void CollectActions(ActionMap& actions) override;

  private:
    float slotSpacing_ = -1;  // the layout's distance between target slots, read before they move
};

}  // namespace tapfall
