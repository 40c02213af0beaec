/*
 * Checks the mixer's volume arithmetic on a bare AudioMixer, with no engine around it. One test
 * covers the conversion between decibels and linear gain, the other the group volumes set through
 * named parameters, which multiply from the master downwards.
 */
#include <gtest/gtest.h>

#include "engine/AudioMixer.h"

using namespace tapfall::engine;

TEST(AudioMixer, DecibelsBecomeLinearGain) {
    struct Case {
        float decibels, gain;
    };
    // Gain is 10^(dB/20), so -20 dB gives 0.1. The formula would still give 0.0001 at -80, which
    // is why the floor has to be cut to zero.
    const Case cases[] = {{0, 1}, {-6.0206f, 0.5f}, {-20, 0.1f}, {-40, 0.01f}, {6.0206f, 2}, {-80, 0}, {-200, 0}};
    for (auto& c : cases) EXPECT_NEAR(AudioMixer::DecibelsToGain(c.decibels), c.gain, 1e-5f) << c.decibels << " dB";
    EXPECT_EQ(AudioMixer::DecibelsToGain(-80), 0.f) << "-80 dB is exact silence";
    EXPECT_NEAR(AudioMixer::GainToDecibels(0.5f), -6.0206f, 1e-3f);
    EXPECT_EQ(AudioMixer::GainToDecibels(0), -80.f);
}

TEST(AudioMixer, ExposedParametersSetGroupsAndMultiplyDownTheTree) {
    AudioMixer m;
    float db = 1;
    ASSERT_TRUE(m.GetFloat("soundVolume", db));
    EXPECT_EQ(db, 0);
    EXPECT_TRUE(m.SetFloat("soundVolume", -6.0206f));
    EXPECT_TRUE(m.SetFloat("masterVolume", -6.0206f));
    // 0.5 from the master times 0.5 from the group itself.
    EXPECT_NEAR(m.GroupGain("Sound"), 0.25f, 1e-5f);
    EXPECT_NEAR(m.GroupGain("Music"), 0.5f, 1e-5f) << "a sibling only feels the master";
    EXPECT_TRUE(m.SetFloat("musicVolume", -500));
    ASSERT_TRUE(m.GetFloat("musicVolume", db));
    EXPECT_EQ(db, -80) << "values are kept within -80..20";
    EXPECT_EQ(m.GroupGain("Music"), 0.f);
    // A parameter the mixer does not expose is ignored.
    uint64_t before = m.revision();
    EXPECT_FALSE(m.SetFloat("voiceVolume", -10));
    db = 3;
    EXPECT_FALSE(m.GetFloat("voiceVolume", db));
    EXPECT_EQ(db, 3);
    EXPECT_EQ(m.revision(), before);
}
