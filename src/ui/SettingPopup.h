#pragma once
// The settings popup ("setting"): the sound and music controls (SoundSlider, SoundMute in the layout)
// and four platform buttons, each shown only when the platform offers its feature: redeem code,
// help, privacy (or the user agreement), more games.
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"
#include "ui/Popup.h"

namespace tapfall {

class SettingPopup : public Popup {
  public:
    engine::Ref<engine::Button> excode;
    engine::Ref<engine::Button> help;
    engine::Ref<engine::Button> privacy;
    engine::Ref<engine::Button> more;
    engine::Ref<engine::GameObject> platform;  // the group of the four; shown when one of them is
    engine::Ref<engine::RectTransform> panel;  // grows by the group's height when it is shown

    template <class V>
    static void Describe(V& v) {
        DescribePopup<SettingPopup>(v);
        v("excode", &SettingPopup::excode);
        v("help", &SettingPopup::help);
        v("privacy", &SettingPopup::privacy);
        v("more", &SettingPopup::more);
        v("platform", &SettingPopup::platform);
        v("panel", &SettingPopup::panel);
    }

    // The redeem-code flow with an empty code (the platform delivers any reward itself).
    void OnExcode();
    void OnHelp();
    void OnPrivacy();
    void OnMore();

    void Start() override;

  protected:
    void CollectActions(ActionMap& actions) override;

  private:
    void Open(const char* feature);
};

}  // namespace tapfall
