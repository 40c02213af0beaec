/*
 * Checks that a struct described by a static Describe visitor is filled from JSON text and written
 * back, and that bad text is refused with a DataError that names the source and the field. Record
 * and its nested Inner go through one Parse helper, which chains ParseJson, JsonReader and
 * ReadRecord, so good and bad texts take the same path. The last test is about DateTime and its
 * text form.
 */
#include "engine/Json.h"

#include <gtest/gtest.h>

#include "engine/DateTime.h"

using namespace tapfall::engine;

namespace {
struct Inner {
    int a = 1;
    template <class V>
    static void Describe(V& v) { v("a", &Inner::a); }
};
struct Record {
    int moves = 20;
    float speed = 0.1f;
    std::string name = "x";
    Vec2Int size{6, 6};
    std::vector<int> stars{100, 200, 300};
    Inner inner;
    template <class V>
    static void Describe(V& v) {
        v("moves", &Record::moves);
        v("speed", &Record::speed);
        v("name", &Record::name);
        v("size", &Record::size);
        v("stars", &Record::stars);
        v("inner", &Record::inner);
    }
};
Record Parse(const std::string& text) { return ReadRecord<Record>(JsonReader(ParseJson(text, "Levels/Level_1"), "Levels/Level_1")); }
}  // namespace

TEST(Json, AbsentFieldsKeepDefaultsAndWritingLeavesThemOut) {
    Record r = Parse(R"({"moves": 25, "inner": {"a": 3}})");
    EXPECT_EQ(r.moves, 25);
    EXPECT_EQ(r.stars, (std::vector<int>{100, 200, 300}));
    EXPECT_EQ(r.inner.a, 3);
    // Only moves and inner.a differ from the member initialisers, so just those two keys are
    // written; speed, name, size and stars still hold their defaults.
    Json out = ToJson(r);
    EXPECT_EQ(out, Json::parse(R"({"moves": 25, "inner": {"a": 3}})"));
    r.speed = 0.3f;
    // Widened to double, 0.3f would print as 0.30000001192092896, so the writer has to pick the
    // digits at float precision.
    EXPECT_EQ(ToJson(r)["speed"].dump(), "0.3") << "floats are written in their shortest form";
    EXPECT_EQ(RecordFieldNames<Record>().front(), "moves");
}

TEST(Json, ErrorsNameFileAndField) {
    struct Case {
        const char* text;
        const char* expect;
    };
    const Case cases[] = {
        {R"({"moves": "many"})", "Levels/Level_1: moves: expected a whole number"},
        {R"({"moves": 2.5})", "Levels/Level_1: moves: expected a whole number"},
        {R"({"size": [1]})", "Levels/Level_1: size: expected [x, y]"},
        {R"({"stars": [1, "x"]})", "Levels/Level_1: stars[1]: expected a whole number"},
        {R"({"inner": {"b": 1}})", "Levels/Level_1: inner.b: unknown field 'b'"},
        {R"({"movez": 1})", "unknown field 'movez'"},
        {R"([1, 2])", "expected an object"},
        {R"({"moves": 1)", "invalid JSON"},
    };
    for (const Case& c : cases) {
        try {
            Parse(c.text);
            ADD_FAILURE() << c.text;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
        }
    }
}

TEST(Json, LimitsRefuseDeepOrLargeInput) {
    // The brackets balance, so depth is the only ground for refusing this text.
    std::string deep(200, '[');
    deep += std::string(200, ']');
    EXPECT_THROW(ParseJson(deep, "f"), DataError);
    EXPECT_THROW(ParseJson(std::string(100, ' '), "f", {.maxBytes = 10}), DataError);
}

TEST(DateTime, TextFormRoundTripsAndRejectsOthers) {
    DateTime t = DateTime::FromCivil(2026, 12, 22, 23, 59, 7);
    // Half a second is 5,000,000 ticks, so a tick is 100 ns; the fraction prints without trailing
    // zeros.
    t.ticks += 5'000'000;
    EXPECT_EQ(t.ToString(), "2026-12-22 23:59:07.5");
    EXPECT_EQ(DateTime::Parse(t.ToString()), t);
    EXPECT_EQ(DateTime::Parse(DateTime::ZeroText()), DateTime::Zero());
    for (const char* bad : {"", "garbage", "2026-13-01 00:00:00", "2026-02-30 00:00:00", "2026-01-01 00:00",
                            "2026-01-01 00:00:00x", "2026-01-01 24:00:00"})
        EXPECT_FALSE(DateTime::Parse(bad).has_value()) << bad;
    DateTime yesterday = DateTime::FromCivil(2026, 12, 21, 23, 59, 0);
    // 23:59:00 plus 120 seconds is 00:01:00 on the next day.
    EXPECT_EQ(yesterday.AddSeconds(120).DayNumber(), yesterday.DayNumber() + 1);
    EXPECT_EQ(DateTime::FromUnixSeconds(0).ToString(), "1970-01-01 00:00:00");
}
