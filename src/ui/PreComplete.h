#pragma once
// The short pause after the last target: shown at PreWin, it waits 2 s, starts the end-of-level
// animation (PreWinAnimation) and closes.
#include "engine/Task.h"
#include "ui/Popup.h"

namespace tapfall {

class PreComplete : public Popup {
  public:
    template <class V>
    static void Describe(V& v) {
        DescribePopup<PreComplete>(v);
    }

    void OnEnable() override;

  private:
    engine::Task Run();
};

}  // namespace tapfall
