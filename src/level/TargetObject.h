#pragma once
// One entry of the target panel: the target's picture and the amount still missing. Every enabled
// entry hears every destruction report (LevelManagerEvents::OnDestroySprite); a report that counts for
// it sends a picture flying from the piece to the entry, and the count drops when it arrives. A
// board-counted entry recounts the board instead. Flying pictures are objects named "target_sprite",
// tagged "AnimatedTarget", drawn on the "UI" layer; the level manager waits for them before a loss.
#include <functional>
#include <string>
#include <vector>

#include "core/TargetSprite.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Sprite.h"
#include "engine/Text.h"

namespace tapfall::engine {
class GameObject;
class SpriteRenderer;
}  // namespace tapfall::engine

namespace tapfall {

class Item;

class TargetObject : public engine::Component {
public:
    static constexpr const char* kFlyingName = "target_sprite";
    static constexpr double kFlightSeconds = 0.5;
    static constexpr double kFallAwaySeconds = 0.7;

    engine::Ref<engine::Text> countUI;
    int count = 0;                          // amount still missing
    engine::Ref<engine::GameObject> check;  // check mark of a reached target; may be absent
    TargetSprite targetBind;
    engine::Ref<engine::Image> image;  // the target's panel picture
    bool done = false;
    bool updatable = true;  // a board-counted entry is recounted; off keeps the level's amount

    template <class V>
    static void Describe(V& v) {
        Fields<TargetObject>(v);
    }
    // Template fields; Self is the registered kind (a derived entry).
    template <class Self, class V>
    static void Fields(V& v) {
        v("countUI", static_cast<engine::Ref<engine::Text> Self::*>(&TargetObject::countUI));
        v("check", static_cast<engine::Ref<engine::GameObject> Self::*>(&TargetObject::check));
        v("image", static_cast<engine::Ref<engine::Image> Self::*>(&TargetObject::image));
        v("updatable", static_cast<bool Self::*>(&TargetObject::updatable));
    }

    TargetObject() = default;
    // A copy keeps the settings, not the subscription.
    TargetObject(const TargetObject& o);

    int Count() const { return count; }
    // Writes the count and refreshes the display.
    void SetCount(int value);
    const TargetSprite& TargetBind() const { return targetBind; }
    // Binds the entry to a runtime target: its amount, a recount from the board, no check mark.
    void SetTargetBind(const TargetSprite& ts);
    // Shows the count; done when it is below 1, with the check mark.
    void UpdateTarget();
    // Recounts a board-counted, updatable entry.
    void UpdateTargetFromField();
    // Items on the board now of the target's template, or item pictures among pictures.
    int CountFromField(const std::vector<std::string>& pictures) const;
    // A destruction report: a picture of a piece at a world position.
    void OnCheck(engine::SpriteRef picture, engine::Vec2 position, Item* item, std::function<void(bool)> callback);
    // Flies a picture from position to targetPosition in time seconds, then runs action.
    void AnimateSprite(const std::string& picture, engine::Vec2 position, double time, Item* item,
                       engine::Vec3 targetPosition, std::function<void()> action);
    // A new flying picture at (position, 0) on the "UI" layer at that order.
    engine::GameObject& CreateSprite(const std::string& picture, engine::Vec2 position, int order);
    bool IsDone() const { return done; }

    void OnEnable() override;
    void OnDisable() override;

private:
    // The editor icon of the item's kind (from its template), or "".
    std::string EditorIconOf(const Item& item) const;
    engine::ScopedConnection onCheck_;
};

}  // namespace tapfall
