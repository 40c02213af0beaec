/*
 * Reads debug settings from JSON, where shortcut keys stand as names, and checks defaults, the
 * round trip and the errors for bad keys. The last test covers the name table itself, on which
 * both reading and writing of the key fields rest.
 */
#include "core/DebugSettings.h"

#include <gtest/gtest.h>

#include "RecordTestUtil.h"

namespace tapfall {
namespace {

TEST(DebugSettings, AbsentFieldsTakeTheDefaults) {
    DebugSettings d = testing::ReadText<DebugSettings>("{}");
    EXPECT_EQ(d.TimeScaleUI, 1.0f);
    EXPECT_EQ(d.TimeScaleItems, 1.0f);
    EXPECT_FALSE(d.AI);
    EXPECT_TRUE(d.enableShortcuts);
    EXPECT_EQ(d.Back, KeyCode::None);
    EXPECT_EQ(d.Win, KeyCode::None);
}

TEST(DebugSettings, KeysAreStoredByName) {
    DebugSettings d = testing::ReadText<DebugSettings>(
        R"({"Win": "W", "Lose": "L", "Restart": "F5", "Back": "Escape", "Regen": "Alpha1"})");
    EXPECT_EQ(d.Win, KeyCode::W);
    EXPECT_EQ(d.Lose, KeyCode::L);
    EXPECT_EQ(d.Restart, KeyCode::F5);
    EXPECT_EQ(d.Back, KeyCode::Escape);
    EXPECT_EQ(d.Regen, KeyCode::Alpha1);
    engine::Json j = engine::ToJson(d);
    EXPECT_EQ(j["Back"], "Escape");
    // AI still has its default, so it is not written; the next line shows that reading the shorter
    // record restores an equal one.
    EXPECT_FALSE(j.contains("AI"));
    EXPECT_EQ(engine::JsonReader(j, "x").As<DebugSettings>(), d);
}

TEST(DebugSettings, AnUnknownKeyNameIsADataErrorNamingFileAndField) {
    struct Case {
        const char* json;
        const char* field;
        const char* message;
    } cases[] = {
        {R"({"Back": "Esc"})", "Back", "unknown key name 'Esc'"},
        {R"({"Win": "w"})", "Win", "unknown key name 'w'"},  // names are exact
        {R"({"Regen": 27})", "Regen", "expected a key name"},
    };
    for (auto& c : cases) {
        auto e = testing::ReadError<DebugSettings>(c.json, "Settings/DebugSettings");
        ASSERT_TRUE(e) << c.json;
        EXPECT_EQ(e->file(), "Settings/DebugSettings");
        EXPECT_EQ(e->path(), c.field);
        EXPECT_NE(std::string(e->what()).find(c.message), std::string::npos) << e->what();
    }
}

TEST(KeyCode, EveryKeyNameReadsBackAsItsKey) {
    // The loop counts through the codes, so a key placed after RightArrow would go untested. None
    // takes part as well and needs a name that reads back.
    for (int c = KeyCode::None; c <= KeyCode::RightArrow; ++c) {
        KeyCode k{KeyCode::Code(c)};
        auto back = KeyCode::FromName(k.Name());
        ASSERT_TRUE(back) << c;
        EXPECT_EQ(*back, k) << k.Name();
    }
    // Names are not trimmed, and an empty one does not mean None.
    EXPECT_FALSE(KeyCode::FromName(""));
    EXPECT_FALSE(KeyCode::FromName("Escape "));
}

}  // namespace
}  // namespace tapfall
