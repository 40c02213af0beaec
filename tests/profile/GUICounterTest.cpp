/*
 * Exercises the counters that hold coins and lives, and the labels that mirror them. A counter
 * takes its starting value from the preferences or the settings when it wakes, and each change is
 * clamped, saved, shown on its own label and announced to subscribers. Receivers find a counter by
 * its kind and follow it while they are enabled. The preferences must therefore be filled before a
 * counter is made, and counters come before their receivers.
 */
#include <climits>

#include "profile/CoinsCounter.h"
#include "profile/GUICounterReceiver.h"
#include "profile/LifeCounter.h"
#include "profile/ProfileFixture.h"

using namespace tapfall;
using namespace tapfall::testing;

namespace {

class Counters : public ProfileTest {
  protected:
    // A counter made the way a scene makes one: configured first, then woken.
    template <class T = GUICounter>
    T& MakeCounter(const std::string& saveName, const std::string& defaultField = "") {
        auto& go = engine().CreateGameObject("Counter");
        go.SetActive(false);
        // Holds the label of the newest counter, as each call replaces it. The counter finds this
        // text on its own object, without `guiObject` being set.
        label = &go.AddComponent<engine::Text>();
        auto& c = go.AddComponent<T>();
        c.saveName = saveName;
        c.defaultField = defaultField;
        go.SetActive(true);
        return c;
    }
    engine::Text* label = nullptr;
};

TEST_F(Counters, StoreEveryChangeUnderTheirKeyAndNeverGoBelowZero) {
    auto& c = MakeCounter("coins");
    std::vector<int> seen;
    c.OnChangeValue.Subscribe([&](int v) { seen.push_back(v); });

    c.SetValue(3);
    // 3 - 5 would be -2 and stops at 0.
    c.DecrementValue(5);
    EXPECT_EQ(c.GetValue(), 0);
    c.IncrementValue(12);
    c.SetValue(-4);
    c.IncrementValue(7);
    // 7 is already there, so a plain addition would overflow; the sum stops at `INT_MAX`.
    c.IncrementValue(INT_MAX);  // must not wrap round to a negative balance
    EXPECT_EQ(c.GetValue(), INT_MAX);
    // Subscribers get the clamped value: 0 for the decrement by 5 and for the attempt to set -4.
    EXPECT_EQ(seen, (std::vector<int>{3, 0, 12, 0, 7, INT_MAX}));
    EXPECT_EQ(label->text, std::to_string(INT_MAX));
    EXPECT_EQ(engine().prefs().GetInt("coins"), INT_MAX);
    EXPECT_FALSE(engine().prefs().IsDirty()) << "every change is saved at once";

    auto& unsaved = MakeCounter("");
    unsaved.SetValue(9);
    EXPECT_FALSE(engine().prefs().HasKey(""));
}

TEST_F(Counters, TakeTheSettingsDefaultOnlyOnTheFirstLaunchWhenNothingIsStored) {
    struct Case {
        int session;
        bool stored;
        int expected;
    };
    int startCoins = Settings().coins;
    // With a default of 0, taking the default and ignoring it would look the same.
    ASSERT_GT(startCoins, 0);
    // Sessions 0 and 1 both count as the first launch. From session 2 a missing value means 0, and
    // a stored 37 wins in either case.
    for (Case k : {Case{0, false, startCoins}, Case{1, false, startCoins}, Case{1, true, 37},
                   Case{2, false, 0}, Case{2, true, 37}}) {
        SCOPED_TRACE(::testing::Message() << "session " << k.session << " stored " << k.stored);
        // Counters save what they hold, so a value from the previous round would count as stored
        // in this one.
        engine().prefs().DeleteAll();
        // Has to be written before the counter is made, since the choice of default happens while
        // it wakes.
        engine().prefs().SetInt("SessionCounter", k.session);
        if (k.stored) engine().prefs().SetInt("coins", 37);
        EXPECT_EQ(MakeCounter<CoinsCounter>("coins", "coins").GetValue(), k.expected);
        EXPECT_EQ(label->text, std::to_string(k.expected));
    }
}

TEST_F(Counters, RestoreDefaultReadsTheNamedFieldAndRejectsUnknownNames) {
    auto& lives = MakeCounter<LifeCounter>("life", "CapOfLife");
    lives.SetValue(1);
    lives.RestoreDefault();
    EXPECT_EQ(lives.GetValue(), Settings().CapOfLife);

    auto& bad = MakeCounter("bad", "NoSuchField");
    bad.SetValue(4);
    bad.RestoreDefault();
    // An unknown field name leaves the value alone instead of resetting it to 0, and the name goes
    // to the log.
    EXPECT_EQ(bad.GetValue(), 4);
    EXPECT_TRUE(engine().log().Contains("NoSuchField"));
}

TEST_F(Counters, ReceiversShowTheNamedCounterAndFollowItsChanges) {
    auto& coins = MakeCounter<CoinsCounter>("coins");
    // Kept aside because making the life counter below replaces `label`.
    engine::Text* coinsLabel = label;
    coins.SetValue(5);
    MakeCounter<LifeCounter>("life").SetValue(2);
    auto makeReceiver = [&](const std::string& kind) -> engine::Text& {
        auto& go = engine().CreateGameObject("Receiver");
        go.SetActive(false);
        auto& t = go.AddComponent<engine::Text>();
        // A marker text that survives when no counter of the wanted kind is found, as for
        // `ScoreCounter` below.
        t.text = "unchanged";
        go.AddComponent<GUICounterReceiver>().nameGUICounter = kind;
        go.SetActive(true);
        return t;
    };
    auto& first = makeReceiver("CoinsCounter");
    auto& second = makeReceiver("CoinsCounter");
    auto& livesLabel = makeReceiver("LifeCounter");
    auto& missing = makeReceiver("ScoreCounter");
    // The counters already had their values when the labels were enabled, so a receiver must read
    // the value at once and not wait for a change.
    EXPECT_EQ(first.text, "5");
    EXPECT_EQ(livesLabel.text, "2");
    EXPECT_EQ(missing.text, "unchanged");

    coins.IncrementValue(3);
    EXPECT_EQ(first.text, "8");
    EXPECT_EQ(second.text, "8") << "a second label does not take the first one's place";
    EXPECT_EQ(coinsLabel->text, "8") << "the counter's own label stays its own";

    second.gameObject().SetActive(false);
    // Moves the counter from 8 to 1, so a label that still followed would show it.
    coins.SetValue(1);
    EXPECT_EQ(second.text, "8") << "a disabled label stops following";
    engine().DestroyImmediate(coins.gameObject());
    first.gameObject().SetActive(false);  // the counter is gone: unsubscribing must still be safe
}

}  // namespace
