/*
 * Checks the conversion of a level's three settings from text to integers, and that a bad text is
 * refused without a partial result.
 */
#include "core/TSVParseObject.h"

#include <gtest/gtest.h>

#include "core/FormatError.h"

namespace tapfall {
namespace {

TEST(TSVParseObject, JsonLevelSettingsToIntParsesTheThreeTexts) {
    TSVParseObject o;
    // Surrounding spaces and a leading plus sign are allowed.
    o.JsonLevelSettingsToInt({"12", " 5 ", "+30"});
    EXPECT_EQ(o.level, 12);
    EXPECT_EQ(o.colors, 5);
    EXPECT_EQ(o.moves, 30);
    o.JsonLevelSettingsToInt({"-1", "0", "2147483647"});
    EXPECT_EQ(o.level, -1);
    EXPECT_EQ(o.moves, 2147483647);
}

TEST(TSVParseObject, TextThatIsNotAnIntegerIsAFormatErrorAndChangesNothing) {
    const JsonLevelSettings bad[] = {
        {"", "4", "20"}, {"12", "4.5", "20"}, {"12", "4", "20 moves"}, {"12", "four", "20"},
        {"+", "4", "20"}, {"12", "4", "2147483648"}, {"0x10", "4", "20"}, {"1 2", "4", "20"},
    };
    for (auto& s : bad) {
        TSVParseObject o;
        // In several cases the level text itself is good and a later one is bad. The 7 must
        // survive those too, so nothing may be stored until all three texts have parsed.
        o.level = 7;
        EXPECT_THROW(o.JsonLevelSettingsToInt(s), FormatError) << s.level << "|" << s.colors << "|" << s.moves;
        EXPECT_EQ(o.level, 7);
        EXPECT_EQ(o.colors, 0);
    }
    try {
        TSVParseObject().JsonLevelSettingsToInt({"3", "x", "20"});
    } catch (const FormatError& e) {
        EXPECT_STREQ(e.what(), "colors: 'x' is not a decimal integer");
    }
}

}  // namespace
}  // namespace tapfall
