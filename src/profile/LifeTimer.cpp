/*
 * Runs the refill from Update: while startTimer is off, a frame with a known time and a missing
 * life goes through CheckPassedTime, which settles the time away in one step; after that, frames
 * hand the clock's advance to TimeCount. Disabling, pausing and quitting note the moment of
 * leaving, and clearing startTimer sends a later frame back to the catch-up. The countdown and the
 * exit moment are held by GameManager, so another LifeTimer can go on from them.
 */
#include "profile/LifeTimer.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "profile/GameManager.h"
#include "profile/ProfileHooks.h"
#include "profile/ServerTime.h"

namespace tapfall {

namespace {
bool IsUnsetDate(const std::string& text) {
    return text.empty() || text == engine::DateTime::ZeroText();
}

// Null until the clock has announced a time. Before that Now() can still be the zero date, which
// must not replace a real exit moment.
ServerTime* KnownTime(engine::Engine& engine) {
    auto* time = ServerTime::THIS(engine);
    return time && time->dateReceived ? time : nullptr;
}
}  // namespace

// Negative and non-finite input counts as 0, and fractions are cut off. 3725 seconds give
// "01:02:05" with hours and "62:05" without, as minutes then run past 59.
std::string LifeTimer::FormatCountdown(double seconds, bool withHours) {
    double r = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
    if (withHours) {
        double h = std::floor(r / 3600);
        double m = std::floor((r - 3600 * h) / 60);
        double s = std::floor(r - 3600 * h - 60 * m);
        return fmt::format("{:02}:{:02}:{:02}", int64_t(h), int(m), int(s));
    }
    double m = std::floor(r / 60);
    double s = std::floor(r - 60 * m);
    return fmt::format("{:02}:{:02}", int64_t(m), int(s));
}

void LifeTimer::Awake() {
    if (!text) text = GetComponent<engine::Text>();
}

void LifeTimer::Start() {
    LoadSettings();
}

// Without a settings record the interval keeps its present value and Cap() is 0.
void LifeTimer::LoadSettings() {
    if (settingsRead_) return;  // a missing record is reported once, not every frame
    settingsRead_ = true;
    gameSettings = GetEngine().resources().TryLoad<GameSettings>(GameSettings::kPath);
    if (gameSettings) TotalTimeForRestLife = float(gameSettings->RestLifeSeconds());
}

void LifeTimer::OnEnable() {
    startTimer = false;
}

// Notes the exit in memory only; StoreExit is what writes it to the preferences. RestLifeTimer
// stays as it is, for the next catch-up to start from.
void LifeTimer::OnDisable() {
    if (auto* time = KnownTime(GetEngine())) GameManager::DateOfExit(GetEngine()) = time->NowText();
}

void LifeTimer::OnApplicationPause(bool paused) {
    if (paused)
        StoreExit();
    else
        startTimer = false;  // the next frame catches up the time spent away
}

void LifeTimer::OnApplicationQuit() {
    StoreExit();
}

void LifeTimer::StoreExit() {
    auto& engine = GetEngine();
    auto* manager = GameManager::Instance(engine);
    if (!manager) return;
    auto& prefs = engine.prefs();
    // With no known time the stored exit date is left alone, while the countdown is still saved.
    if (auto* time = KnownTime(engine)) {
        std::string now = time->NowText();
        GameManager::DateOfExit(engine) = now;
        prefs.SetString(GameManager::kDateOfExit, now);
    }
    prefs.SetFloat(GameManager::kRestLifeTimer, manager->RestLifeTimer);
    prefs.Save();
}

void LifeTimer::ResetTimer() {
    if (auto* manager = GameManager::Instance(GetEngine())) manager->RestLifeTimer = TotalTimeForRestLife;
}

bool LifeTimer::CheckPassedTime() {
    auto& engine = GetEngine();
    auto* manager = GameManager::Instance(engine);
    auto* time = ServerTime::THIS(engine);
    if (!manager || !time) return false;
    LoadSettings();

    engine::DateTime now = time->Now();
    std::string& exit = GameManager::DateOfExit(engine);
    // With no earlier exit on record, the time away counts as zero.
    if (IsUnsetDate(exit)) exit = now.ToString();
    auto left = engine::DateTime::Parse(exit);
    if (!left) {
        engine.log().Warningf("Exit time '{}' is not a date-time; lives refill from now", exit);
        exit = now.ToString();
        left = now;
    }
    // A clock set back must not lengthen the countdown.
    double passed = std::max(0.0, now.SecondsSince(*left));

    int missing = Cap() - manager->GetLife();
    if (missing <= 0) {
        manager->RestLifeTimer = 0;  // extra lives above the cap are kept
        return false;
    }
    double interval = TotalTimeForRestLife;
    // The countdown that was running when the app was left counts first, then whole intervals.
    double rest = manager->RestLifeTimer > 0 ? std::min<double>(manager->RestLifeTimer, interval) : interval;
    // The lives are full once the running countdown and the other missing intervals have passed.
    // With 3 missing, 300 s left and an interval of 900 s, that takes 300 + 2 * 900 = 2100 s. An
    // interval of zero or less fills them at once.
    if (interval <= 0 || passed >= rest + interval * (missing - 1)) {
        manager->RestoreLives();
        manager->RestLifeTimer = 0;
        return false;
    }
    // TimeCount subtracts from this value, so it must be set first. In the example above, 1300 s
    // away turn 300 into -1000, then two lives bring it to 800.
    manager->RestLifeTimer = float(rest);
    TimeCount(float(passed));
    return true;
}

void LifeTimer::TimeCount(float tick) {
    auto* manager = GameManager::Instance(GetEngine());
    if (!manager) return;
    // Zero means that no countdown is running, so a newly missing life starts with a full
    // interval.
    if (manager->RestLifeTimer <= 0) ResetTimer();
    manager->RestLifeTimer -= tick;
    int cap = Cap();
    // Every interval that ended adds its life; the remainder runs on into the next one.
    while (manager->RestLifeTimer <= 1.0f && manager->GetLife() < cap) {
        // A life comes with up to one second still to go, and that rest is added to the next
        // interval: 0.5 becomes 900.5 with an interval of 900.
        manager->SetLives(manager->GetLife() + 1);
        manager->RestLifeTimer += std::max(TotalTimeForRestLife, 0.f);
    }
    if (manager->GetLife() >= cap) manager->RestLifeTimer = 0;  // nothing to count until a life is spent
}

void LifeTimer::Update() {
    auto& engine = GetEngine();
    auto* manager = GameManager::Instance(engine);
    if (!manager) return;
    LoadSettings();
    int cap = Cap();
    auto* time = KnownTime(engine);

    if (!startTimer && time) {
        if (manager->GetLife() < cap) {
            if (CheckPassedTime()) startTimer = true;
            // Live counting starts from here; an older reading would count the time away a second
            // time.
            lastTick_ = time->Now();
        } else {
            // Full lives count nothing: the refill clock starts when a life is spent, not at the last exit.
            GameManager::DateOfExit(engine) = time->NowText();
            manager->RestLifeTimer = 0;
        }
    }
    if (startTimer && time) {
        engine::DateTime now = time->Now();
        // A new answer can set the clock back; such a step counts as zero instead of lengthening
        // the countdown.
        double tick = std::max(0.0, now.SecondsSince(lastTick_));
        lastTick_ = now;
        TimeCount(float(tick));
    }

    if (auto* label = text.Get()) {
        if (manager->GetLife() < cap) {
            label->SetEnabled(true);
            bool hours = gameSettings && gameSettings->TotalTimeForRestLifeHours >= 1;
            label->text = FormatCountdown(manager->RestLifeTimer, hours);
        } else {
            label->text = ProfileHooks::Of(engine).Translate("Full");
        }
    }
}

}  // namespace tapfall
