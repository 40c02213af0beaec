#pragma once
// The target panel: one entry (made from targetTemplate, carrying a TargetObject) per runtime target
// of the level, laid out in a row. In a level the entries are registered with the level manager,
// which reads them to decide the win; a display-only panel (tempGUI, or no level running) only shows
// them, reading the level record of the progress store's current level when no level is running.
#include <vector>

#include "core/TargetSprite.h"
#include "core/TemplateRef.h"
#include "engine/Component.h"
#include "engine/Task.h"

namespace tapfall {

class TargetContainer : public engine::Component {
public:
    TemplateRef targetTemplate{"Prefabs/TargetEntry"};
    bool tempGUI = false;  // display only: entries are not registered with the level manager
    float spacing = 210;   // canvas units between the centres of neighbouring entries

    template <class V>
    static void Describe(V& v) {
        v("targetTemplate", &TargetContainer::targetTemplate);
        v("tempGUI", &TargetContainer::tempGUI);
        v("spacing", &TargetContainer::spacing);
    }

    // One entry per runtime target, in order.
    void AddTargets(const std::vector<TargetSprite>& list);
    engine::Task PrepareTargets();

    void OnEnable() override;
    // Centres the entries in a row, spacing apart; when they would not fit the container's width, the
    // step narrows to it and the entries shrink with it.
    void LayOut();

private:
    // Display only: the targets of the progress store's current level.
    void AddTargetsOfCurrentLevel();
    bool prepared_ = false;  // a panel shown again keeps its entries
};

}  // namespace tapfall
