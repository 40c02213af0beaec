/*
 * Fills the panel once, on its first enabling, and then places the entries. With a level manager
 * present, a sequence waits until the board exists and has targets; without one, the list is built
 * at once from the level record. Both routes end in AddTargets, which makes, binds and, where
 * wanted, registers the entries and then has LayOut place them.
 */
#include "level/TargetContainer.h"

#include <algorithm>

#include "board/Field.h"
#include "core/Level.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectTemplate.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "level/ILevelProfile.h"
#include "level/LevelManager.h"
#include "level/TargetObject.h"

namespace tapfall {

void TargetContainer::OnEnable() {
    if (prepared_) return;
    // Set before the sequence starts, so a panel enabled again while it is still waiting does not
    // start a second one and get its entries twice.
    prepared_ = true;
    StartSequence(PrepareTargets());
}

engine::Task TargetContainer::PrepareTargets() {
    auto& e = GetEngine();
    if (!LevelManager::Instance(e)) {
        AddTargetsOfCurrentLevel();
        co_return;
    }
    co_await engine::WaitUntil([&e] { return Field::Instance(e) != nullptr; });
    co_await engine::WaitUntil([&e] {
        // The board is looked up anew at each poll, so no pointer is held across the wait. A board
        // whose list stays empty keeps the sequence waiting.
        Field* f = Field::Instance(e);
        return f && !f->targets.empty();
    });
    AddTargets(Field::Instance(e)->targets);
}

void TargetContainer::AddTargetsOfCurrentLevel() {
    auto& e = GetEngine();
    ILevelProfile* profile = ILevelProfile::Of(e);
    // Without a profile the record of level 1 is shown.
    const int number = profile ? profile->CurrentLevel() : 1;
    AddTargets(BuildTargetSprites(*Level::Load(e.resources(), number)));
}

void TargetContainer::AddTargets(const std::vector<TargetSprite>& list) {
    auto& e = GetEngine();
    auto tmpl = e.resources().LoadTemplate(targetTemplate.Path());
    LevelManager* manager = LevelManager::Instance(e);
    for (const TargetSprite& ts : list) {
        engine::GameObject& entry = tmpl->Instantiate(e, &gameObject());
        entry.transform().SetLocalPosition({0, 0, 0});
        entry.transform().SetLocalScale({1, 1, 1});
        TargetObject* target = entry.GetComponent<TargetObject>();
        if (!target) {
            e.log().Error(targetTemplate.Path() + " has no TargetObject: its copy stays unbound");
            // The copy remains a child of the panel, but LayOut passes over it because it gathers
            // only children with a TargetObject.
            continue;
        }
        target->SetTargetBind(ts);
        if (target->image && !ts.sprites.empty())
            target->image->sprite = e.System<engine::SpriteLibrary>().Get(ts.sprites[0]);
        if (!tempGUI) {
            if (manager) manager->targetObjects.emplace_back(target);
            if (!ts.template_.Empty() && target->image) target->image->transform().SetLocalScale({1, 1, 1});
        }
    }
    LayOut();
}

void TargetContainer::LayOut() {
    std::vector<engine::RectTransform*> entries;
    for (auto* child : transform().children())
        if (child->gameObject().GetComponent<TargetObject>())
            if (auto* rt = child->gameObject().GetComponent<engine::RectTransform>()) entries.push_back(rt);
    if (entries.empty()) return;
    // Many targets share the panel: the step narrows to the container's width and the entries shrink
    // with it, so none sticks out of the panel.
    float step = spacing;
    float scale = 1;
    const float n = float(entries.size());
    if (auto* own = gameObject().GetComponent<engine::RectTransform>(); own && own->sizeDelta.x > 0) {
        step = std::min(spacing, own->sizeDelta.x / n);
        // The first entry's width stands for all of them. With spacing 210, four entries and a
        // panel 600 wide, the step is 150; entries 200 wide are then scaled to 0.75.
        const float width = entries[0]->sizeDelta.x;
        if (width > step) scale = step / width;
    }
    // The row is centred on 0: three entries at step 210 sit at -210, 0 and 210.
    const float first = -step * (n - 1) * 0.5f;
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i]->SetAnchoredPosition({first + step * float(i), 0});
        entries[i]->transform().SetLocalScale({scale, scale, 1});
    }
}

}  // namespace tapfall
