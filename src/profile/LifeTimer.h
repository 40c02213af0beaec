#pragma once
// The life refill countdown and its label. One life comes every refill interval up to the cap, also
// while the app is closed or the player is in a scene without a countdown: on the first frame in which
// the time is known and a life is missing, the time since GameManager::DateOfExit is caught up.
//
// The countdown itself is GameManager::RestLifeTimer; this component needs the manager and the time
// source (ServerTime) and does nothing without them.
#include <memory>
#include <string>

#include "core/GameSettings.h"
#include "engine/Component.h"
#include "engine/DateTime.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace tapfall {

class GameManager;
class ServerTime;

class LifeTimer : public engine::Component {
  public:
    engine::Ref<engine::Text> text;    // null: the label on this object
    float TotalTimeForRestLife = 900;  // the refill interval in seconds, from the settings at start
    bool startTimer = false;           // the countdown is running
    std::shared_ptr<const GameSettings> gameSettings;

    LifeTimer() = default;
    LifeTimer(const LifeTimer& o)
        : Component(o), text(o.text), TotalTimeForRestLife(o.TotalTimeForRestLife) {}

    // Catches up the time since DateOfExit: false when that filled the lives (the countdown is then
    // not needed), true when the countdown goes on from the caught-up point.
    bool CheckPassedTime();
    // Runs the countdown by tick seconds, adding one life for every interval that ends.
    void TimeCount(float tick);
    void ResetTimer();

    // "mm:ss", or "hh:mm:ss" with hours, of a number of seconds.
    static std::string FormatCountdown(double seconds, bool withHours);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    template <class V>
    static void Describe(V& v) {
        v("text", &LifeTimer::text);
    }

  private:
    int Cap() const { return gameSettings ? gameSettings->CapOfLife : 0; }
    void LoadSettings();
    void StoreExit();
    bool settingsRead_ = false;
    engine::DateTime lastTick_{};  // time source reading of the last countdown step
};

}  // namespace tapfall
