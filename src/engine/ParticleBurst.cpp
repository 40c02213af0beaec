/*
 * Runs particles from emission to their stop action. OnEnable only requests a play; the next
 * Update emits the burst, and later Updates age the particles, drop the expired ones and feed
 * looping emitters. When nothing is playing or alive any more, Finish applies the stop action.
 * Without a display, only the ages are advanced.
 */
#include "engine/ParticleBurst.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace tapfall::engine {

namespace {
float RangeOf(Random& r, Vec2 range) {
    // Equal ends use no random number, and reversed ends are put in order.
    return range.x == range.y ? range.x : r.Range(std::min(range.x, range.y), std::max(range.x, range.y));
}
}  // namespace

void ParticleBurst::Play() {
    pendingPlay_ = false;
    playing_ = true;
    emitDebt_ = 0;
    Emit(count);
    // A single burst stops playing at once; IsAlive stays true through its particles.
    if (!loop) playing_ = false;
}

void ParticleBurst::Emit(int n) {
    if (n <= 0 || !HasEngine()) return;
    emitted_ = true;
    Random& rnd = GetEngine().cosmeticRandom();
    // Where nothing is drawn only the lifetimes count (they say when the burst is over), but every
    // number is still drawn, so the lifetimes come out as they do in a window.
    const bool shows = GetEngine().presents();
    Vec3 origin = shows && worldSpace ? transform().position() : Vec3{};
    float scale = shows && worldSpace ? std::abs(transform().lossyScale().x) : 1.f;
    for (int i = 0; i < n; ++i) {
        Particle p;
        // The order of these draws is part of what a seed reproduces, so moving one changes the
        // particles that follow.
        const float turn = rnd.Value();
        const float reach = radius > 0 ? rnd.Value() : 0.f;
        const float pace = RangeOf(rnd, speed);
        // The lower bound keeps the division by lifetime in BuildMesh valid.
        p.lifetime = std::max(RangeOf(rnd, lifetime), 1e-3f);
        const float size = RangeOf(rnd, startSize);
        p.rotation = RangeOf(rnd, startRotation);
        p.angularVelocity = RangeOf(rnd, angularVelocity);
        if (shows) {
            // With direction 90 and spread 60, turn 0 gives 60 degrees and turn 1 would give 120.
            float angle = (direction + (turn - 0.5f) * spread) * mathf::Deg2Rad;
            Vec2 dir{std::cos(angle), std::sin(angle)};
            // The square root spreads particles evenly over the disc's area: reach 0.25 lands at
            // half the radius.
            float r = radius > 0 ? radius * std::sqrt(reach) : 0.f;
            p.position = origin + Vec3{dir.x * r * scale, dir.y * r * scale, 0};
            p.velocity = dir * pace * scale;
            p.size = size * scale;
            p.color = startColor;
        }
        particles_.push_back(p);
    }
}

void ParticleBurst::Stop(bool clear) {
    playing_ = false;
    pendingPlay_ = false;
    if (clear) particles_.clear();
}

void ParticleBurst::Simulate(float dt) {
    if (dt <= 0) return;
    bool anyOver = false;
    if (!HasEngine() || GetEngine().presents()) {
        for (auto& p : particles_) {
            p.age += dt;
            p.velocity.y -= gravity * dt;
            p.position += Vec3{p.velocity.x * dt, p.velocity.y * dt, 0};
            p.rotation += p.angularVelocity * dt;
            anyOver |= p.age >= p.lifetime;
        }
    } else {
        // Nothing is drawn: only the ages matter, for when the burst is over.
        for (auto& p : particles_) {
            p.age += dt;
            anyOver |= p.age >= p.lifetime;
        }
    }
    if (anyOver) std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (playing_ && loop && rate > 0) {
        // Carries the fraction between frames: rate 10 and dt 0.25 give 2.5, so 2 are emitted and
        // 0.5 is kept; the next step reaches 3. New particles are added after the ageing above, so
        // they start at age 0.
        emitDebt_ += rate * dt;
        int n = int(emitDebt_);
        emitDebt_ -= float(n);
        Emit(n);
    }
}

void ParticleBurst::BuildMesh(std::vector<DrawVertex>& out) const {
    out.reserve(out.size() + particles_.size() * 6);
    for (auto& p : particles_) {
        float t = mathf::Clamp01(p.age / p.lifetime);
        float half = p.size * mathf::Lerp(1.f, endSize, t) * 0.5f;
        Color c = p.color;
        if (fadeOut) c.a *= 1 - t;
        float rad = p.rotation * mathf::Deg2Rad;
        // ax is half the rotated square's width and ay is ax turned by 90 degrees, so the four
        // corners are sums of the two.
        Vec2 ax{std::cos(rad) * half, std::sin(rad) * half}, ay{-ax.y, ax.x};
        Vec2 centre = p.position.xy();
        DrawVertex bl{centre - ax - ay, {0, 1}, c}, tl{centre - ax + ay, {0, 0}, c};
        DrawVertex tr{centre + ax + ay, {1, 0}, c}, br{centre + ax - ay, {1, 1}, c};
        out.insert(out.end(), {bl, tl, tr, bl, tr, br});
    }
}

void ParticleBurst::OnEnable() {
    if (playOnEnable) pendingPlay_ = true;
}

void ParticleBurst::OnDisable() {
    particles_.clear();
    playing_ = pendingPlay_ = false;
}

void ParticleBurst::Update() {
    // The frame that plays does not simulate, so a fresh burst is first seen at age 0.
    if (pendingPlay_)
        Play();
    else
        Simulate(float(GetEngine().time().deltaTime));
    // The flag makes the stop action run once per emission, and not on an emitter that has yet to
    // emit. It is cleared before Finish, which may disable the object.
    if (emitted_ && !IsAlive()) {
        emitted_ = false;
        Finish();
    }
}

void ParticleBurst::Finish() {
    switch (stopAction) {
        case ParticleStopAction::None:
            break;
        case ParticleStopAction::Disable:
            gameObject().SetActive(false);
            break;
        case ParticleStopAction::Destroy:
            GetEngine().Destroy(gameObject());
            break;
    }
}

}  // namespace tapfall::engine
