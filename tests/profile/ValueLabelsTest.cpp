/*
 * Checks the labels that show a stored preference, a settings field or a property of an object,
 * and the launch counter. Each label is configured while inactive, woken, and read after one
 * frame. A label that cannot find its value keeps the text it had, which the tests recognise by
 * the word "before".
 */
#include "profile/ProfileFixture.h"
#include "profile/ValueFromPrefs.h"
#include "profile/ValueFromProperty.h"
#include "profile/ValueFromSettings.h"

using namespace tapfall;
using namespace tapfall::testing;

namespace {

class ValueLabels : public ProfileTest {
  protected:
    // A label object with the value component T, configured by `setup` before it wakes.
    template <class T>
    engine::Text& MakeLabel(const std::function<void(T&)>& setup) {
        auto& go = engine().CreateGameObject("Label");
        go.SetActive(false);
        auto& text = go.AddComponent<engine::Text>();
        // A marker: finding it afterwards means the component left the text alone.
        text.text = "before";
        setup(go.AddComponent<T>());
        go.SetActive(true);
        Step();
        return text;
    }
};

TEST_F(ValueLabels, PrefsAndSettingsLabelsShowTheirValue) {
    engine().prefs().SetInt("Level.Best", 7);
    // Returns a copy of the text, so each call stands for a new label of its own.
    auto prefs = [&](const char* key) {
        return MakeLabel<ValueFromPrefs>([&](ValueFromPrefs& v) {
                   v.playerPrefKey = key;
                   v.extraText = "Best: ";
               })
            .text;
    };
    EXPECT_EQ(prefs("Level.Best"), "Best: 7");
    EXPECT_EQ(prefs("Absent"), "Best: 1") << "an absent key shows 1";

    auto settings = [&](const char* field) {
        return MakeLabel<ValueFromSettings>([&](ValueFromSettings& v) {
                   v.settingsField = field;
                   // No space at the end here, unlike the preference label: this component puts
                   // one between text and value itself.
                   v.extraText = "Lives";
               })
            .text;
    };
    EXPECT_EQ(settings("CapOfLife"), "Lives " + std::to_string(Settings().CapOfLife));
    EXPECT_EQ(settings("NoSuchField"), "before");
    EXPECT_TRUE(engine().log().Contains("NoSuchField"));
}

TEST_F(ValueLabels, PropertyLabelsFollowTheFieldPathOrReportItWrong) {
    Launch(false);
    // Installed before any label wakes; terms other than "Lives" come back unchanged.
    ProfileHooks::Of(engine()).translate = [](const std::string& term) {
        return term == "Lives" ? "Leben" : term;
    };
    auto property = [&](const std::string& path) {
        return MakeLabel<ValueFromProperty>([&](ValueFromProperty& v) {
                   v.instanceObject = &Manager();
                   v.propertyPath = path;
                   v.extraText = "Lives";
               })
            .text;
    };
    // The path is followed field by field from the manager, and numbers, strings and booleans are
    // all turned into text.
    EXPECT_EQ(property("gameSettings.CapOfLife"), "Leben " + std::to_string(Settings().CapOfLife));
    EXPECT_EQ(property("lives.value"), "Leben " + std::to_string(Manager().GetLife()));
    EXPECT_EQ(property("lives.saveName"), "Leben life");
    EXPECT_EQ(property("win"), "Leben false");
    // Covers an unknown last field, an unknown first one, a path that ends in a dot and a step
    // beyond totalLevels.
    for (const char* bad : {"gameSettings.Nope", "nope", "", "gameSettings.", "totalLevels.x"}) {
        SCOPED_TRACE(bad);
        // Cleared on each pass, so the count of 1 belongs to this path alone.
        engine().log().Clear();
        EXPECT_EQ(property(bad), "before");
        EXPECT_EQ(engine().log().Count(ValueFromProperty::kPathError), 1);
    }
    // The path is valid here, but instanceObject is not set.
    auto& missing = MakeLabel<ValueFromProperty>([](ValueFromProperty& v) { v.propertyPath = "win"; });
    EXPECT_EQ(missing.text, "before");
}

TEST_F(ValueLabels, TheLaunchCountGrowsOncePerLaunch) {
    Launch(false);
    engine().LoadSceneNow("main");  // the first scene again in the same launch
    auto& extra = engine().CreateGameObject("Another");
    extra.AddComponent<SessionCounter>();
    EXPECT_EQ(engine().prefs().GetInt("SessionCounter"), 1);
    // The preferences survive the restart, so the count goes on from 1 to 2.
    Restart(5);
    Launch(false);
    EXPECT_EQ(engine().prefs().GetInt("SessionCounter"), 2);
}

}  // namespace
