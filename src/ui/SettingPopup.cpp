/*
 * Fits the platform buttons to what PopupHooks reports, then passes clicks on to it. Start runs
 * the visibility pass once, while a click travels from the action map through its handler to Open
 * with a feature name.
 */
#include "ui/SettingPopup.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "ui/PopupHooks.h"

namespace tapfall {

void SettingPopup::Start() {
    auto& hooks = PopupHooks::Of(GetEngine());
    auto show = [](engine::Ref<engine::Button>& b, bool on) {
        if (auto* button = b.Get()) button->gameObject().SetActive(on);
    };
    // One button stands for two features here: either "privacy" or "protocol" shows it, though a
    // click asks for "privacy" in both cases.
    const bool any[] = {hooks.HasPlatformFeature("excode"), hooks.HasPlatformFeature("help"),
                        hooks.HasPlatformFeature("privacy") || hooks.HasPlatformFeature("protocol"),
                        hooks.HasPlatformFeature("more")};
    show(excode, any[0]);
    show(help, any[1]);
    show(privacy, any[2]);
    show(more, any[3]);
    auto* group = platform.Get();
    // A group that is already active leaves the panel's size alone, so the height is added only
    // when this code itself shows the group.
    if (!group || group->activeSelf() || !(any[0] || any[1] || any[2] || any[3])) return;
    group->SetActive(true);
    // With a group 100 high the panel grows by 130, the extra 30 being a fixed margin.
    if (auto* p = panel.Get())
        if (auto* r = group->GetComponent<engine::RectTransform>())
            p->SetSizeDelta(p->sizeDelta + engine::Vec2{0, r->sizeDelta.y + 30});
}

void SettingPopup::Open(const char* feature) {
    auto& hooks = PopupHooks::Of(GetEngine());
    if (hooks.openPlatformFeature)
        hooks.openPlatformFeature(feature);
    else
        GetEngine().log().Warningf("Settings: the platform offers no '{}'", feature);
}

void SettingPopup::OnExcode() {
    Open("excode");
}
void SettingPopup::OnHelp() {
    Open("help");
}
void SettingPopup::OnPrivacy() {
    Open("privacy");
}
void SettingPopup::OnMore() {
    Open("more");
}

void SettingPopup::CollectActions(ActionMap& actions) {
    Popup::CollectActions(actions);
    actions["OnExcode"] = [this](const std::string&) { OnExcode(); };
    actions["OnHelp"] = [this](const std::string&) { OnHelp(); };
    actions["OnPrivacy"] = [this](const std::string&) { OnPrivacy(); };
    actions["OnMore"] = [this](const std::string&) { OnMore(); };
}

}  // namespace tapfall
