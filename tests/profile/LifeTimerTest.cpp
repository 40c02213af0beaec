/*
 * Checks how lives come back over time: while frames run, while the app is paused or closed, and
 * while another scene is loaded. The tests bring the game to a known number of lives, move the
 * device clock through a restart or a direct advance, then read the lives and the remaining
 * seconds from the manager. Catching up needs the current time, so a launch must be followed by
 * WaitForTime before its result can be read. The last two tests cover the label texts and the
 * panel's events.
 */
#include <cmath>

#include "profile/LifePanelActivator.h"
#include "profile/ProfileFixture.h"
#include "profile/Timer.h"

using namespace tapfall;
using namespace tapfall::testing;

namespace {

// The shipped settings: one life every 30 minutes, five at most.
class Lives : public ProfileTest {
  protected:
    Lives() {
        // The figures in the tests below rest on these two settings, so a change to either shows
        // up here too.
        EXPECT_EQ(Settings().CapOfLife, 5);
        EXPECT_EQ(Settings().RestLifeSeconds(), 30 * 60);
    }
    // A launch that has spent lives down to `lives` and runs the countdown.
    void PlayDownTo(int lives) {
        Launch();
        WaitForTime();
        // Spends the difference, 5 - 3 = 2 for PlayDownTo(3), so `lives` has to lie below the
        // current number. The frames after it let the countdown notice the loss and start.
        Manager().SpendLife(Manager().GetLife() - lives, true);
        Step(3);
        ASSERT_TRUE(Countdown()->startTimer);
    }
    float Rest() { return Manager().RestLifeTimer; }
};

TEST_F(Lives, RefillWhileTheGameIsClosed) {
    struct Case {
        double minutesAway;
        int lives;
        double restMin, restMax;
    };
    // Time away is used up from 3 lives in steps of 1800 seconds. 59 minutes are 3540 seconds: one
    // life takes 1800, and the other 1740 leave 60 on the next countdown. 61 minutes pay for both
    // missing lives, and full lives have no countdown, hence 0. The ranges reach 5 seconds lower
    // because the frames played also run the countdown.
    for (Case k : {Case{61, 5, 0, 0}, Case{59, 4, 55, 60}, Case{20, 3, 595, 600}, Case{0, 3, 1795, 1800}}) {
        SCOPED_TRACE(::testing::Message() << k.minutesAway << " minutes away");
        engine().prefs().DeleteAll();
        engine().prefs().Save();
        PlayDownTo(3);
        Restart(k.minutesAway * 60);
        Launch();
        EXPECT_EQ(Manager().GetLife(), 3) << "nothing is refilled before the time is known";
        WaitForTime();
        EXPECT_EQ(Manager().GetLife(), k.lives);
        EXPECT_GE(Rest(), k.restMin);
        EXPECT_LE(Rest(), k.restMax);
        EXPECT_EQ(engine().prefs().GetInt("life"), k.lives);
        // Quit here, so that the next pass wipes the preferences after this run has stored its
        // state, and launches in a fresh engine.
        Restart(0);
    }
}

TEST_F(Lives, TheRunningCountdownCountsFirstInTheCatchUp) {
    PlayDownTo(3);
    Manager().RestLifeTimer = 60;  // one minute to the fourth life
    Restart(35 * 60);
    Launch();
    WaitForTime();
    EXPECT_EQ(Manager().GetLife(), 5) << "a life after 1 minute and another after 31";

    // Two lives, ten minutes left on the countdown, closed for 45 minutes: lives after 10 and 40.
    Restart(0);
    // Written straight to the preferences while this engine has no manager yet, so no live counter
    // competes with these values at the next quit.
    engine().prefs().SetInt("life", 2);
    engine().prefs().SetFloat("RestLifeTimer", 600);
    engine().prefs().SetString("DateOfExit", host().clock().Now().ToString());
    engine().prefs().Save();
    Restart(45 * 60);
    Launch();
    WaitForTime();
    EXPECT_EQ(Manager().GetLife(), 4);
    // Of the 2700 seconds away, 600 finish the running countdown, 1800 bring the next life, and
    // the last 300 shorten the following countdown to 1500.
    EXPECT_NEAR(Rest(), 25 * 60, 1);
}

TEST_F(Lives, APauseIsCaughtUpOnResumeWithoutCountingTwice) {
    PlayDownTo(3);
    Manager().RestLifeTimer = 40;
    Step();
    engine().ApplicationPause(true);
    EXPECT_EQ(engine().prefs().GetString("DateOfExit"), Time()->NowText());
    EXPECT_NEAR(engine().prefs().GetFloat("RestLifeTimer"), 40, 0.1);
    host().clock().Advance(20);
    engine().ApplicationPause(false);
    Step();
    // 40 seconds less the 20 paused; taking the pause off twice would leave about 0.
    EXPECT_NEAR(Rest(), 20, 0.1);
    // The label cuts fractions, and the frame after the resume has put the rest just below 20.
    EXPECT_EQ(CountdownText(), "00:19");
    RunSeconds(19.5);
    EXPECT_EQ(Manager().GetLife(), 4);
    EXPECT_NEAR(Rest(), 30 * 60, 1);
}

TEST_F(Lives, TimeInAnotherSceneIsCaughtUpWhenTheCountdownComesBack) {
    PlayDownTo(4);
    float rest = Rest();
    // An empty scene: the label goes with the old scene, while the manager and its RestLifeTimer
    // live on.
    engine().RegisterScene("game", [](engine::Engine&) {});
    engine().LoadSceneNow("game");  // leaves the countdown label behind
    host().clock().Advance(10 * 60);
    Step();
    EXPECT_FLOAT_EQ(Rest(), rest) << "no countdown runs in a level";
    engine().RegisterScene("map", [](engine::Engine& e) {
        auto& go = e.CreateGameObject("LifeTimer");
        go.AddComponent<engine::Text>();
        go.AddComponent<LifeTimer>();
    });
    engine().LoadSceneNow("map");
    Step(2);
    EXPECT_NEAR(Rest(), rest - 10 * 60, 1);
}

TEST_F(Lives, NoFreeLivesFromAnOldOrMissingOrFutureExitTime) {
    struct Case {
        const char* exit;
        double restAtExit;
    };
    // A level started from full lives long after the last exit; no stored exit at all; a clock set back.
    for (Case k : {Case{"2026-03-09 09:00:00", 0}, Case{"", 0}, Case{"2026-03-10 11:00:00", 100},
                   Case{"not a date", 100}}) {
        SCOPED_TRACE(k.exit);
        // Quit before wiping, so that nothing the previous case stored on its way out reaches this
        // one.
        Restart(0);
        engine().prefs().DeleteAll();
        engine().prefs().SetInt("SessionCounter", 4);
        engine().prefs().SetInt("coins", 10);
        engine().prefs().SetInt("life", k.restAtExit > 0 ? 3 : 5);
        engine().prefs().SetString("DateOfExit", k.exit);
        engine().prefs().SetFloat("RestLifeTimer", float(k.restAtExit));
        Launch();
        WaitForTime();
        // The spent life must start a fresh 30 minutes. If the day since the stored exit counted
        // against it, the life would be back at once and GetLife would return 5.
        if (k.restAtExit == 0) Manager().SpendLife(1, true);
        Step(2);
        EXPECT_EQ(Manager().GetLife(), k.restAtExit > 0 ? 3 : 4);
        double expected = k.restAtExit > 0 ? k.restAtExit : 30 * 60;
        EXPECT_NEAR(Rest(), expected, 1);
    }
}

TEST_F(Lives, LabelsShowTheCountdownOrFull) {
    struct Case {
        double seconds;
        bool hours;
        const char* text;
    };
    // 3723 seconds are 1 hour, 2 minutes and 3 seconds; without hours the minutes run on to 62.
    // Fractions are cut rather than rounded, negative values and NAN show as zero, and hours may
    // grow past two digits.
    for (Case k : {Case{425, false, "07:05"}, Case{3723, true, "01:02:03"}, Case{3723, false, "62:03"},
                   Case{59.99, false, "00:59"}, Case{0, true, "00:00:00"}, Case{-3, false, "00:00"},
                   Case{NAN, false, "00:00"}, Case{360000, true, "100:00:00"}})
        EXPECT_EQ(LifeTimer::FormatCountdown(k.seconds, k.hours), k.text) << k.seconds;

    ProfileHooks::Of(engine()).translate = [](const std::string& term) {
        return term == "Full" ? "Voll" : term;
    };
    Launch();
    auto& plain = engine().CreateGameObject("Timer");
    plain.AddComponent<engine::Text>();
    plain.AddComponent<Timer>();
    WaitForTime();
    EXPECT_EQ(CountdownText(), "Voll");
    Manager().SpendLife(1, true);
    Step(2);
    EXPECT_EQ(CountdownText(), "29:59");
    EXPECT_EQ(plain.GetComponent<engine::Text>()->text, "00:29:59");
}

TEST_F(Lives, ThePanelActivatorAnswersByFullLives) {
    Launch();
    auto& go = engine().CreateGameObject("Panel");
    // Kept inactive until both handlers are subscribed, because activation raises the event and
    // the first answer would be missed.
    go.SetActive(false);
    auto& panel = go.AddComponent<LifePanelActivator>();
    std::vector<std::string> raised;
    panel.IsLifeFull.Subscribe([&] { raised.push_back("full"); });
    panel.IsLifeNonFull.Subscribe([&] { raised.push_back("not full"); });
    go.SetActive(true);
    Manager().SpendLife(1, true);
    go.SetActive(false);
    go.SetActive(true);
    EXPECT_EQ(raised, (std::vector<std::string>{"full", "not full"}));
}

}  // namespace
