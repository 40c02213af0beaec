#pragma once
// A polyline of some width through a list of points, drawn as a strip of triangles with mitred joins.
// Points are world positions, or local to the object with useWorldSpace false. Width and colour go
// from their start to their end value along the line.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/DrawCommand.h"
#include "engine/Sprite.h"

namespace tapfall::engine {

class LineRenderer : public Component {
  public:
    std::vector<Vec3> points;
    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    SpriteRef sprite;  // stretched along the line; null: plain colour
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    template <class V>
    static void Describe(V& v) {
        v("points", &LineRenderer::points);
        v("useWorldSpace", &LineRenderer::useWorldSpace);
        v("loop", &LineRenderer::loop);
        v("startWidth", &LineRenderer::startWidth);
        v("endWidth", &LineRenderer::endWidth);
        v("startColor", &LineRenderer::startColor);
        v("endColor", &LineRenderer::endColor);
        v("sprite", &LineRenderer::sprite);
        v("sortingLayer", &LineRenderer::sortingLayerName);
        v("order", &LineRenderer::sortingOrder);
    }

    int positionCount() const { return int(points.size()); }
    void SetPositionCount(int n) { points.resize(size_t(std::max(n, 0))); }
    void SetPosition(int i, Vec3 p);
    Vec3 GetPosition(int i) const;
    void SetPositions(std::vector<Vec3> p) { points = std::move(p); }
    void SetWidth(float w) { startWidth = endWidth = w; }
    void SetColor(Color c) { startColor = endColor = c; }

    // The strip's triangles in world units.
    void BuildMesh(std::vector<DrawVertex>& out) const;
};

}  // namespace tapfall::engine
