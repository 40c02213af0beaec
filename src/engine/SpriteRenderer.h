#pragma once
// Draws a sprite at its object's transform, in a named sorting layer at an order inside that layer.
#include <string>

#include "engine/Component.h"
#include "engine/Sprite.h"

namespace tapfall::engine {

class SpriteRenderer : public Component {
public:
    SpriteRef sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    // Size in world units for sliced or tiled drawing; zero draws the sprite at its own size.
    Vec2 size{};

    template <class V>
    static void Describe(V& v) {
        v("sprite", &SpriteRenderer::sprite);
        v("color", &SpriteRenderer::color);
        v("flipX", &SpriteRenderer::flipX);
        v("flipY", &SpriteRenderer::flipY);
        v("sortingLayer", &SpriteRenderer::sortingLayerName);
        v("order", &SpriteRenderer::sortingOrder);
        v("size", &SpriteRenderer::size);
    }
    // World-space size drawn.
    Vec2 DrawSize() const { return size.x > 0 && size.y > 0 ? size : (sprite ? sprite->Size() : Vec2{}); }
};

// Sorts an object and all its children as one unit: their renderers sort inside the group, and the group
// sorts by its own layer and order against everything else.
class SortingGroup : public Component {
public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    template <class V>
    static void Describe(V& v) {
        v("sortingLayer", &SortingGroup::sortingLayerName);
        v("order", &SortingGroup::sortingOrder);
    }
};

}  // namespace tapfall::engine
