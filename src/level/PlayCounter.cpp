/*
 * Keeps a shown number at 0 or above. Increments and decrements go through SetValue, which
 * notifies listeners before the label is written, so a listener that changes the value still
 * leaves the latest one on screen.
 */
#include "level/PlayCounter.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace tapfall {

namespace {
// Callers add in 64 bits, so INT_MAX plus 1 stays INT_MAX and 3 minus 5 gives 0.
int ClampToCount(int64_t v) { return int(std::clamp<int64_t>(v, 0, INT_MAX)); }
}  // namespace

void PlayCounter::Awake() {
    if (!guiObject) guiObject = GetComponent<engine::Text>();
    value = std::max(value, 0);
    if (auto* label = guiObject.Get()) label->text = std::to_string(value);
}

void PlayCounter::SetValue(int v) {
    value = std::max(v, 0);
    UpdateGUI();
}

void PlayCounter::IncrementValue(int v) { SetValue(ClampToCount(int64_t(value) + v)); }

void PlayCounter::DecrementValue(int v) { SetValue(ClampToCount(int64_t(value) - v)); }

void PlayCounter::UpdateGUI() {
    if (OnChangeValue.Count() > 0) OnChangeValue.Invoke(value);
    if (auto* label = guiObject.Get()) label->text = std::to_string(value);
}

}  // namespace tapfall
