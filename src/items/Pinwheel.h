#pragma once
// The pinwheel: clears every block of its own colour with lightning beams, one after another, then
// finishes on the board (PinwheelEffect). With a rocket or a bomb it turns every block of its colour
// into that bonus and sets them all off; with another pinwheel it sweeps the whole board column by
// column. It stays on the board, drawn on top and out of every group search, until it finishes.
#include <functional>
#include <string>
#include <vector>

#include "board/ColorComponent.h"
#include "core/TemplateRef.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "items/BonusItem.h"

namespace tapfall::engine {
class GameObject;
}

namespace tapfall {

class Pinwheel : public BonusItem {
public:
    float rotateSpeed = 1.0f;  // degrees its picture turns per frame
    engine::Ref<engine::GameObject> childTransform;  // the picture part, the child "Sprites"
    TemplateRef LightningPrefab{"DoubleBonusPrefabs/Lightning"};
    float saveRotateSpeed = 1.0f;
    // The six colour components of the picture's blades (the double-pinwheel look recolours them).
    std::vector<engine::Ref<ColorComponent>> colorComponents;
    engine::Vec3 secondPos{};  // where the other bonus stood when a combination began
    std::string burstName = "firework";  // the pooled burst shown every third beam

    template <class V>
    static void Describe(V& v) {
        DescribeBonus<Pinwheel>(v);
        v("rotateSpeed", &Pinwheel::rotateSpeed);
        v("childTransform", &Pinwheel::childTransform);
        v("LightningPrefab", &Pinwheel::LightningPrefab);
        v("colorComponents", &Pinwheel::colorComponents);
        v("burstName", &Pinwheel::burstName);
    }

    Pinwheel() { type = BonusItemTypes::Pinwheel; }
    Pinwheel(const Pinwheel& o);

    void ActivateBonus(bool byTouch, std::function<void()> callback) override;
    void DoubleBonusStartAnimation(BonusItem& secondBonus, std::function<void()> callback, float time) override;
    // Both bonuses meet halfway, then the pinwheel's effect runs with the second one.
    void AnimateDouble(BonusItem& secondBonus, float time, std::function<void()> callback);
    // The pinwheel's effect (alone with no second bonus); its only report is the finishing sequence's.
    void ActivationEffect(std::function<void()> callback, BonusItem* secondBonus);
    // A beam from a world point to another, in the pinwheel's colour.
    void CreateLightning(engine::Vec3 from, engine::Vec3 to);

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    static engine::Task Gather(engine::Ref<Field> field, UseRef self, UseRef second, float time,
                               std::function<void()> callback);
    static engine::Task Effect(engine::Ref<Field> field, UseRef self, UseRef second, std::function<void()> callback);
    void Burst();
    // Destroys a block of the colour by the pinwheel: score to the sum, and its overlay goes with it.
    static void HitWithBeam(Item& item, int& sum);
};

}  // namespace tapfall
