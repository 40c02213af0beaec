#pragma once
// A simple particle emitter simulated in the model: bursts of particles flying out from the object with
// a random lifetime, speed, size and rotation, falling with gravity and fading out. Random values come
// from the engine's random source, so a run repeats from its seed.
//
// With playOnEnable the burst is emitted at the first Update after the object is enabled, so whoever
// enabled it (an object pool) can still set the colour and the position in between.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/DrawCommand.h"
#include "engine/Sprite.h"

namespace tapfall::engine {

enum class ParticleStopAction { None = 0, Disable = 1, Destroy = 2 };

class ParticleBurst : public Component {
  public:
    struct Particle {
        Vec3 position;  // world, or local with worldSpace false
        Vec2 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 1;
        float rotation = 0;         // degrees
        float angularVelocity = 0;  // degrees per second
        Color color;
    };

    int count = 12;              // particles of one burst
    Vec2 lifetime{0.5f, 1.0f};   // seconds, random between x and y
    Vec2 speed{2, 4};            // world units per second
    Vec2 startSize{0.2f, 0.4f};  // world units
    Vec2 startRotation{0, 0};    // degrees
    Vec2 angularVelocity{0, 0};  // degrees per second
    Color startColor = Color::White();
    float gravity = 0;     // world units per second squared, pulling down
    bool fadeOut = true;   // alpha falls to 0 over each particle's life
    float endSize = 1;     // size at the end of life, as a share of the start size
    float radius = 0;      // particles start up to this far from the centre
    float direction = 90;  // degrees: the middle of the spread (90 is up)
    float spread = 360;    // degrees of the cone the particles fly into
    bool playOnEnable = true;
    bool loop = false;  // keep emitting `rate` particles per second until stopped
    float rate = 0;
    bool worldSpace = true;  // particles stay where they were emitted when the object moves
    ParticleStopAction stopAction = ParticleStopAction::None;
    SpriteRef sprite;  // null: plain squares
    std::string sortingLayerName = "Effects";
    int sortingOrder = 0;

    template <class V>
    static void Describe(V& v) {
        v("count", &ParticleBurst::count);
        v("lifetime", &ParticleBurst::lifetime);
        v("speed", &ParticleBurst::speed);
        v("startSize", &ParticleBurst::startSize);
        v("startRotation", &ParticleBurst::startRotation);
        v("angularVelocity", &ParticleBurst::angularVelocity);
        v("startColor", &ParticleBurst::startColor);
        v("gravity", &ParticleBurst::gravity);
        v("fadeOut", &ParticleBurst::fadeOut);
        v("endSize", &ParticleBurst::endSize);
        v("radius", &ParticleBurst::radius);
        v("direction", &ParticleBurst::direction);
        v("spread", &ParticleBurst::spread);
        v("playOnEnable", &ParticleBurst::playOnEnable);
        v("loop", &ParticleBurst::loop);
        v("rate", &ParticleBurst::rate);
        v("worldSpace", &ParticleBurst::worldSpace);
        v("stopAction", &ParticleBurst::stopAction);
        v("sprite", &ParticleBurst::sprite);
        v("sortingLayer", &ParticleBurst::sortingLayerName);
        v("order", &ParticleBurst::sortingOrder);
    }

    // Emits the configured burst now and starts playing (a looping emitter keeps emitting).
    void Play();
    // Emits particles now.
    void Emit(int n);
    // Stops emitting; with clear the live particles go too.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    bool isPlaying() const { return playing_; }
    // Playing or with particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Advances the particles by dt seconds (Update does this with the frame time).
    void Simulate(float dt);
    // The particles' triangles in world units (colours faded, sizes grown or shrunk).
    void BuildMesh(std::vector<DrawVertex>& out) const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void Finish();
    std::vector<Particle> particles_;
    bool playing_ = false;
    bool pendingPlay_ = false;
    bool emitted_ = false;  // particles were emitted since the stop action last ran
    float emitDebt_ = 0;
};

}  // namespace tapfall::engine
