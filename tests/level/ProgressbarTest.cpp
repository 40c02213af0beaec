/*
 * Drives a level through the shared fixture and checks how score changes reach the slider, the
 * star marks and the star flights. A test opens or plays a level, finds the bar in the engine and
 * writes the score, then reads back the slider, the award flags and the flying objects. Game time
 * has to be run on before a mark shows, because the award is recorded at once but the star appears
 * on its mark later.
 */
#include "level/Progressbar.h"

#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/TimelinePlayer.h"
#include "level/GUIStar.h"
#include "level/ILevelServices.h"
#include "level/LevelCounter.h"
#include "level/LevelFixture.h"
#include "level/StarAnimation.h"
#include "level/UiPosition.h"

namespace tapfall::testing {
namespace {

using ProgressbarTest = LevelTest;

// Dereferences the search result unchecked, so a level with a bar must already be open.
Progressbar& Bar(engine::Engine& e) { return *e.FindObjectOfType<Progressbar>(); }

// Finds flights by their StarAnimation component. The pointers are raw and are not cleared when a
// flight ends, so fetch the list again after running time.
std::vector<engine::GameObject*> Flights(engine::Engine& e) {
    std::vector<engine::GameObject*> out;
    for (auto* a : e.FindObjectsOfType<StarAnimation>()) out.push_back(&a->gameObject());
    return out;
}

TEST_F(ProgressbarTest, TheFirstTwoStarMarksSitAtTheirThresholdsAlongTheBar) {
    Open(906);  // thresholds 1000, 2000, 3000
    Progressbar& bar = Bar(engine());
    auto* rt = bar.GetComponent<engine::RectTransform>();
    rt->SetSizeDelta({300, rt->sizeDelta.y});
    // Placed after the resize so that the marks are computed from width 300. With a maximum of
    // 3000, threshold 1000 gives 300 * 1000 / 3000 - 150 = -50, and 2000 gives 50.
    bar.InitBar();
    ASSERT_EQ(bar.stars.size(), 3u);
    EXPECT_FLOAT_EQ(bar.stars[0]->GetComponent<engine::RectTransform>()->anchoredPosition.x, -50);
    EXPECT_FLOAT_EQ(bar.stars[1]->GetComponent<engine::RectTransform>()->anchoredPosition.x, 50);
    EXPECT_FLOAT_EQ(bar.stars[2]->GetComponent<engine::RectTransform>()->anchoredPosition.x, 350);
    EXPECT_FLOAT_EQ(bar.slider->maxValue, 3000);
    for (auto& s : bar.stars) EXPECT_FALSE(s->isShown());
}

TEST_F(ProgressbarTest, AScoreJumpOverTwoThresholdsFliesBothStarsFromTheLastTapAndAwardsEachOnce) {
    LevelManager& m = Play(906);
    Progressbar& bar = Bar(engine());
    m.score->SetValue(900);
    EXPECT_TRUE(Flights(engine()).empty());
    EXPECT_FLOAT_EQ(bar.slider->value(), 900);

    // Must be set before the score changes, since the flights start from this point.
    m.lastTouchPosition = {1.5f, -2.0f, 0};
    // Going from 900 to 2100 passes 1000 and 2000 but not 3000, so two flights start in one
    // change.
    m.score->SetValue(2100);
    auto flights = Flights(engine());
    ASSERT_EQ(flights.size(), 2u);
    for (auto* f : flights) {
        EXPECT_FLOAT_EQ(f->transform().position().x, 1.5f);
        EXPECT_FLOAT_EQ(f->transform().position().y, -2.0f);
    }
    // A Ref can be tested for a destroyed object, which the raw pointer in the list cannot.
    engine::Ref<engine::GameObject> first(flights[0]);
    EXPECT_TRUE(bar.starsAwarded[0] && bar.starsAwarded[1] && !bar.starsAwarded[2]);

    // Brackets the landing: the mark is still hidden after 1.0 s and shown by 1.15 s.
    RunSeconds(1.0);
    EXPECT_FALSE(bar.stars[0]->isShown());
    RunSeconds(0.15);
    EXPECT_TRUE(bar.stars[0]->isShown());
    // By then the flight has carried the star onto its mark.
    const engine::Vec2 mark = UiWorldPosition(bar.stars[0]->gameObject()).xy();
    ASSERT_TRUE(first);
    EXPECT_LT(engine::Vec2::Distance(first->transform().position().xy(), mark), 1e-3f);
    EXPECT_TRUE(bar.stars[1]->isShown());
    EXPECT_FALSE(bar.stars[2]->isShown());

    // Later changes award nothing again; the flights end with their timelines.
    m.score->SetValue(2500);
    // Both outcomes are valid because the two flights may or may not have ended yet; a repeated
    // award would give another number.
    EXPECT_TRUE(Flights(engine()).empty() || Flights(engine()).size() == 2u);
    ASSERT_TRUE(RunUntil([&] { return Flights(engine()).empty(); }, 1));
    m.score->SetValue(2600);
    EXPECT_TRUE(Flights(engine()).empty());
}

TEST_F(ProgressbarTest, AScoreBeyondTheLastThresholdFillsTheBarAndEarnsThreeStars) {
    LevelManager& m = Play(906);
    Progressbar& bar = Bar(engine());
    // The slider stops at its maximum of 3000 while the score text keeps the full 10000.
    m.score->SetValue(10000);
    EXPECT_FLOAT_EQ(bar.slider->normalizedValue(), 1);
    EXPECT_EQ(Flights(engine()).size(), 3u);
    RunSeconds(1.6);
    for (auto& s : bar.stars) EXPECT_TRUE(s->isShown());
    EXPECT_EQ(m.score->guiObject->text, "10000");
}

struct Translation : engine::Component, ILevelServices {
    void Awake() override { ILevelServices::Register(*this, *this); }
    void PlayLimitSound(Sound) override {}
    void PlayOneShot(Sound) override {}
    // Terms other than "Level" come back unchanged.
    std::string Translate(const std::string& term) override { return term == "Level" ? "Niveau" : term; }
};

TEST_F(ProgressbarTest, TheLevelLabelShowsTheTranslatedTermAndTheLevelNumber) {
    engine().registry().Register<Translation>("Translation");
    // The service is created before the level opens and kept across loads, so it is registered by
    // the time the label is written.
    engine::GameObject& lang = engine().CreateGameObject("Language");
    engine().DontDestroyOnLoad(lang);
    lang.AddComponent<Translation>();
    Open(906);
    auto* label = engine().FindObjectOfType<LevelCounter>()->GetComponent<engine::Text>();
    EXPECT_EQ(label->text, "Niveau 906");
}

}  // namespace
}  // namespace tapfall::testing
