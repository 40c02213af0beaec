/*
 * Checks the particle emitter and the line strip builder through their public fields, particle
 * lists and mesh vertices. A particle test puts the emitter on a new object, sets its fields, then
 * moves time on with whole engine steps or with Simulate, which takes an exact time and so allows
 * exact expected values. The strip test needs no engine: it fills in points and reads back the
 * triangles.
 */
#include <gtest/gtest.h>

#include "PresentationHelpers.h"
#include "engine/LineRenderer.h"
#include "engine/ParticleBurst.h"
#include "support/EngineFixture.h"

using namespace tapfall::engine;
using namespace tapfall::testing;

namespace {
class Particles : public EngineTest {};

// Returns a copy, so the results of two hosts can be compared after both have run.
std::vector<ParticleBurst::Particle> RunBurst(HeadlessHost& host) {
    auto& go = host.engine().CreateGameObject("fx");
    auto& ps = go.AddComponent<ParticleBurst>();
    ps.count = 8;
    host.StepFrame();
    return ps.particles();
}
}  // namespace

TEST_F(Particles, BurstEmitsOnItsFirstUpdateWithTheColourSetMeanwhile) {
    auto& go = engine().CreateGameObject("fx");
    auto& ps = go.AddComponent<ParticleBurst>();
    ps.count = 10;
    ps.lifetime = {0.5f, 0.5f};
    ps.speed = {2, 2};
    ps.gravity = 10;
    // An object pool enables the effect, then tints and places it.
    ps.startColor = {1, 0, 0, 1};
    go.transform().SetPosition({3, 4, 0});
    EXPECT_TRUE(ps.particles().empty());
    Step();
    ASSERT_EQ(ps.particles().size(), 10u);
    for (auto& p : ps.particles()) {
        EXPECT_EQ(p.color, ps.startColor);
        EXPECT_NEAR(Vec2::Distance(p.position.xy(), {3, 4}), 0, 1e-5);
        EXPECT_NEAR(p.velocity.Length(), 2, 1e-4);
    }
    // Age adds up across the calls: 0.25 + 0.1 = 0.35 of 0.5 s leaves alpha 0.3, and the later 0.2
    // makes 0.55, past the end. This holds only if the emitting step itself adds no age.
    ps.Simulate(0.25f);
    Vec2 v0 = ps.particles()[0].velocity;
    ps.Simulate(0.1f);
    EXPECT_NEAR(ps.particles()[0].velocity.y, v0.y - 1, 1e-4) << "gravity pulls down";
    std::vector<DrawVertex> mesh;
    ps.BuildMesh(mesh);
    EXPECT_NEAR(mesh[0].color.a, 1 - 0.35f / 0.5f, 1e-4) << "fading over the lifetime";
    ps.Simulate(0.2f);
    EXPECT_TRUE(ps.particles().empty());
    EXPECT_FALSE(ps.IsAlive());
}

TEST_F(Particles, StopActionDisablesTheFinishedEffect) {
    auto& go = engine().CreateGameObject("fx");
    auto& ps = go.AddComponent<ParticleBurst>();
    ps.lifetime = {0.1f, 0.1f};
    ps.stopAction = ParticleStopAction::Disable;
    Step();
    EXPECT_TRUE(go.activeSelf());
    RunSeconds(0.2);
    EXPECT_FALSE(go.activeSelf()) << "back to its pool";
    go.SetActive(true);
    Step();
    EXPECT_EQ(int(ps.particles().size()), ps.count) << "enabled again, it bursts again";
}

TEST_F(Particles, SameSeedSameParticles) {
    HeadlessHost a({.seed = 7, .openPreferences = false}), b({.seed = 7, .openPreferences = false});
    auto pa = RunBurst(a), pb = RunBurst(b);
    ASSERT_EQ(pa.size(), pb.size());
    for (size_t i = 0; i < pa.size(); ++i) {
        EXPECT_EQ(pa[i].velocity, pb[i].velocity);
        EXPECT_EQ(pa[i].lifetime, pb[i].lifetime);
    }
    // Makes the fixture's engine the current one again after two other hosts were in use.
    engine().MakeCurrent();
}

TEST_F(Particles, LoopingEmitterKeepsItsRate) {
    auto& ps = engine().CreateGameObject("trail").AddComponent<ParticleBurst>();
    ps.playOnEnable = false;
    ps.loop = true;
    ps.count = 0;
    ps.rate = 50;
    ps.lifetime = {10, 10};
    ps.Play();
    // Ten steps of 0.1 s at rate 50 give 50 particles. With count 0 no burst adds to them, and the
    // 10 s lifetime lets none expire.
    for (int i = 0; i < 10; ++i) ps.Simulate(0.1f);
    EXPECT_EQ(ps.particles().size(), 50u);
    ps.Stop();
    ps.Simulate(0.1f);
    EXPECT_EQ(ps.particles().size(), 50u);
}

TEST(LineRenderer, StripHasItsWidthAndMitredCorners) {
    LineRenderer line;
    line.points = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}};
    line.SetWidth(0.2f);
    line.startColor = {1, 0, 0, 1};
    line.endColor = {0, 0, 1, 1};
    std::vector<DrawVertex> mesh;
    line.BuildMesh(mesh);
    // Two segments, each of two separate triangles: 2 * 2 * 3 vertices.
    ASSERT_EQ(mesh.size(), 12u);
    // The first end is square across the line; the corner's outer point is the mitre (2.1, -0.1).
    EXPECT_NEAR(Vec2::Distance(mesh[0].position, mesh[5].position), 0.2f, 1e-5);
    bool mitre = false;
    for (auto& v : mesh) mitre = mitre || Vec2::Distance(v.position, {2.1f, -0.1f}) < 1e-4f;
    EXPECT_TRUE(mitre);
    EXPECT_EQ(mesh[0].color, line.startColor);
    EXPECT_NEAR(mesh.back().color.b, 0.5f, 1e-5) << "halfway along at the corner";
    // A single point has no direction to build a strip along, so nothing is drawn.
    line.points = {{0, 0, 0}};
    mesh.clear();
    line.BuildMesh(mesh);
    EXPECT_TRUE(mesh.empty());
}
