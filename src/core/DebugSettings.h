#pragma once
// Development switches and shortcut keys ("Settings/DebugSettings"). Keys are stored by name
// ("Escape", "W"); an absent key is KeyCode::None.
#include "core/KeyCode.h"

namespace tapfall {

// A development build is one without NDEBUG (CMake's Debug: the dev and asan presets); a release build
// ignores the shortcut keys whatever the settings say.
#ifdef NDEBUG
inline constexpr bool kDevelopmentBuild = false;
#else
inline constexpr bool kDevelopmentBuild = true;
#endif

struct DebugSettings {
    static constexpr const char* kPath = "Settings/DebugSettings";

    float TimeScaleUI = 1.0f;     // kept; nothing reads it
    float TimeScaleItems = 1.0f;  // kept; nothing reads it
    bool AI = false;              // board auto-play when a level loads
    bool enableShortcuts = true;  // the keys below work during a level
    KeyCode Win;                  // forces PreWin
    KeyCode Lose;                 // forces Prefailed
    KeyCode Restart;
    KeyCode Back;   // acts as the back button
    KeyCode Regen;  // forces board regeneration

    bool operator==(const DebugSettings&) const = default;

    // Whether the Win, Lose, Restart and Regen keys work in this build.
    bool ShortcutsOn() const { return kDevelopmentBuild && enableShortcuts; }

    template <class V>
    static void Describe(V& v) {
        v("TimeScaleUI", &DebugSettings::TimeScaleUI);
        v("TimeScaleItems", &DebugSettings::TimeScaleItems);
        v("AI", &DebugSettings::AI);
        v("enableShortcuts", &DebugSettings::enableShortcuts);
        v("Win", &DebugSettings::Win);
        v("Lose", &DebugSettings::Lose);
        v("Restart", &DebugSettings::Restart);
        v("Back", &DebugSettings::Back);
        v("Regen", &DebugSettings::Regen);
    }
};

}  // namespace tapfall
