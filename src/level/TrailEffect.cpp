/*
 * Moves the trail by sampling two curves over time. StartTrail fixes both ends and resets the
 * flight, Update follows the curves until the time is up, and Arrive ends the flight, calls back
 * and schedules the removal. The target's position is read only at the start, so a target that
 * moves later is not followed.
 */
#include "level/TrailEffect.h"

#include "board/Item.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectTemplate.h"
#include "engine/ParticleBurst.h"
#include "engine/Resources.h"
#include "engine/SpriteRenderer.h"

namespace tapfall {

using engine::Vec3;

void TrailEffect::StartTrail() {
    const Vec3 from = transform().position();
    // Without a target the trail bends out and returns to its start.
    const Vec3 to = target ? target->transform().position() : from;
    auto& random = GetEngine().random();
    curveX = engine::AnimationCurve::Linear(0, from.x, kFlightSeconds, to.x);
    curveY = engine::AnimationCurve::Linear(0, from.y, kFlightSeconds, to.y);
    const float half = kFlightSeconds * 0.5f;
    // The offset is added to the straight line's midpoint: flying from x = 0 to 4 with randomRange
    // 2.5, the middle key lies between -0.5 and 4.5.
    curveX.AddKey(half, curveX.Evaluate(half) + random.Range(-randomRange, randomRange));
    curveY.AddKey(half, curveY.Evaluate(half) + random.Range(-randomRange, randomRange));
    elapsed_ = 0;
    flying_ = true;
    arrived_ = false;
}

void TrailEffect::Update() {
    if (!flying_) return;
    elapsed_ += float(GetEngine().time().deltaTime);
    // Clamped so that a long last frame still ends exactly on the end point.
    const float t = std::min(elapsed_, kFlightSeconds);
    const Vec3 p = transform().position();
    transform().SetPosition(Vec3{curveX.Evaluate(t), curveY.Evaluate(t), p.z});
    if (elapsed_ >= kFlightSeconds) Arrive();
}

void TrailEffect::Arrive() {
    // Cleared first, so Update stops moving the trail and arrival happens once per flight.
    flying_ = false;
    arrived_ = true;
    auto& e = GetEngine();
    if (!explosion.Empty()) {
        if (e.resources().HasTemplate(explosion.Path())) {
            engine::GameObject& boom = e.resources().LoadTemplate(explosion.Path())->Instantiate(e);
            boom.transform().SetPosition(transform().position());
        } else {
            e.log().Error(explosion.Path() + " not found: the trail's explosion is missing");
        }
    }
    // The head goes out; what it left behind fades until the trail is removed.
    for (auto* r : gameObject().GetComponentsInChildren<engine::SpriteRenderer>()) r->SetEnabled(false);
    for (auto* p : gameObject().GetComponentsInChildren<engine::ParticleBurst>()) p->Stop(false);
    if (callback) callback(target.Get());
    StartSequence(RemoveLater());
}

engine::Task TrailEffect::RemoveLater() {
    co_await engine::Wait(kRemoveAfter);
    GetEngine().Destroy(gameObject());
}

}  // namespace tapfall
