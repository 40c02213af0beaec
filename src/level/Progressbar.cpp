/*
 * Fills the score bar and awards its stars. Once the level is loaded, InitBar subscribes to the
 * score counter, takes the level's thresholds and places the marks; after that, score changes move
 * the slider and check the earned stars. A newly earned star starts a flight from the last touch
 * position, while two separate tasks light the mark and remove the flight object.
 */
#include "level/Progressbar.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectTemplate.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/TimelinePlayer.h"
#include "level/GUIStar.h"
#include "level/LevelManager.h"
#include "level/StarAnimation.h"
#include "level/UiPosition.h"

namespace tapfall {

using engine::Ref;

void Progressbar::Awake() {
    if (!slider) slider = GetComponent<engine::Slider>();
}

void Progressbar::OnEnable() {
    Ref<Progressbar> self(this);
    levelLoaded_ = LevelManagerEvents::Of(GetEngine()).OnLevelLoaded.Subscribe([self] {
        if (self) self->InitBar();
    });
}

// Drops the score subscription too; enabling again restores only the level one, and the score is
// followed again after the next InitBar.
void Progressbar::OnDisable() {
    levelLoaded_.Disconnect();
    scoreChanged_.Disconnect();
}

void Progressbar::InitBar() {
    LevelManager* manager = LevelManager::Instance(GetEngine());
    if (!manager) return;
    Ref<Progressbar> self(this);
    if (manager->score)
        scoreChanged_ = manager->score->OnChangeValue.Subscribe([self](int value) {
            if (self) self->ScoreChange(value);
        });
    // The thresholds must be in place before the slider's maximum and the mark positions are
    // derived from them.
    if (manager->level) levelStars = manager->level->stars;
    if (slider && levelStars.size() > 0) slider->maxValue = float(levelStars.thresholds.back());
    PrepareStars();
    for (auto& s : stars)
        if (s) s->Hide();
}

void Progressbar::PrepareStars() {
    auto* bar = GetComponent<engine::RectTransform>();
    if (!bar || levelStars.size() < 3 || stars.size() < 2) return;
    const float w = bar->rect().width;
    const float t2 = float(levelStars[2]);
    // The third threshold is the divisor below, so at zero the marks stay where they are.
    if (t2 == 0) return;
    for (size_t i = 0; i < 2; ++i) {
        GUIStar* mark = stars[i].Get();
        if (!mark) continue;
        // Measured from the bar's centre: with a width of 700 and thresholds 1000, 2000 and 4000,
        // the first mark lands at 175 - 350 = -175 and the second at 350 - 350 = 0.
        const float x = w * (float(levelStars[i]) * 100.f / t2) / 100.f - w / 2.f;
        if (auto* rt = mark->GetComponent<engine::RectTransform>())
            rt->SetAnchoredPosition({x, rt->anchoredPosition.y});
        const engine::Vec3 p = mark->transform().localPosition();
        mark->transform().SetLocalPosition({x, p.y, 0});
    }
}

void Progressbar::ScoreChange(int score) {
    if (slider) slider->SetValue(float(score));
    const int n = levelStars.GetEarnedStars(score);
    // Goes through all stars earned so far, so a score that jumps over two thresholds at once
    // awards both.
    for (int i = 0; i < n && i < int(starsAwarded.size()); ++i) CheckAnim(i);
}

void Progressbar::CheckAnim(int i) {
    if (i < 0 || size_t(i) >= stars.size() || !stars[size_t(i)]) return;
    // The award flag covers the time when the star is still flying and its mark not yet shown;
    // without it, another score change would launch a second flight.
    if (stars[size_t(i)]->isShown() || starsAwarded[size_t(i)]) return;
    StartAnim(i);
}

// Relies on the checks in CheckAnim: the index and the mark are used here without testing them
// again.
void Progressbar::StartAnim(int i) {
    auto& e = GetEngine();
    starsAwarded[size_t(i)] = true;
    GUIStar* mark = stars[size_t(i)].Get();
    if (animationTemplate.Empty() || !e.resources().HasTemplate(animationTemplate.Path())) {
        // Without its flight the star still lights up on time.
        e.log().Error(animationTemplate.Path() + " not found: the star is shown without its flight");
        StartSequence(ShowStarLater(i, nullptr));
        return;
    }
    engine::GameObject& flight = e.resources().LoadTemplate(animationTemplate.Path())->Instantiate(e);
    LevelManager* manager = LevelManager::Instance(e);
    const engine::Vec3 from = manager ? manager->lastTouchPosition : engine::Vec3{};
    flight.transform().SetPosition({from.x, from.y, 0});
    if (auto* anim = flight.GetComponent<StarAnimation>()) anim->targetPos = UiWorldPosition(mark->gameObject()).xy();
    if (auto* player = flight.GetComponent<engine::TimelinePlayer>()) player->Play();
    Ref<engine::GameObject> ref(&flight);
    StartSequence(ShowStarLater(i, ref));
    StartSequence(RemoveFlightLater(ref));
}

engine::Task Progressbar::ShowStarLater(int i, Ref<engine::GameObject> flight) {
    if (flight) {
        Ref<engine::TimelinePlayer> player = flight->GetComponent<engine::TimelinePlayer>();
        // Follows the timeline's own time; if the player disappears, the wait ends and the mark
        // still lights up.
        co_await engine::WaitUntil([player] { return !player || player->time() >= kStarShownAt; });
    } else {
        co_await engine::Wait(kStarShownAt);
    }
    if (size_t(i) < stars.size() && stars[size_t(i)]) stars[size_t(i)]->Show();
}

engine::Task Progressbar::RemoveFlightLater(Ref<engine::GameObject> flight) {
    Ref<engine::TimelinePlayer> player = flight ? flight->GetComponent<engine::TimelinePlayer>() : nullptr;
    co_await engine::WaitUntil([player] { return !player || player->time() >= player->duration(); });
    if (flight) GetEngine().Destroy(*flight);
}

}  // namespace tapfall
