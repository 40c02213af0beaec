/*
 * Turns each hit into one released fish instead of removing the item. Both hit methods end in
 * DestroyObstacle, which asks the level whether fish are still wanted before it plays, reports and
 * shows anything.
 */
#include "items/Aquarium.h"

#include "board/ILevelContext.h"
#include "engine/Engine.h"
#include "engine/ObjectTemplate.h"
#include "engine/Resources.h"

namespace tapfall {

void Aquarium::Awake() {
    Item::Awake();
    audioSource = GetComponent<engine::AudioSource>();
}

void Aquarium::DestroyItemStart(bool /*noScore*/, float /*delay*/, bool /*noEffect*/,
                                std::string /*effectName*/, bool /*destroyAround*/) {
    DestroyObstacle(*this);
}

void Aquarium::DestroyObstacle(Item& /*itemDestroyed*/) {
    auto& ctx = ILevelContext::Of(GetEngine());
    // No value means that no target counts this sprite; that and a finished target both end the
    // hit without sound or effect.
    std::optional<bool> done = ctx.IsTargetDone(fishSprite);
    if (!done || *done) return;
    if (audioSource) audioSource->Play();
    const engine::Vec3 at = transform().position();
    ctx.DestroySpriteEvent(fishSprite, at.xy(), this);
    if (fishEffect) {
        auto& e = GetEngine();
        try {
            // A template that fails to load costs only the effect: the fish is already reported.
            engine::GameObject& fx = e.resources().LoadTemplate(fishEffect.Path())->Instantiate(e);
            fx.transform().SetPosition(at + engine::Vec3{0, 1, 0});
            fx.transform().SetRotation(0);
        } catch (const engine::DataError& err) {
            e.log().Error(std::string("aquarium: ") + err.what());
        }
    }
    if (animator) animator->SetTrigger("fish");
}

}  // namespace tapfall
