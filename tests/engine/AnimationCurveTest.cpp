/*
 * Checks the keyframe curve: its value at, between and outside keys, the shape that tangents give
 * a segment, and its JSON forms. Curves come either from the factory functions and key lists or
 * from Parse, which reads JSON text. Evaluation is compared with values worked out by hand, and
 * bad texts must raise a DataError that names the place.
 */
#include <gtest/gtest.h>

#include "engine/AnimationCurve.h"

using namespace tapfall::engine;

namespace {
// Errors from the reader pass straight through, which the test for rejected keys relies on.
AnimationCurve Parse(const char* text) {
    AnimationCurve c;
    JsonReader(Json::parse(text), "curve").Read(c);
    return c;
}
}  // namespace

TEST(AnimationCurve, EvaluatesAtKeysBetweenThemAndClampsOutside) {
    struct Case {
        const char* what;
        AnimationCurve curve;
        float time, expected;
    };
    const AnimationCurve linear = AnimationCurve::Linear(0, 2, 2, 6);
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 10, 1, 20);
    // Each key is time, value, in tangent, out tangent. Both tangents facing the segment are
    // marked as steps, so the value jumps from 1 to 5 at time 1 with nothing in between.
    const AnimationCurve steps({{0, 1, 0, AnimationCurve::kStep}, {1, 5, AnimationCurve::kStep, 0}});
    const Case cases[] = {
        {"linear at its first key", linear, 0, 2},
        {"linear halfway", linear, 1, 4},
        {"linear at its last key", linear, 2, 6},
        {"linear before the start holds", linear, -3, 2},
        {"linear after the end holds", linear, 9, 6},
        // Zero slopes at both ends: a + (b - a)(3t² - 2t³).
        {"ease in-out at a quarter", ease, 0.25f, 10 + 10 * (3 * 0.0625f - 2 * 0.015625f)},
        {"ease in-out halfway", ease, 0.5f, 15},
        {"constant", AnimationCurve::Constant(0, 1, 7), 0.3f, 7},
        {"a step holds the left key", steps, 0.99f, 1},
        {"a step reaches the next key at its time", steps, 1, 5},
        {"an empty curve", AnimationCurve(), 0.5f, 0},
    };
    for (auto& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f) << c.what;
}

TEST(AnimationCurve, ExplicitTangentsShapeTheHermiteSegment) {
    // One segment 0..1 from 0 to 0 with slope 1 out and slope -1 in: h10 + h11 terms = s(1-s)... = s - s².
    AnimationCurve c({{0, 0, 0, 1}, {1, 0, -1, 0}});
    // At s = 0.5 the expected height is 0.5 - 0.25 = 0.25, although both keys have the value 0.
    for (float s : {0.25f, 0.5f, 0.75f}) EXPECT_NEAR(c.Evaluate(s), s - s * s, 1e-6f) << s;
}

TEST(AnimationCurve, ReadsBothJsonFormsWithSmoothMonotoneTangents) {
    AnimationCurve pairs = Parse("[[0, 8], [0.5, 20], [1.5, 30]]");
    ASSERT_EQ(pairs.length(), 3);
    EXPECT_FLOAT_EQ(pairs.Evaluate(0.5f), 20);
    // Automatic tangents never overshoot a rising set of keys.
    float previous = pairs.Evaluate(0);
    for (float t = 0.01f; t <= 1.5f; t += 0.01f) {
        // Each sample is compared with the one before it, so a dip anywhere is caught, not just a
        // wrong value at a key. The small margin allows for float rounding.
        float v = pairs.Evaluate(t);
        EXPECT_GE(v, previous - 1e-4f) << t;
        EXPECT_LE(v, 30 + 1e-4f) << t;
        previous = v;
    }
    // Two keys alone make a straight line.
    EXPECT_NEAR(Parse("[[0, 0], [2, 4]]").Evaluate(0.5f), 1, 1e-6f);
    // A turning point stays flat.
    AnimationCurve peak = Parse("[[0, 0], [1, 1], [2, 0]]");
    // The slopes on both sides are 1 and -1. A nonzero tangent at the key would push the curve
    // above 1 on one side of it.
    EXPECT_FLOAT_EQ(peak.keys()[1].outTangent, 0);
    EXPECT_LE(peak.Evaluate(0.9f), 1);

    AnimationCurve objects = Parse(R"([{"t": 0, "v": 1, "out": 0}, {"t": 1, "v": 3, "in": "step"}])");
    // A step on the in side of the right key is enough to hold the left value, even though the
    // left key's out tangent is an ordinary 0.
    EXPECT_FLOAT_EQ(objects.Evaluate(0.5f), 1);
    // With four numbers the order is time, value, in, out, so the 2 at the end of the first key is
    // its out tangent.
    EXPECT_EQ(Parse("[[0, 1, 0, 2], [1, 3, 2, 0]]").keys()[0].outTangent, 2);
    // What is written reads back the same.
    AnimationCurve back;
    JsonReader(WriteJson(objects), "again").Read(back);
    EXPECT_EQ(back, objects);
}

TEST(AnimationCurve, RejectsBadKeysNamingThePlace) {
    struct Case {
        const char* json;
        const char* where;
    };
    const Case cases[] = {
        {R"({"t": 0})", "(top)"},
        {"[[0]]", "[0]"},
        {"[[1, 0], [0, 1]]", "[1]"},
        {R"([{"t": 0, "v": 1, "x": 2}])", "[0]"},
        {R"([{"t": 0, "v": 1, "in": "flat"}])", "[0].in"},
    };
    // A key list that is no list is reported at the top, a key that is incomplete, out of time
    // order or has an unknown field at its index, and a bad tangent word at the field itself.
    for (auto& c : cases) {
        try {
            Parse(c.json);
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << c.json << ": " << e.what();
        }
    }
}
