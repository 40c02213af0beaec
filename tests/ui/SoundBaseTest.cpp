/*
 * Checks how sounds are limited, how volumes travel between controls, preference store and mixer,
 * and when a delayed sound starts. Each test builds its objects by hand, lets them start, acts on
 * them, and then reads play counts, mixer levels or stored numbers. Store and mixer are separate:
 * slider and mute toggle change both, while muting music for a video changes the mixer alone.
 * Levels are in decibels, from -80 for silence to 0 for full volume.
 */
#include <gtest/gtest.h>

#include "engine/AudioSystem.h"
#include "engine/Engine.h"
#include "engine/PreferenceStore.h"
#include "engine/Slider.h"
#include "engine/Toggle.h"
#include "engine/Image.h"
#include "support/EngineFixture.h"
#include "ui/PlayDelaySound.h"
#include "ui/SoundBase.h"
#include "ui/SoundMute.h"
#include "ui/SoundSlider.h"

using namespace tapfall;
using namespace tapfall::engine;
using tapfall::testing::EngineTest;

class Sound : public EngineTest {
protected:
    AudioSystem& audio() { return engine().System<AudioSystem>(); }
    float MixerDb(const std::string& p) {
        // Starts at a level no test expects, so a parameter the mixer does not fill in shows up as
        // a mismatch.
        float v = 999;
        audio().Mixer().GetFloat(p, v);
        return v;
    }
    // Sets by hand the clips the tests play. Callers run a step afterwards so the player can
    // start.
    SoundBase& MakePlayer() {
        auto& s = engine().CreateGameObject("SoundBase").AddComponent<SoundBase>();
        s.itemExplosion = audio().RequireClip("Sounds/block_destroy");
        s.click = audio().RequireClip("Sounds/click");
        return s;
    }
};

TEST_F(Sound, LimitedPlayStartsAClipOncePerTenthOfASecond) {
    SoundBase& s = MakePlayer();
    Step();
    for (int i = 0; i < 20; ++i) s.PlayLimitSound(s.itemExplosion);  // twenty blocks in one frame
    s.PlayLimitSound(s.click);                                       // another clip is not limited by it
    Step();
    EXPECT_EQ(audio().PlayedCount("Sounds/block_destroy"), 1u);
    EXPECT_EQ(audio().PlayedCount("Sounds/click"), 1u);
    // Just over the tenth of a second, so the clip has left the list and the next call counts at
    // once.
    RunSeconds(0.12);
    EXPECT_TRUE(s.clipsPlaying().empty());
    s.PlayLimitSound(s.itemExplosion);
    EXPECT_EQ(audio().PlayedCount("Sounds/block_destroy"), 2u);
    s.PlayLimitSound(nullptr);  // a missing clip is skipped
}

TEST_F(Sound, PlayerAppliesStoredVolumesAndSurvivesAsTheOnlyInstance) {
    // Stored before the player exists, as it reads its volumes when it starts.
    engine().prefs().SetInt("soundVolume", -20);
    SoundBase& s = MakePlayer();
    Step();
    EXPECT_FLOAT_EQ(MixerDb("soundVolume"), -20);
    EXPECT_FLOAT_EQ(MixerDb("musicVolume"), 0) << "nothing stored starts at 0 dB";
    auto& second = engine().CreateGameObject("SoundBase2");
    second.AddComponent<SoundBase>();
    // The Ref turns false once its object is destroyed, whereas the plain reference would be left
    // dangling.
    Ref<GameObject> secondRef = &second;
    Step();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(SoundBase::Instance(), &s);
    EXPECT_EQ(IBoardSounds::Of(engine()), static_cast<IBoardSounds*>(&s)) << "the board plays through it";
    // The music mute for a video does not touch the store.
    engine().prefs().SetInt("musicVolume", -30);
    s.MuteMusic(true);
    EXPECT_FLOAT_EQ(MixerDb("musicVolume"), -80);
    s.MuteMusic(false);
    EXPECT_FLOAT_EQ(MixerDb("musicVolume"), 0);
    EXPECT_EQ(engine().prefs().GetInt("musicVolume"), -30);
}

TEST_F(Sound, SliderMapsItsRangeToDecibelsAndIcon) {
    auto& go = engine().CreateGameObject("slider");
    auto& slider = go.AddComponent<Slider>();
    auto& icon = go.AddComponent<Image>();
    auto& control = go.AddComponent<SoundSlider>();
    auto& sprites = engine().System<SpriteLibrary>();
    // The order matters: index 0 is the icon for silence, index 1 the one for any audible level.
    control.sprites = {sprites.Require("UI/sound_off"), sprites.Require("UI/sound_on")};
    control.icon = &icon;
    control.mSlider = &slider;
    Step();
    struct Case {
        float value;
        int stored;
        const char* icon;
    };
    // The levels fit value * 80 - 80, rounded down: 0.5 gives -40, and 0.333 gives -53.36, stored
    // as -54 and not -53.
    for (Case c : {Case{0.5f, -40, "UI/sound_on"}, Case{0.f, -80, "UI/sound_off"}, Case{1.f, 0, "UI/sound_on"},
                   Case{0.333f, -54, "UI/sound_on"}}) {
        slider.SetValue(c.value);
        EXPECT_EQ(engine().prefs().GetInt("soundVolume", 99), c.stored) << c.value;
        EXPECT_FLOAT_EQ(MixerDb("soundVolume"), float(c.stored));
        EXPECT_EQ(icon.sprite->name, c.icon);
    }
}

TEST_F(Sound, MuteToggleStoresAndDims) {
    auto& go = engine().CreateGameObject("mute");
    auto& toggle = go.AddComponent<Toggle>();
    auto& look = go.AddComponent<Image>();
    auto& mute = go.AddComponent<SoundMute>();
    mute.volumeVariable = "musicVolume";
    mute.canvasRenderer = &look;
    Step();
    // Switching off stores -80, the slider's lowest level, and dims the image to 0.3; switching on
    // stores 0.
    toggle.SetIsOn(false);
    EXPECT_EQ(engine().prefs().GetInt("musicVolume", 99), -80);
    EXPECT_FLOAT_EQ(look.rendererAlpha(), 0.3f);
    EXPECT_FLOAT_EQ(MixerDb("musicVolume"), -80);
    toggle.SetIsOn(true);
    EXPECT_EQ(engine().prefs().GetInt("musicVolume", 99), 0);
    EXPECT_FLOAT_EQ(look.rendererAlpha(), 1.f);
}

TEST_F(Sound, DelayedSoundStartsAfterEachActivation) {
    auto& go = engine().CreateGameObject("delayed");
    // Inactive while clip and delay are set, so the delay counts from the activation below: silent
    // at 0.4 s, played once by 0.6 s.
    go.SetActive(false);
    auto& src = go.AddComponent<AudioSource>();
    src.clip = audio().RequireClip("Sounds/star_1");
    go.AddComponent<PlayDelaySound>().delay = 0.5f;
    go.SetActive(true);
    RunSeconds(0.4);
    EXPECT_EQ(audio().PlayedCount("Sounds/star_1"), 0u);
    RunSeconds(0.2);
    EXPECT_EQ(audio().PlayedCount("Sounds/star_1"), 1u);
}
