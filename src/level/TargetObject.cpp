/*
 * Turns destruction reports into a falling count. A report reaches OnCheck through the
 * subscription held while the entry is enabled; if its picture belongs to the bound target, a
 * flight starts, and only its arrival changes the count and has the level manager check the
 * targets. The count therefore lags behind the reports, and several flights can be under way at
 * once. SetTargetBind has to come first, since both matching and recounting read targetBind.
 */
#include "level/TargetObject.h"

#include <algorithm>

#include "board/Icon.h"
#include "board/Item.h"
#include "core/EditorTemplateInfo.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/SpriteRenderer.h"
#include "engine/Tween.h"
#include "engine/TweenSequence.h"
#include "level/LevelManager.h"
#include "level/LevelManagerEvents.h"
#include "level/UiPosition.h"

namespace tapfall {

using engine::Ref;
using engine::Vec2;
using engine::Vec3;

namespace {
// An empty name never matches, even if the list holds an empty string, so a report without a
// picture is not counted by accident.
bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return !name.empty() && std::find(list.begin(), list.end(), name) != list.end();
}
}  // namespace

// onCheck_ is left out: the copy hears reports only after its own OnEnable has subscribed it.
TargetObject::TargetObject(const TargetObject& o)
    : Component(o),
      countUI(o.countUI),
      count(o.count),
      check(o.check),
      targetBind(o.targetBind),
      image(o.image),
      done(o.done),
      updatable(o.updatable) {}

void TargetObject::OnEnable() {
    // The handler holds a Ref and tests it, so a report that comes after the entry is gone is
    // dropped.
    Ref<TargetObject> self(this);
    onCheck_ = LevelManagerEvents::Of(GetEngine())
                   .OnDestroySprite.Subscribe([self](engine::SpriteRef picture, Vec2 position, Item* item,
                                                     std::function<void(bool)> callback) {
                       if (self) self->OnCheck(std::move(picture), position, item, std::move(callback));
                   });
}

void TargetObject::OnDisable() { onCheck_.Disconnect(); }

void TargetObject::SetCount(int value) {
    count = value;
    UpdateTarget();
}

void TargetObject::SetTargetBind(const TargetSprite& ts) {
    targetBind = ts;
    count = ts.count;
    // The level's amount is shown first, and a board-counted, updatable entry then replaces it
    // with its recount. The check mark is hidden last because UpdateTarget switches it on for a
    // count below 1; such an entry starts with done set but no mark.
    UpdateTarget();
    UpdateTargetFromField();
    UpdateTarget();
    if (check) check->SetActive(false);
}

void TargetObject::UpdateTarget() {
    if (auto* label = countUI.Get()) label->text = std::to_string(count);
    // done follows the count both ways, while the mark is only ever switched on here;
    // SetTargetBind is what switches it off.
    done = count < 1;
    if (done && check) check->SetActive(true);
}

void TargetObject::UpdateTargetFromField() {
    if (!targetBind.countFromField || !updatable) return;
    count = CountFromField(targetBind.sprites);
    UpdateTarget();
}

int TargetObject::CountFromField(const std::vector<std::string>& pictures) const {
    // Runs every frame on a level with such a target, so it counts in place.
    int n = 0;
    // A bound template takes precedence: items are then counted by object name and the pictures
    // are ignored.
    const std::string templateName = targetBind.template_.Empty() ? std::string() : targetBind.template_.Name();
    if (!templateName.empty()) {
        GetEngine().ForEachObjectOfType<Item>([&](const Item& item) {
            if (item.gameObject().name == templateName) ++n;
        });
        return n;
    }
    GetEngine().ForEachObjectOfType<Item>([&](const Item& item) {
        // Each matching renderer adds one, so an item showing two of the wanted pictures counts as
        // 2.
        for (auto& r : item.sr)
            if (r && r->sprite && Contains(pictures, r->sprite->name)) ++n;
    });
    return n;
}

std::string TargetObject::EditorIconOf(const Item& item) const {
    auto& res = GetEngine().resources();
    std::string path;
    // The bound template's own path wins; otherwise "Blocks/" is tried before "Prefabs/", and the
    // first hit ends the search.
    if (!targetBind.template_.Empty() && targetBind.template_.Name() == item.gameObject().name)
        path = targetBind.template_.Path();
    for (const char* folder : {"Blocks/", "Prefabs/"})
        if (path.empty() && res.HasTemplate(folder + item.gameObject().name)) path = folder + item.gameObject().name;
    if (path.empty()) return {};
    try {
        return EditorTemplateInfo::FromTemplateTree(res.LoadTemplate(path)->tree()).Icon();
    } catch (const engine::DataError&) {
        // An unreadable template gives an empty icon, which OnCheck cannot mistake for a match
        // because it compares only with a non-empty picture name.
        return {};
    }
}

void TargetObject::OnCheck(engine::SpriteRef picture, Vec2 position, Item* item, std::function<void(bool)> callback) {
    std::string p = picture ? picture->name : std::string();
    const std::string own = image && image->sprite ? image->sprite->name : std::string();
    // For a template target the reported picture may differ from the panel's. If the item's editor
    // icon is the panel picture, that name replaces the reported one; it must still be among the
    // bound sprites to count.
    if (!targetBind.template_.Empty() && item && !own.empty() && EditorIconOf(*item) == own) p = own;

    if (Contains(targetBind.sprites, p)) {
        // A report for a reached target changes nothing.
        if (count < 1) return;
        Ref<TargetObject> self(this);
        AnimateSprite(p, position, kFlightSeconds, item, UiWorldPosition(gameObject()), [self, callback] {
            if (!self) return;
            // Worked out on arrival, not at launch. Two flights launched at count 1 both land
            // here, and the floor of 0 keeps the second from making it negative.
            const int next = self->targetBind.countFromField ? self->CountFromField(self->targetBind.sprites)
                                                             : std::max(self->count - 1, 0);
            self->SetCount(next);
            // Comes after SetCount, so the check sees the new amount.
            if (LevelManager* manager = LevelManager::Instance(self->GetEngine())) manager->CheckMovesAndTargets();
            if (callback) callback(false);
        });
    } else if (item && item->fallAfter && !item->fallAnimated) {
        // A piece that does not count here drops 8 units and drifts 10 to 50 percent of the way
        // towards x = 0: from x = 2 with r = 0.25 it ends at 1.5. The callback is not called on
        // this path.
        const Vec3 at = item->transform().position();
        const float r = GetEngine().random().Range(0.1f, 0.5f);
        AnimateSprite(p, position, kFallAwaySeconds, item, Vec3{at.x - at.x * r, at.y - 8, at.z}, {});
    }
}

void TargetObject::AnimateSprite(const std::string& picture, Vec2 position, double time, Item* item,
                                 Vec3 targetPosition, std::function<void()> action) {
    // Every enabled entry hears the same report; this mark keeps the others from starting a second
    // fall for the piece.
    if (item) item->fallAnimated = true;
    engine::GameObject& flying = CreateSprite(picture, position, 10);
    if (item)
        if (Icon* icon = item->gameObject().GetComponentInChildren<Icon>(true))
            if (icon->spriteRenderer && icon->spriteRenderer->sprite) {
                // The icon is drawn one order above the piece's picture and parented to it, so it
                // moves and turns along.
                engine::GameObject& overlay = CreateSprite(icon->spriteRenderer->sprite->name, position, 11);
                overlay.transform().SetParent(&flying.transform(), true);
            }
    Ref<engine::GameObject> flyingRef(&flying);
    // The turn is given twice the flight time, so it is still going when the picture arrives and
    // is removed.
    engine::DORotate(flying, -1000.f, 2 * time, engine::RotateMode::Fast);
    engine::Sequence()
        .Append(engine::DOMove(flying, targetPosition, time).SetEase(engine::Ease::InQuart))
        .SetLink(flying)
        .OnComplete([flyingRef, action = std::move(action)] {
            // The action runs while the picture still exists; the Ref is tested afterwards in case
            // the action has removed it.
            if (action) action();
            if (flyingRef) flyingRef->GetEngine().Destroy(*flyingRef);
        });
}

engine::GameObject& TargetObject::CreateSprite(const std::string& picture, Vec2 position, int order) {
    auto& e = GetEngine();
    engine::GameObject& go = e.CreateGameObject(kFlyingName);
    go.SetTag(LevelManager::kAnimatedTargetTag);
    auto& r = go.AddComponent<engine::SpriteRenderer>();
    r.sprite = e.System<engine::SpriteLibrary>().Get(picture);
    r.sortingLayerName = "UI";
    r.sortingOrder = order;
    go.transform().SetPosition(Vec3{position.x, position.y, 0});
    return go;
}

}  // namespace tapfall
