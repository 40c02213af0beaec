#pragma once
// The pinwheel's beam: a line of ten points from pos1 to pos2, redrawn every frame, jittered across the
// line by Perlin noise when perlin is set (the last point at pos2), fading out and removing itself 0.5 s after
// it was made.
#include <vector>

#include "engine/Component.h"
#include "engine/LineRenderer.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace tapfall::engine {
class GameObject;
}

namespace tapfall {

class Lightning : public engine::Component {
public:
    static constexpr int kPoints = 10;
    static constexpr double kLifetime = 0.5;

    std::vector<engine::Vec2> posList;
    engine::Ref<engine::LineRenderer> line;
    float amplitude = 0.25f;
    engine::Vec2 pos1{}, pos2{};
    bool perlin = true;
    std::vector<engine::Color> colors;  // the beam's colour per block colour
    engine::Color defaultColor = engine::Color::White();
    engine::Ref<engine::GameObject> spark;  // shown at the target end

    template <class V>
    static void Describe(V& v) {
        v("line", &Lightning::line);
        v("amplitude", &Lightning::amplitude);
        v("perlin", &Lightning::perlin);
        v("colors", &Lightning::colors);
        v("defaultColor", &Lightning::defaultColor);
        v("spark", &Lightning::spark);
    }

    // The beam's colour for a block colour (the default one outside the list).
    void SetColor(int color);
    // Draws it from pos1 to pos2 (set them first).
    void StartLightning();
    // The ten points for this frame.
    void SetPoints();
    // Smooth noise in [-1, 1], 0 at whole coordinates.
    static float PerlinNoise(float x, float y);

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    engine::Color color_ = engine::Color::White();
    engine::Vec2 noiseSeed_{};
    double started_ = 0;
};

}  // namespace tapfall
