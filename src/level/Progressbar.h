#pragma once
// The score bar of the level screen: a slider filled up to the score, with three star marks placed at
// the level's star thresholds. Each threshold the score passes sends a star flying from the last tap
// into its mark, which lights up 1.1 s into the flight; each star is awarded once per level.
#include <array>
#include <vector>

#include "core/StarsArray.h"
#include "core/TemplateRef.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Slider.h"
#include "engine/Task.h"

namespace tapfall {

class GUIStar;

class Progressbar : public engine::Component {
public:
    static constexpr double kStarShownAt = 1.1;  // seconds into the flying star's timeline

    std::vector<engine::Ref<GUIStar>> stars;  // the three star marks, in threshold order
    engine::Ref<engine::Slider> slider;       // the bar; the one on this object when unset
    StarsArray levelStars;
    std::array<bool, 3> starsAwarded{};
    TemplateRef animationTemplate{"Prefabs/StarFlight"};

    template <class V>
    static void Describe(V& v) {
        v("stars", &Progressbar::stars);
        v("slider", &Progressbar::slider);
        v("animationTemplate", &Progressbar::animationTemplate);
    }

    Progressbar() = default;
    // A copy keeps the settings, not the subscriptions or the awards.
    Progressbar(const Progressbar& o)
        : Component(o), stars(o.stars), slider(o.slider), animationTemplate(o.animationTemplate) {}

    // Set-up once the level is loaded: follows the score, places the star marks, hides them.
    void InitBar();
    void ScoreChange(int score);
    void PrepareStars();
    void CheckAnim(int i);
    void StartAnim(int i);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Task ShowStarLater(int i, engine::Ref<engine::GameObject> flight);
    engine::Task RemoveFlightLater(engine::Ref<engine::GameObject> flight);
    engine::ScopedConnection levelLoaded_, scoreChanged_;
};

}  // namespace tapfall
