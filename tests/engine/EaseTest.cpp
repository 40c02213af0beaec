/*
 * Checks the easing curves by the rules they share and by single known values, then their names
 * and how they are read from JSON. The shared rules are fixed ends, Out as the mirror image of In,
 * and InOut as the two joined at the middle. Loops over the whole set go through the numeric
 * values of the enum up to kEaseCount.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Ease.h"
#include "engine/Json.h"

using namespace tapfall::engine;

namespace {
// Turns a loop index into a curve, which relies on the enum's values running without gaps from 0
// to kEaseCount - 1.
Ease At(int i) {
    return Ease(i);
}

// The three variants of one curve shape, so that the relations between them can be tested in a
// loop.
struct Family {
    Ease in, out, inOut;
    bool inOutIsScaledIn;  // InOut(t) = In(2t) / 2 below the middle (Back and Elastic use other constants)
};
const Family kFamilies[] = {
    {Ease::InSine, Ease::OutSine, Ease::InOutSine, true},
    {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, true},
    {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, true},
    {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart, true},
    {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, true},
    {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, true},
    {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc, true},
    {Ease::InBack, Ease::OutBack, Ease::InOutBack, false},
    {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, false},
    {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, true},
};
}  // namespace

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndClampsTime) {
    for (int i = 0; i < kEaseCount; ++i) {
        SCOPED_TRACE(std::string(EaseName(At(i))));
        // The ends are compared exactly, not with a tolerance, so an animation that finishes lands
        // precisely on its target.
        EXPECT_EQ(Evaluate(At(i), 0.f), 0.f);
        EXPECT_EQ(Evaluate(At(i), 1.f), 1.f);
        EXPECT_EQ(Evaluate(At(i), -0.5f), 0.f);
        EXPECT_EQ(Evaluate(At(i), 3.f), 1.f);
        // No jump at either end: the exact ends must not hide a curve that misses them.
        EXPECT_NEAR(Evaluate(At(i), 1e-4f), 0.f, 0.02f);
        EXPECT_NEAR(Evaluate(At(i), 1.f - 1e-4f), 1.f, 0.02f);
    }
}

TEST(Ease, OutMirrorsInAndInOutJoinsThemAtTheMiddle) {
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(std::string(EaseName(f.in)));
        EXPECT_NEAR(Evaluate(f.inOut, 0.5f), 0.5f, 1e-5f);
        // Samples 0.05, 0.15 and so on up to 0.95, which keeps clear of the ends and of the
        // middle, both checked separately.
        for (float t = 0.05f; t < 1.f; t += 0.1f) {
            // For Quad at t = 0.5, In gives 0.25 and Out gives 1 - 0.25 = 0.75.
            EXPECT_NEAR(Evaluate(f.out, t), 1.f - Evaluate(f.in, 1.f - t), 1e-5f) << "t=" << t;
            if (f.inOutIsScaledIn && t < 0.5f) {
                EXPECT_NEAR(Evaluate(f.inOut, t), Evaluate(f.in, 2 * t) / 2, 1e-5f);
            }
        }
    }
}

TEST(Ease, KnownValues) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // Fixed values catch errors that keep the symmetry, such as a wrong exponent. For example
    // InOutQuad at 0.25 is (2 * 0.25)^2 / 2 = 0.125, and InExpo at 0.5 is 2^-5 = 0.03125.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::InSine, 0.5f, 0.2928932f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::InCirc, 0.5f, 0.1339746f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.25f, -0.0996818f},
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InOutElastic, 0.25f, 0.0119694f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.t;
    // Back overshoots and Bounce stays inside.
    float lowest = 1, highest = 0;
    // InBack dips to about -0.1 near t = 0.42, and steps of 0.01 are fine enough to find that.
    for (float t = 0; t <= 1; t += 0.01f) {
        lowest = std::min(lowest, Evaluate(Ease::InBack, t));
        highest = std::max(highest, Evaluate(Ease::OutBounce, t));
    }
    EXPECT_NEAR(lowest, -0.1f, 0.01f);
    EXPECT_LE(highest, 1.f);
}

TEST(Ease, NamesRoundTripAndReadFromData) {
    // The parsed name must give back the same value, which also shows that no two curves share a
    // name.
    for (int i = 0; i < kEaseCount; ++i) EXPECT_EQ(ParseEase(EaseName(At(i))), At(i));
    EXPECT_EQ(ParseEase("outback"), Ease::OutBack);
    // One extra letter is enough to be refused: there is no matching by prefix.
    EXPECT_EQ(ParseEase("OutBackk"), std::nullopt);
    EXPECT_EQ(ParseEase(""), std::nullopt);

    Json doc = ParseJson(R"({"a": "InQuart", "b": 5, "c": "Wobble", "d": 99})", "Settings/Test");
    JsonReader r(doc, "Settings/Test");
    Ease e = Ease::Linear;
    ReadJson(r["a"], e);
    EXPECT_EQ(e, Ease::InQuart);
    // Data may also give the enum's number, and 5 stands for OutQuad.
    ReadJson(r["b"], e);
    EXPECT_EQ(e, Ease::OutQuad);
    // An unknown name and a number outside the enum both throw, so a typing error in the data does
    // not quietly become some other curve.
    EXPECT_THROW(ReadJson(r["c"], e), DataError);
    EXPECT_THROW(ReadJson(r["d"], e), DataError);
}
