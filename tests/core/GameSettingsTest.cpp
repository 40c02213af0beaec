/*
 * Reads the game's settings record from JSON and looks its fields up by name, either as an int or
 * as a typed pointer into the record. Most tests build a small record in place; the last one reads
 * the settings file the game ships, so an edit to that file can fail it.
 */
#include "core/GameSettings.h"

#include <gtest/gtest.h>

#include "RecordTestUtil.h"

namespace tapfall {
namespace {

TEST(GameSettings, AbsentFieldsTakeTheDefaultsOfANewRecord) {
    GameSettings s = testing::ReadText<GameSettings>("{}", "Settings/GameSettings");
    EXPECT_EQ(s.CapOfLife, 0);
    EXPECT_EQ(s.coins, 0);
    EXPECT_EQ(s.failAttempts, 1);
    EXPECT_EQ(s.afterLevel, 1);
    EXPECT_EQ(s.coinsReward, 10);
    EXPECT_FALSE(s.goMap);
    EXPECT_EQ(s.mapType, MapTypes::NoMap);
    EXPECT_EQ(s.fallingCurve, (std::vector<CurveKey>{{0, 0, 0, 0}, {1, 0, 0, 0}}));
    EXPECT_EQ(s, GameSettings{});
}

TEST(GameSettings, GetAttributeReadsEveryFieldByName) {
    GameSettings s;
    s.CapOfLife = 5;
    s.coins = 200;
    s.TotalTimeForRestLifeMin = 30;
    s.goMap = true;
    s.mapType = MapTypes::GridLevels;
    EXPECT_EQ(s.GetAttribute("CapOfLife"), 5);
    EXPECT_EQ(s.GetAttribute("coins"), 200);
    EXPECT_EQ(s.GetAttribute("TotalTimeForRestLifeMin"), 30);
    // A bool reads as 0 or 1 and an enum as its number.
    EXPECT_EQ(s.GetAttribute("goMap"), 1);
    EXPECT_EQ(s.GetAttribute("openMenuPlay"), 0);
    EXPECT_EQ(s.GetAttribute("mapType"), 2);

    // The value form points into the record itself.
    auto cap = s.GetAttributeValue("CapOfLife");
    ASSERT_TRUE(std::holds_alternative<const int*>(cap));
    // The pointer is good only while the record lives.
    EXPECT_EQ(std::get<const int*>(cap), &s.CapOfLife);
    EXPECT_EQ(std::get<const std::vector<CurveKey>*>(s.GetAttributeValue("fallingCurve")), &s.fallingCurve);

    // Every described field answers to its name, so the two never drift apart.
    for (auto& name : engine::RecordFieldNames<GameSettings>()) EXPECT_NO_THROW(s.GetAttributeValue(name)) << name;
}

TEST(GameSettings, GetAttributeOfAnUnknownNameOrTheCurveThrows) {
    GameSettings s;
    EXPECT_THROW(s.GetAttribute("capOfLife"), std::out_of_range);  // names are exact
    EXPECT_THROW(s.GetAttributeValue(""), std::out_of_range);
    // The curve's name is known but has no int form, hence a different exception from the one for
    // an unknown name.
    EXPECT_THROW(s.GetAttribute("fallingCurve"), std::invalid_argument);
}

TEST(GameSettings, RestLifeSecondsAddsHoursMinutesAndSeconds) {
    GameSettings s;
    s.TotalTimeForRestLifeHours = 1;
    s.TotalTimeForRestLifeMin = 30;
    s.TotalTimeForRestLifeSec = 15;
    // 1 * 3600 + 30 * 60 + 15 = 5415.
    EXPECT_EQ(s.RestLifeSeconds(), 5415);
}

TEST(GameSettings, FallingCurveKeysReadWithOrWithoutTangents) {
    GameSettings s = testing::ReadText<GameSettings>(R"({"fallingCurve": [[0, 8], [0.5, 20, 24, 0]]})");
    EXPECT_EQ(s.fallingCurve, (std::vector<CurveKey>{{0, 8, 0, 0}, {0.5f, 20, 24, 0}}));
    // A key has two numbers or four; three is an error, and its path names the whole key.
    auto e = testing::ReadError<GameSettings>(R"({"fallingCurve": [[0, 8, 1]]})", "Settings/GameSettings");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->path(), "fallingCurve[0]");
    // A key is shortened only when both tangents are zero: the second keeps its final 0 because
    // the other is 24.
    EXPECT_EQ(engine::ToJson(s.fallingCurve), engine::Json::parse("[[0, 8], [0.5, 20, 24, 0]]"));
}

TEST(GameSettings, ShippedSettingsRead) {
    engine::Json j = engine::ParseJsonFile(std::string(TAPFALL_SOURCE_DIR) + "/resources/Settings/GameSettings.json",
                                           "Settings/GameSettings");
    GameSettings s = engine::JsonReader(j, "Settings/GameSettings").As<GameSettings>();
    EXPECT_EQ(s.CapOfLife, 5);
    EXPECT_EQ(s.RestLifeSeconds(), 30 * 60);
    // The default keys have value 0, so a file that left the curve out would fail here.
    for (auto& k : s.fallingCurve) EXPECT_GT(k.value, 0);
}

}  // namespace
}  // namespace tapfall
