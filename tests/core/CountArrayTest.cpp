/*
 * Reads a list of up to twenty amounts from a bare array or a record and writes it back as the
 * array, without trailing zeros.
 */
#include "core/CountArray.h"

#include <gtest/gtest.h>

#include "RecordTestUtil.h"

namespace tapfall {
namespace {

TEST(CountArray, ShortListsArePaddedWithZerosAndTheRecordFormReadsToo) {
    CountArray c = testing::ReadText<CountArray>("[4, 0, 2]");
    EXPECT_EQ(c.values[0], 4);
    EXPECT_EQ(c.values[2], 2);
    EXPECT_EQ(c.values[19], 0);
    // Past the last slot, 19, At answers 0.
    EXPECT_EQ(c.At(25), 0);
    EXPECT_EQ(testing::ReadText<CountArray>(R"({"values": [4, 0, 2]})"), c);
    EXPECT_EQ(engine::ToJson(c), engine::Json::parse("[4, 0, 2]"));
    EXPECT_EQ(engine::ToJson(CountArray{}), engine::Json::array());
}

TEST(CountArray, MoreThanTwentyAmountsOrNonNumbersAreDataErrors) {
    std::string list = "[1";
    // One entry plus twenty from the loop makes 21, one over the limit.
    for (int i = 1; i < 21; ++i) list += ", 1";
    auto tooMany = testing::ReadError<CountArray>(list + "]");
    ASSERT_TRUE(tooMany);
    EXPECT_NE(std::string(tooMany->what()).find("at most 20"), std::string::npos);
    auto text = testing::ReadError<CountArray>(R"([1, "2"])");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->path(), "[1]");
}

}  // namespace
}  // namespace tapfall
