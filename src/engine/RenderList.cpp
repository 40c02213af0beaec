/*
 * Turns the scene into a flat list of draw commands in drawing order, with their geometry in
 * screen space. Build walks the object tree once: Visit lays out interface elements and hands
 * drawables to the Emit methods, which cull them or store a command in staging_ with a leaf in a
 * tree of nodes. Flatten then orders that tree and moves the commands into commands_, world first
 * and overlay canvases after. Canvas, clip, mask and group state goes down the walk by value, so a
 * change reaches descendants but not siblings.
 */
#include "engine/RenderList.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/InvertedMask.h"
#include "engine/LineRenderer.h"
#include "engine/Mask.h"
#include "engine/ParticleBurst.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "engine/SortingLayers.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"

namespace tapfall::engine {

namespace {

// Texture coordinates of a quad: u left to right, v from the top of the picture down.
struct UvRect {
    // AddSliced fills these by position, so the member order matters. The defaults show the whole
    // picture.
    float u0 = 0, u1 = 1, vTop = 0, vBottom = 1;
};

// The order is bottom-left, top-left, top-right, bottom-right in local space; AddQuad assigns
// texture coordinates by it.
void Corners(const Affine2D& m, Rect r, Vec2 out[4]) {
    out[0] = m.Apply(Vec3{r.x, r.y, 0}).xy();
    out[1] = m.Apply(Vec3{r.x, r.y + r.height, 0}).xy();
    out[2] = m.Apply(Vec3{r.x + r.width, r.y + r.height, 0}).xy();
    out[3] = m.Apply(Vec3{r.x + r.width, r.y, 0}).xy();
}

// Takes minima and maxima over all points because rotation or flipping can put any corner at an
// extreme. The result is an upright box, larger than a rotated quad.
Rect Box(const Vec2* pts, size_t n) {
    if (n == 0) return {};
    float x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
    for (size_t i = 1; i < n; ++i) {
        x0 = std::min(x0, pts[i].x);
        y0 = std::min(y0, pts[i].y);
        x1 = std::max(x1, pts[i].x);
        y1 = std::max(y1, pts[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect VertexBox(const std::vector<DrawVertex>& v) {
    if (v.empty()) return {};
    float x0 = v[0].position.x, y0 = v[0].position.y, x1 = x0, y1 = y0;
    for (auto& p : v) {
        x0 = std::min(x0, p.position.x);
        y0 = std::min(y0, p.position.y);
        x1 = std::max(x1, p.position.x);
        y1 = std::max(y1, p.position.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Rectangles that do not meet give zero size, not a negative one: x spans 0 to 10 and 20 to 30
// yield x 20 with width 0.
Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

void AddQuad(std::vector<DrawVertex>& out, const Affine2D& m, Rect r, UvRect uv, Color c) {
    // Empty pieces add no vertices, which lets AddSliced pass zero-width borders and middles
    // without checking them.
    if (r.width == 0 || r.height == 0) return;
    Vec2 q[4];
    Corners(m, r, q);
    DrawVertex bl{q[0], {uv.u0, uv.vBottom}, c}, tl{q[1], {uv.u0, uv.vTop}, c};
    DrawVertex tr{q[2], {uv.u1, uv.vTop}, c}, br{q[3], {uv.u1, uv.vBottom}, c};
    // Two triangles sharing the diagonal from bottom-left to top-right, six vertices without an
    // index list.
    out.insert(out.end(), {bl, tl, tr, bl, tr, br});
}

// 9-slice: corners keep their size (shrunk together when the rectangle is too small), edges stretch
// one way and the middle both ways. border: left, bottom, right, top in local units.
void AddSliced(std::vector<DrawVertex>& out, const Affine2D& m, Rect r, const Sprite& s,
               const float border[4], Color c, bool fillCenter) {
    // Borders of 30 and 10 in a width of 20 are scaled by 0.5 to 15 and 5, which leaves a middle
    // column of zero width. The test for a positive sum keeps the division away from zero.
    float l = border[0], b = border[1], rt = border[2], t = border[3];
    if (l + rt > r.width && l + rt > 0) {
        float k = r.width / (l + rt);
        l *= k;
        rt *= k;
    }
    if (b + t > r.height && b + t > 0) {
        float k = r.height / (b + t);
        b *= k;
        t *= k;
    }
    float pw = float(std::max(s.pixelWidth, 1)), ph = float(std::max(s.pixelHeight, 1));
    float xs[4] = {r.x, r.x + l, r.x + r.width - rt, r.x + r.width};
    float ys[4] = {r.y, r.y + b, r.y + r.height - t, r.y + r.height};
    // Texture cuts come from the sprite's own border in pixels, not from the shrunken one, so a
    // squeezed corner still shows its whole picture. A left border of 16 in a sprite 64 wide cuts
    // at 0.25.
    float us[4] = {0, s.border[0] / pw, 1 - s.border[2] / pw, 1};
    float vs[4] = {1, 1 - s.border[1] / ph, s.border[3] / ph, 0};  // bottom to top
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            Rect piece{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            // Row j runs upwards while v runs downwards, so the top of the piece takes vs[j + 1]
            // and the bottom vs[j].
            AddQuad(out, m, piece, {us[i], us[i + 1], vs[j + 1], vs[j]}, c);
        }
}

// Works in place, so it must run just once on a mesh; a second pass would transform points that
// are already on the screen.
void MapVertices(std::vector<DrawVertex>& v, const Affine2D& m) {
    for (auto& p : v) p.position = m.Apply(Vec3{p.position.x, p.position.y, 0}).xy();
}

template <class T>
T* EnabledComponent(const GameObject& go) {
    // Skips disabled components and those about to be destroyed, so a later usable one of the same
    // type is still found.
    for (auto& c : go.components())
        if (!c->IsDestroyPending() && c->enabled())
            if (auto* t = c->template As<T>()) return t;
    return nullptr;
}

}  // namespace

// Nodes refer to each other by index because push_back may move the whole vector. seq records
// creation order, which settles ties in Flatten, and a negative parent makes a root.
int RenderList::NewNode(int layer, int order, bool sorted, int parent) {
    Node n;
    n.layer = layer;
    n.order = order;
    n.seq = seq_++;
    n.sorted = sorted;
    nodes_.push_back(std::move(n));
    int index = int(nodes_.size()) - 1;
    if (parent >= 0) nodes_[size_t(parent)].children.push_back(index);
    return index;
}

int RenderList::AddLeaf(int parent, int layer, int order, DrawCommand&& cmd) {
    cmd.layer = layer;
    cmd.order = order;
    staging_.push_back(std::move(cmd));
    int node = NewNode(layer, order, true, parent);
    // The leaf holds its command's place in staging_, so nothing may be removed or reordered there
    // until Flatten has run.
    nodes_[size_t(node)].command = int(staging_.size()) - 1;
    return node;
}

bool RenderList::Offscreen(const DrawCommand& c) const {
    if (!options_.cull) return false;
    auto outside = [](const Rect& b, const Rect& area) {
        // The comparisons are strict, so a box that just touches an edge is kept: on a screen 800
        // wide, a box starting at x 800 stays and one at 801 goes. A clipped command must reach
        // its clip rectangle as well as the screen.
        return b.x > area.x + area.width || b.y > area.y + area.height || b.x + b.width < area.x ||
               b.y + b.height < area.y;
    };
    return outside(c.bounds, Rect{0, 0, screen_.x, screen_.y}) || (c.clipped && outside(c.bounds, c.clip));
}

// Rebuilds everything, so indices and pointers taken from the previous list must not be used
// afterwards. Commands also point at components and objects of the scene, so the list must not
// outlive them.
void RenderList::Build(Engine& engine, Options options) {
    engine_ = &engine;
    options_ = options;
    nodes_.clear();
    staging_.clear();
    commands_.clear();
    seq_ = 0;
    screen_ = Screen::Of(engine).size();
    camera_ = Camera::Main(engine);
    clearColor_ = camera_ ? camera_->backgroundColor : Color::Black();
    // Without a camera the matrix keeps its former value; EmitSprite, EmitParticles and EmitLine
    // each check camera_ before using it. Overlay canvases do not depend on that check.
    if (camera_) cameraMatrix_ = camera_->WorldToScreenMatrix();
    worldRoot_ = NewNode(0, 0, true, -1);
    overlayRoot_ = NewNode(0, 0, true, -1);
    std::vector<GameObject*> roots = engine.Roots();
    for (GameObject* r : roots)
        if (r && !r->IsDestroyPending()) Visit(*r, Affine2D{}, worldRoot_, UiState{});
    commands_.reserve(staging_.size());
    // This order puts overlay canvases after all world content, whatever their sorting layers.
    Flatten(worldRoot_);
    Flatten(overlayRoot_);
    staging_.clear();
}

void RenderList::Flatten(int index) {
    // Sorts a copy of the child indices, so the node keeps its creation order.
    std::vector<int> children = nodes_[size_t(index)].children;
    if (nodes_[size_t(index)].sorted)
        std::stable_sort(children.begin(), children.end(), [this](int a, int b) {
            const Node& x = nodes_[size_t(a)];
            const Node& y = nodes_[size_t(b)];
            // The layer decides before the order does: layer 0 with order 50 comes before layer 1
            // with order -10. Equal pairs fall back to the order in which the walk made them.
            if (x.layer != y.layer) return x.layer < y.layer;
            if (x.order != y.order) return x.order < y.order;
            return x.seq < y.seq;
        });
    for (int c : children) {
        const Node& n = nodes_[size_t(c)];
        // Each leaf has one parent and is reached once, so its command can be moved out. An inner
        // node is expanded on the spot, which keeps the contents of a group or canvas together
        // with nothing from outside between them.
        if (n.command >= 0)
            commands_.push_back(std::move(staging_[size_t(n.command)]));
        else
            Flatten(c);
    }
}

void RenderList::Visit(GameObject& go, const Affine2D& parentWorld, int worldNode, UiState ui) {
    if (!go.activeInHierarchy() || go.IsDestroyPending()) return;
    Canvas* canvas = EnabledComponent<Canvas>(go);
    // Root here means that the walk has met no enabled canvas above this object.
    bool rootCanvas = canvas && !ui.canvas;
    if (rootCanvas && canvas->DrivesRect()) canvas->DriveRoot();
    RectTransform* rt = go.GetComponent<RectTransform>();
    Rect ownRect{};
    bool hasRect = rt != nullptr;
    // ApplyLayout writes the Transform's position, so it has to run before the matrix below reads
    // localPosition. Parents are visited first, so the rectangle passed in already belongs to this
    // pass.
    if (rt)
        ownRect = !rootCanvas && ui.canvas && ui.hasParentRect ? rt->ApplyLayout(ui.parentRect) : rt->rect();
    const Transform& t = go.transform();
    Affine2D world = parentWorld * Affine2D::TRS(t.localPosition(), t.localRotation(), t.localScale());

    if (canvas) {
        int layer = SortingLayers::IndexOf(canvas->sortingLayerName);
        if (rootCanvas) {
            Affine2D toScreen;
            if (!canvas->WorldToScreen(toScreen)) return;  // a world canvas nobody looks at
            ui = UiState{};
            ui.canvas = canvas;
            ui.worldToScreen = toScreen;
            ui.topList =
                canvas->EffectiveMode() == RenderMode::ScreenSpaceOverlay ? overlayRoot_ : worldRoot_;
            ui.node = NewNode(layer, canvas->sortingOrder, false, ui.topList);
        } else {
            // A nested canvas with its own sorting gets a node beside its root canvas in the same
            // top list, yet keeps the inherited clip, mask and group. Without its own sorting, its
            // elements carry on in the enclosing node.
            if (canvas->overrideSorting) ui.node = NewNode(layer, canvas->sortingOrder, false, ui.topList);
            ui.canvas = canvas;
        }
    }
    if (!ui.canvas)
        if (auto* group = EnabledComponent<SortingGroup>(go))
            worldNode = NewNode(SortingLayers::IndexOf(group->sortingLayerName), group->sortingOrder, true,
                                worldNode);

    // Done before this object's drawables are emitted, so a group affects the object it sits on as
    // well as the descendants.
    if (ui.canvas)
        for (auto* g : go.GetComponents<CanvasGroup>())
            if (g->enabled()) ui.group = g->Apply(ui.group);

    for (size_t i = 0; i < go.components().size(); ++i) {
        Component* c = go.components()[i].get();
        if (c->IsDestroyPending() || !c->enabled()) continue;
        // The world's drawables first; a list of the interface alone leaves them out.
        if (auto* sr = c->As<SpriteRenderer>()) {
            if (options_.world) EmitSprite(*sr, go, world, worldNode);
        } else if (auto* ps = c->As<ParticleBurst>()) {
            if (options_.world) EmitParticles(*ps, go, world, worldNode);
        } else if (auto* lr = c->As<LineRenderer>()) {
            if (options_.world) EmitLine(*lr, go, worldNode);
        } else if (ui.canvas && hasRect) {
            // Reached only under a canvas and with a RectTransform; an Image or Text anywhere else
            // produces no command.
            if (auto* img = c->As<Image>())
                EmitImage(*img, go, world, ownRect, ui);
            else if (auto* txt = c->As<Text>())
                EmitText(*txt, go, world, ownRect, ui);
        }
    }

    // Set up after the object's own drawables, so a mask limits its descendants but not its own
    // picture. The former clip is saved because an inverted mask needs it.
    if (ui.canvas && hasRect && EnabledComponent<Mask>(go)) {
        Affine2D m = ui.worldToScreen * world;
        Vec2 q[4];
        Corners(m, ownRect, q);
        Rect box = Box(q, 4);
        ui.clippedAbove = ui.clipped;
        ui.clipAbove = ui.clip;
        // The clip is an upright screen box, so a rotated mask clips to the box around its
        // corners. Nested masks can only narrow it.
        ui.clip = ui.clipped ? Intersect(ui.clip, box) : box;
        ui.clipped = true;
        ui.mask = &go;
        ui.maskToScreen = m;
        ui.maskRect = ownRect;
    }
    if (ui.canvas) {
        // An object without a RectTransform ends the layout chain: its children are not laid out
        // in this walk and stay where their Transforms put them.
        ui.hasParentRect = hasRect;
        ui.parentRect = ownRect;
    }
    const auto& children = go.transform().children();
    for (size_t i = 0; i < children.size(); ++i) Visit(children[i]->gameObject(), world, worldNode, ui);
}

void RenderList::EmitSprite(SpriteRenderer& sr, GameObject& go, const Affine2D& world, int worldNode) {
    if (!sr.sprite || !camera_) return;
    const Sprite& s = *sr.sprite;
    Vec2 size = sr.DrawSize();
    // The sprite's pivot is a fraction of the size: size 2 by 1 with pivot 0.5 on both axes gives
    // {-1, -0.5, 2, 1}.
    Rect r{-s.pivot.x * size.x, -s.pivot.y * size.y, size.x, size.y};
    Affine2D m = cameraMatrix_ * world;
    // Flipping mirrors the picture about the object's origin.
    if (sr.flipX || sr.flipY) m = m * Affine2D::TRS({}, 0, {sr.flipX ? -1.f : 1.f, sr.flipY ? -1.f : 1.f, 1});
    DrawCommand cmd;
    cmd.source = &sr;
    cmd.object = &go;
    cmd.sprite = sr.sprite;
    cmd.color = sr.color;
    cmd.localToScreen = m;
    cmd.localRect = r;
    Corners(m, r, cmd.quad);
    cmd.bounds = Box(cmd.quad, 4);
    // The length on screen of one local unit along y, so it includes the object's scale and the
    // camera's zoom.
    cmd.pixelScale = m.ApplyVector({0, 1}).Length();
    if (Offscreen(cmd)) return;
    if (options_.geometry) {
        // Slicing needs an explicit positive size on both axes and a sprite with borders;
        // otherwise the whole picture is stretched over one quad.
        bool sliced = sr.size.x > 0 && sr.size.y > 0 && s.Sliced();
        if (sliced) {
            float border[4];
            // Turns border pixels into local units: 20 pixels at 100 pixels per unit make 0.2. The
            // lower limit prevents a division by zero.
            for (int i = 0; i < 4; ++i) border[i] = s.border[i] / std::max(s.pixelsPerUnit, 1e-4f);
            AddSliced(cmd.vertices, m, r, s, border, sr.color, true);
        } else {
            AddQuad(cmd.vertices, m, r, {}, sr.color);
        }
    }
    AddLeaf(worldNode, SortingLayers::IndexOf(sr.sortingLayerName), sr.sortingOrder, std::move(cmd));
}

void RenderList::EmitParticles(ParticleBurst& ps, GameObject& go, const Affine2D& world, int worldNode) {
    if (!camera_ || ps.particles().empty()) return;
    DrawCommand cmd;
    cmd.source = &ps;
    cmd.object = &go;
    cmd.sprite = ps.sprite;
    cmd.color = ps.startColor;
    // World-space particles are already in world coordinates, so applying the object's matrix too
    // would move them twice.
    cmd.localToScreen = ps.worldSpace ? cameraMatrix_ : cameraMatrix_ * world;
    // The mesh is built even when the caller wants no geometry, because the bounds for culling
    // come from its vertices; it is cleared afterwards.
    ps.BuildMesh(cmd.vertices);
    MapVertices(cmd.vertices, cmd.localToScreen);
    cmd.bounds = VertexBox(cmd.vertices);
    if (Offscreen(cmd)) return;
    if (!options_.geometry) cmd.vertices.clear();
    AddLeaf(worldNode, SortingLayers::IndexOf(ps.sortingLayerName), ps.sortingOrder, std::move(cmd));
}

void RenderList::EmitLine(LineRenderer& lr, GameObject& go, int worldNode) {
    if (!camera_ || lr.points.size() < 2) return;
    DrawCommand cmd;
    cmd.source = &lr;
    cmd.object = &go;
    cmd.sprite = lr.sprite;
    cmd.color = lr.startColor;
    // Line points are taken as world coordinates, so the object's own matrix plays no part. Fewer
    // than two points make no segment.
    cmd.localToScreen = cameraMatrix_;
    lr.BuildMesh(cmd.vertices);
    MapVertices(cmd.vertices, cmd.localToScreen);
    cmd.bounds = VertexBox(cmd.vertices);
    if (Offscreen(cmd)) return;
    if (!options_.geometry) cmd.vertices.clear();
    AddLeaf(worldNode, SortingLayers::IndexOf(lr.sortingLayerName), lr.sortingOrder, std::move(cmd));
}

// The common last step for Image and Text. The caller must have set kind, color and vertices
// already: kind selects the clip, and the group's alpha is multiplied into both the color and the
// vertices here, once.
void RenderList::FinishUi(DrawCommand& cmd, GameObject& go, const Affine2D& toScreen, Rect rect,
                          const UiState& ui, bool raycast) {
    cmd.ui = true;
    cmd.object = &go;
    cmd.localToScreen = toScreen;
    cmd.localRect = rect;
    Corners(toScreen, rect, cmd.quad);
    // Text arrives without bounds, so its whole rectangle stands in for them.
    if (cmd.bounds.width == 0 && cmd.bounds.height == 0) cmd.bounds = Box(cmd.quad, 4);
    cmd.pixelScale = toScreen.ApplyVector({0, 1}).Length();
    bool inverted = cmd.kind == DrawKind::InvertedMask;
    // An inverted mask paints around its hole, which the nearest mask's own clip would cut away,
    // so it takes the clip that applied above that mask.
    cmd.clipped = inverted ? ui.clippedAbove : ui.clipped;
    cmd.clip = inverted ? ui.clipAbove : ui.clip;
    cmd.raycastTarget = raycast && ui.group.blocksRaycasts;
    cmd.color.a *= ui.group.alpha;
    for (auto& v : cmd.vertices) v.color.a *= ui.group.alpha;
    if (Offscreen(cmd)) return;
    // The canvas entry is unsorted: its elements keep hierarchy order.
    const Node& canvasNode = nodes_[size_t(ui.node)];
    // Layer and order are passed as plain ints, copied before AddLeaf grows nodes_, which may
    // leave the canvasNode reference dangling.
    AddLeaf(ui.node, canvasNode.layer, canvasNode.order, std::move(cmd));
}

void RenderList::EmitImage(Image& img, GameObject& go, const Affine2D& world, Rect rect, const UiState& ui) {
    Affine2D m = ui.worldToScreen * world;
    DrawCommand cmd;
    cmd.source = &img;
    cmd.sprite = img.sprite;
    Color c = img.DrawColor();
    // A hidden mask graphic becomes transparent but still gets a command, so the element can be
    // found in the list and remain a raycast target.
    if (auto* mask = EnabledComponent<Mask>(go); mask && !mask->showMaskGraphic) c.a = 0;
    cmd.color = c;

    if (auto* inv = EnabledComponent<InvertedMask>(go)) {
        bool hole = false;
        // An explicit cutout wins over the nearest mask above. With neither there is no hole, and
        // the image is drawn as an ordinary one.
        if (RectTransform* cut = inv->cutout.Get()) {
            cmd.holeLocalToScreen = ui.worldToScreen * cut->transform().LocalToWorld();
            cmd.holeLocalRect = cut->rect();
            if (auto* holeImage = cut->GetComponent<Image>(); holeImage && inv->useSpriteShape)
                cmd.holeSprite = holeImage->sprite;
            hole = true;
        } else if (ui.mask) {
            cmd.holeLocalToScreen = ui.maskToScreen;
            cmd.holeLocalRect = ui.maskRect;
            if (auto* holeImage = ui.mask->GetComponent<Image>(); holeImage && inv->useSpriteShape)
                cmd.holeSprite = holeImage->sprite;
            hole = true;
        }
        if (hole) {
            cmd.kind = DrawKind::InvertedMask;
            Corners(cmd.holeLocalToScreen, cmd.holeLocalRect, cmd.holeQuad);
        }
    }

    Rect drawRect = rect;
    UvRect uv;
    const Sprite* s = img.sprite.get();
    bool sliced = img.type == ImageType::Sliced && s && s->Sliced();
    // Sliced images ignore preserveAspect. The zero checks guard the two divisions below.
    if (s && img.preserveAspect && !sliced && s->pixelHeight > 0 && drawRect.height > 0) {
        float spriteRatio = float(s->pixelWidth) / float(s->pixelHeight);
        float rectRatio = drawRect.width / drawRect.height;
        RectTransform* rt = go.GetComponent<RectTransform>();
        Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
        // The picture is fitted inside the rectangle and the spare room is shared out by the
        // pivot. A square sprite in 200 by 100 becomes 100 wide, and with pivot 0.5 it moves 50 to
        // the right.
        if (spriteRatio > rectRatio) {
            float h = drawRect.width / spriteRatio;
            drawRect.y += (drawRect.height - h) * pivot.y;
            drawRect.height = h;
        } else {
            float w = drawRect.height * spriteRatio;
            drawRect.x += (drawRect.width - w) * pivot.x;
            drawRect.width = w;
        }
    }
    if (img.type == ImageType::Filled) {
        // The quad and its texture range are cut by the same share, so the picture is revealed and
        // not squashed. Filling 0.25 from the end horizontally moves x by 0.75 of the width and
        // shows u from 0.75 to 1.
        float a = mathf::Clamp01(img.fillAmount);
        bool fromEnd = img.fillOrigin == FillOrigin::End;
        if (img.fillMethod == FillMethod::Horizontal) {
            if (fromEnd) {
                drawRect.x += drawRect.width * (1 - a);
                uv.u0 = 1 - a;
            } else {
                uv.u1 = a;
            }
            drawRect.width *= a;
        } else {
            if (fromEnd) {
                drawRect.y += drawRect.height * (1 - a);
                // v grows downwards, so the top quarter of the picture is v from 0 to 0.25, while
                // a fill from the bottom shows 0.75 to 1.
                uv.vBottom = a;
            } else {
                uv.vTop = 1 - a;
            }
            drawRect.height *= a;
        }
    }
    if (options_.geometry) {
        if (sliced) {
            float k = img.PixelsPerCanvasUnit();
            float border[4];
            for (int i = 0; i < 4; ++i) border[i] = s->border[i] / k;
            AddSliced(cmd.vertices, m, drawRect, *s, border, c, img.fillCenter);
        } else {
            AddQuad(cmd.vertices, m, drawRect, uv, c);
        }
    }
    Vec2 q[4];
    Corners(m, drawRect, q);
    cmd.bounds = Box(q, 4);
    // Bounds follow the reduced drawRect, but the full rect is passed on, so localRect and quad
    // still cover the whole element when the picture is partly filled or fitted.
    FinishUi(cmd, go, m, rect, ui, img.raycastTarget);
}

void RenderList::EmitText(Text& txt, GameObject& go, const Affine2D& world, Rect rect, const UiState& ui) {
    Affine2D m = ui.worldToScreen * world;
    DrawCommand cmd;
    cmd.kind = DrawKind::Text;
    cmd.source = &txt;
    cmd.color = txt.DrawColor();
    // No vertices are made for text; the command carries the component, the matrix and the
    // rectangle instead.
    FinishUi(cmd, go, m, rect, ui, txt.raycastTarget);
}

// Returns the object's first command in drawing order, or -1 when it has none, which includes an
// object that was culled.
int RenderList::IndexOf(const GameObject& go) const {
    for (size_t i = 0; i < commands_.size(); ++i)
        if (commands_[i].object == &go) return int(i);
    return -1;
}

int RenderList::IndexOf(const Component& c) const {
    for (size_t i = 0; i < commands_.size(); ++i)
        if (commands_[i].source == &c) return int(i);
    return -1;
}

// The pointer leads into commands_ and holds only until the next Build.
const DrawCommand* RenderList::Find(const GameObject& go) const {
    int i = IndexOf(go);
    return i < 0 ? nullptr : &commands_[size_t(i)];
}

const DrawCommand* RenderList::Find(const Component& c) const {
    int i = IndexOf(c);
    return i < 0 ? nullptr : &commands_[size_t(i)];
}

}  // namespace tapfall::engine
