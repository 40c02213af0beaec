#pragma once
// What to draw this frame, back to front, built from the live objects: the back-end-neutral picture of
// the scene. Back ends draw it; tests read it ("the block at (2, 3) is drawn above its square").
//
// Order: first the world (sprites, particles, lines, and canvases that are seen through a camera),
// sorted by (sorting layer, order in layer, hierarchy order), where a SortingGroup sorts its whole
// subtree as one entry at its own layer and order and sorts the renderers inside it among themselves;
// then the overlay canvases by (layer, order, hierarchy order). Inside a canvas, elements draw in
// hierarchy order (a nested canvas with overrideSorting is an entry of its own). World renderers are
// drawn through the main camera; without a camera nothing of the world is drawn.
//
// Building also lays out every visible canvas (see RectTransform).
#include <cstdint>
#include <vector>

#include "engine/CanvasGroup.h"
#include "engine/DrawCommand.h"
#include "engine/Math.h"

namespace tapfall::engine {

class Camera;
class Canvas;
class Engine;
class GameObject;
class Image;
class LineRenderer;
class ParticleBurst;
class SpriteRenderer;
class Text;

class RenderList {
  public:
    struct Options {
        bool geometry = true;  // false: only what hit tests need (no vertices)
        bool cull = true;      // leave out what lies entirely off the screen
        bool world = true;     // false: only the interface (images and texts), laid out as usual
    };

    void Build(Engine& engine, Options options);
    void Build(Engine& engine) { Build(engine, Options{}); }

    const std::vector<DrawCommand>& commands() const { return commands_; }
    size_t size() const { return commands_.size(); }
    const DrawCommand& operator[](size_t i) const { return commands_[i]; }
    // The camera the world was drawn through (null: none) and the colour to clear the screen with.
    Camera* camera() const { return camera_; }
    Color clearColor() const { return clearColor_; }

    // Position of the first command of an object or component; -1 when it is not drawn.
    int IndexOf(const GameObject& go) const;
    int IndexOf(const Component& c) const;
    const DrawCommand* Find(const GameObject& go) const;
    const DrawCommand* Find(const Component& c) const;

  private:
    struct Node {
        int layer = 0;
        int order = 0;
        uint32_t seq = 0;
        int command = -1;  // a leaf: index into staging_
        std::vector<int> children;
        bool sorted = true;  // false: children keep their insertion (hierarchy) order
    };
    struct UiState {
        Canvas* canvas = nullptr;
        int node = -1;     // the canvas entry elements are added to
        int topList = -1;  // where canvases with their own sorting go
        Affine2D worldToScreen;
        CanvasGroup::Effect group;
        bool clipped = false;
        Rect clip{};
        bool clippedAbove = false;  // the clip outside the nearest mask (inverted masks draw there)
        Rect clipAbove{};
        GameObject* mask = nullptr;
        Affine2D maskToScreen;
        Rect maskRect{};
        bool hasParentRect = false;
        Rect parentRect{};
    };

    void Visit(GameObject& go, const Affine2D& parentWorld, int worldNode, UiState ui);
    int NewNode(int layer, int order, bool sorted, int parent);
    int AddLeaf(int parent, int layer, int order, DrawCommand&& cmd);
    void Flatten(int node);
    bool Offscreen(const DrawCommand& c) const;

    void EmitSprite(SpriteRenderer& sr, GameObject& go, const Affine2D& world, int worldNode);
    void EmitParticles(ParticleBurst& ps, GameObject& go, const Affine2D& world, int worldNode);
    void EmitLine(LineRenderer& lr, GameObject& go, int worldNode);
    void EmitImage(Image& img, GameObject& go, const Affine2D& world, Rect rect, const UiState& ui);
    void EmitText(Text& txt, GameObject& go, const Affine2D& world, Rect rect, const UiState& ui);
    void FinishUi(DrawCommand& cmd, GameObject& go, const Affine2D& toScreen, Rect rect, const UiState& ui,
                  bool raycast);

    Engine* engine_ = nullptr;
    Options options_;
    Camera* camera_ = nullptr;
    Affine2D cameraMatrix_;
    Color clearColor_ = Color::Black();
    Vec2 screen_{};
    uint32_t seq_ = 0;
    int worldRoot_ = -1, overlayRoot_ = -1;
    std::vector<Node> nodes_;
    std::vector<DrawCommand> staging_;
    std::vector<DrawCommand> commands_;
};

}  // namespace tapfall::engine
