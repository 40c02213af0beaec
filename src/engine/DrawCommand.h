#pragma once
// One entry of the draw list: what a back end draws, back to front, in screen pixels (y up).
#include <vector>

#include "engine/Math.h"
#include "engine/Sprite.h"
#include "engine/Transform.h"

namespace tapfall::engine {

class Component;
class GameObject;

struct DrawVertex {
    Vec2 position;  // screen pixels (world units while a mesh is being built)
    Vec2 uv;        // 0..1 across the texture, v down from the top of the picture
    Color color;
};

enum class DrawKind {
    Triangles,     // sprite quads, 9-slices, fills, plain rectangles, particles, lines
    Text,          // a text label: the back end lays out the Text source inside `quad`
    InvertedMask,  // triangles drawn everywhere except the hole
};

struct DrawCommand {
    DrawKind kind = DrawKind::Triangles;
    const Component* source = nullptr;  // the renderer or graphic that asked for it
    GameObject* object = nullptr;
    bool ui = false;  // an interface element (else a world renderer, particles or a line)

    SpriteRef sprite;                  // the texture; null: untextured (vertex colours only)
    Color color = Color::White();      // the final tint (colour x groups x state)
    std::vector<DrawVertex> vertices;  // a triangle list

    Vec2 quad[4]{};  // the element's rectangle on screen: bottom-left, top-left, top-right, bottom-right
    Rect bounds{};   // the screen box around what is drawn
    Affine2D localToScreen;  // the source's local space to screen pixels
    Rect localRect{};        // the element's rectangle in its local space (hit tests)
    float pixelScale = 1;    // screen pixels per local unit (text sizes)

    bool clipped = false;  // drawn and hit only inside `clip`
    Rect clip{};           // screen pixels

    // InvertedMask: the hole, its screen corners (as `quad`), and its shape when it has one.
    Vec2 holeQuad[4]{};
    SpriteRef holeSprite;
    Affine2D holeLocalToScreen;
    Rect holeLocalRect{};

    bool raycastTarget = false;  // catches the pointer
    int layer = 0;               // sorting layer index
    int order = 0;               // order inside the layer

    // True when a screen point hits this element (its rectangle, clip and hole).
    bool Hits(Vec2 screen) const;
};

}  // namespace tapfall::engine
