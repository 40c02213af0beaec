#pragma once
// The pause popup of a level ("pause"): resume, retry and home buttons wired to the base actions in
// the layout.
#include "engine/Button.h"
#include "engine/Object.h"
#include "ui/Popup.h"

namespace tapfall {

class PausePopup : public Popup {
  public:
    engine::Ref<engine::Button> play;
    engine::Ref<engine::Button> home;
    engine::Ref<engine::Button> retry;

    template <class V>
    static void Describe(V& v) {
        DescribePopup<PausePopup>(v);
        v("play", &PausePopup::play);
        v("home", &PausePopup::home);
        v("retry", &PausePopup::retry);
    }
};

}  // namespace tapfall
