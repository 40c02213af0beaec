#pragma once
// The continue offer when the moves run out ("outOfMoves", state Prefailed): buy GameSettings::
// movesContinue more moves for GameSettings::continuePrice coins, or decline and lose the level once
// the popup has gone. The rewarded-video continue (OnRewarded) is called by the ads when a video's
// reward arrives; until the game has ads its button stays hidden in the layout.
#include <memory>

#include "core/GameSettings.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/Text.h"
#include "profile/GUICounter.h"
#include "ui/Popup.h"

namespace tapfall {

class OutOfMoves : public Popup {
  public:
    engine::Ref<GUICounter> coinsPriceGUI;  // shows the price
    engine::Ref<engine::Text> movesText;    // "+N moves"
    std::shared_ptr<const GameSettings> gameSettings;

    template <class V>
    static void Describe(V& v) {
        DescribePopup<OutOfMoves>(v);
        v("coinsPriceGUI", &OutOfMoves::coinsPriceGUI);
        v("movesText", &OutOfMoves::movesText);
    }

    // Pays the price (GameManager::Purchasing); on success, Continue. Short of coins the coins shop
    // opens and this popup stays.
    void BuyContinue();
    // More moves, back to Playing, and the popup closes.
    void Continue();
    // Declines: the level is lost (GameOver) once the popup has gone.
    void CancelContinue();
    // The reward of a watched video: a free Continue at the end of this frame.
    void OnRewarded();
    // The back key declines.
    void BackButton() override;
    bool TakesBackKey() const override { return true; }

    void Start() override;
    void ShowBeforeAnimation() override;

  protected:
    void CollectActions(ActionMap& actions) override;

  private:
    const GameSettings& Tuning();
    engine::Task ContinueAtEndOfFrame();
};

}  // namespace tapfall
