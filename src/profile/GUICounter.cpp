#include "profile/GUICounter.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <stdexcept>

#include "core/GameSettings.h"
#include "engine/Engine.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "profile/SessionCounter.h"

namespace tapfall {

namespace {
int ClampToCount(int64_t v) {
    return int(std::clamp<int64_t>(v, 0, INT_MAX));
}

// A counter on a duplicate manager that is already being removed must not touch the stored values.
bool BeingRemoved(const engine::GameObject& go) {
    for (const engine::Transform* t = &go.transform(); t; t = t->parent())
        if (t->gameObject().IsDestroyPending()) return true;
    return false;
}
}  // namespace

void GUICounter::Awake() {
    if (!guiObject) guiObject = GetComponent<engine::Text>();
    if (BeingRemoved(gameObject())) return;
    auto& prefs = GetEngine().prefs();
    if (!saveName.empty()) {
        value = ClampToCount(prefs.GetInt(saveName, 0));
        UpdateGUI();
    }
    // The first launch starts from the designer's default; a value already stored during this launch
    // (a second "main" visit, a counter made again) is the player's and stays.
    bool firstLaunch = prefs.GetInt(SessionCounter::kKey, 0) <= 1;
    if (firstLaunch && !defaultField.empty() && (saveName.empty() || !prefs.HasKey(saveName)))
        RestoreDefault();
}

void GUICounter::SetValue(int v) {
    value = std::max(v, 0);
    Store();
    UpdateGUI();
}

void GUICounter::IncrementValue(int v) {
    SetValue(ClampToCount(int64_t(value) + v));
}

void GUICounter::DecrementValue(int v) {
    SetValue(ClampToCount(int64_t(value) - v));
}

void GUICounter::UpdateGUI() {
    if (OnChangeValue.Count() > 0) OnChangeValue.Invoke(value);
    if (auto* label = guiObject.Get()) label->text = std::to_string(value);
}

void GUICounter::RestoreDefault() {
    auto& engine = GetEngine();
    auto settings = engine.resources().TryLoad<GameSettings>(GameSettings::kPath);
    if (!settings) return;
    try {
        SetValue(settings->GetAttribute(defaultField));
    } catch (const std::exception& e) {
        engine.log().Errorf("Counter '{}' has no default: {}", gameObject().name, e.what());
    }
}

void GUICounter::Store() {
    if (saveName.empty()) return;
    auto& prefs = GetEngine().prefs();
    prefs.SetInt(saveName, value);
    prefs.Save();
}

}  // namespace tapfall
