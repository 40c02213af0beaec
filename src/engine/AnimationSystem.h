#pragma once
// Advances the enabled animators and timeline players once per frame, after Update and the sequences
// (the engine's AfterUpdate), by the frame's scaled time or, for players in unscaled mode, real time.
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace tapfall::engine {

class Animator;
class TimelinePlayer;
class JsonReader;
class TemplateContext;

enum class AnimationUpdateMode { Normal, UnscaledTime };
// Template fields of this type are "Normal" or "UnscaledTime".
void TemplateReadValue(const JsonReader& r, AnimationUpdateMode& out, TemplateContext& ctx);

// What an animator does where nothing is drawn: AlwaysAnimate writes its pose anyway (the pose may move
// what the game reads: colliders, positions); CullUpdateTransforms runs its states, transitions and
// events but writes no pose, for an animator whose pose only shows; CullCompletely stands still (its
// parameters are set, its states do not move on, no event fires), for an animator whose pose only
// shows and whose states and events nothing in the game listens to.
enum class AnimatorCullingMode { AlwaysAnimate, CullUpdateTransforms, CullCompletely };
// Template fields of this type are "AlwaysAnimate", "CullUpdateTransforms" or "CullCompletely".
void TemplateReadValue(const JsonReader& r, AnimatorCullingMode& out, TemplateContext& ctx);

class AnimationSystem : public EngineSystem {
public:
    explicit AnimationSystem(Engine& engine) : engine_(engine) {}
    void Add(Animator& a);
    void Remove(Animator& a);
    void Add(TimelinePlayer& t);
    void Remove(TimelinePlayer& t);
    void AfterUpdate() override;
    size_t AnimatorCount() const;
    // Seconds the animators have been advanced by so far, in scaled or unscaled time.
    double Clock(AnimationUpdateMode mode) const {
        return mode == AnimationUpdateMode::UnscaledTime ? unscaledClock_ : scaledClock_;
    }

private:
    Engine& engine_;
    // Null where removed while a pass runs; compacted after the pass.
    std::vector<Animator*> animators_;
    std::vector<TimelinePlayer*> timelines_;
    bool running_ = false;
    double scaledClock_ = 0, unscaledClock_ = 0;
};

}  // namespace tapfall::engine
