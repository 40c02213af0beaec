/*
 * Checks what a render list holds and in which order, by building scenes with a camera and
 * comparing the resulting draw commands. World entries sort by layer, then order, then hierarchy;
 * overlay canvases follow them, sorted by their own order. Other tests look at one command's
 * geometry, colour, clipping or hit area in screen pixels. Commands describe the scene as it was
 * at the last build, so a test that changes the scene must build again before it looks.
 */
#include <gtest/gtest.h>

#include "PresentationHelpers.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/Image.h"
#include "engine/InvertedMask.h"
#include "engine/LineRenderer.h"
#include "engine/Mask.h"
#include "engine/ParticleBurst.h"
#include "engine/RenderList.h"
#include "engine/Screen.h"
#include "engine/SortingLayers.h"
#include "engine/Text.h"
#include "support/EngineFixture.h"

using namespace tapfall::engine;
using namespace tapfall::testing;

namespace {
// The constructor adds the camera before a test body runs, since sprites reach the screen through
// it. With the default 1080 x 1920 screen and size 5, the view is 5.625 units wide and 10 high.
class RenderLists : public EngineTest {
  protected:
    RenderLists() { MakeCamera(engine()); }
    // Rebuilds on each call, so a test can change the scene and ask again. Objects that produce no
    // command, such as a bare canvas, leave no name in the result.
    std::vector<std::string> Order() {
        list.Build(engine());
        std::vector<std::string> out;
        for (auto& c : list.commands()) out.push_back(c.object->name);
        return out;
    }
    RenderList list;
};
}  // namespace

// IndexOf falls back to the default layer for an unknown name, while Find reports -1, so a caller
// that must tell the two apart needs Find. The list runs from back to front, and moving a name
// changes what covers what.
TEST(SortingLayers, FixedOrderWithDefaultForUnknownNames) {
    const auto& names = SortingLayers::Names();
    std::vector<std::string> expected{"Background", "Default", "Board",  "Items",
                                      "Effects",    "UI",      "Popups", "Overlay"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(SortingLayers::IndexOf("Default"), SortingLayers::DefaultIndex());
    EXPECT_EQ(SortingLayers::IndexOf("NoSuchLayer"), SortingLayers::DefaultIndex());
    EXPECT_EQ(SortingLayers::Find("NoSuchLayer"), -1);
    EXPECT_LT(SortingLayers::IndexOf("Board"), SortingLayers::IndexOf("Items"));
}

// The layer outranks the order: "background" comes first in spite of its 999, and "board" at 100
// stays below "itemsLow" at -3. Three entries tie at Items 5 and fall back to hierarchy order,
// which puts a parent before its child.
TEST_F(RenderLists, SortsByLayerThenOrderThenHierarchy) {
    MakeRenderer(engine(), "itemsHigh", "Items", 5);
    MakeRenderer(engine(), "board", "Board", 100);
    MakeRenderer(engine(), "itemsLow", "Items", -3);
    MakeRenderer(engine(), "unknownLayer", "Nope", 0);  // sorts as Default
    auto& parent = MakeRenderer(engine(), "tieParent", "Items", 5).gameObject();
    MakeRenderer(engine(), "tieChild", "Items", 5, &parent);
    MakeRenderer(engine(), "background", "Background", 999);
    EXPECT_EQ(Order(), (std::vector<std::string>{"background", "unknownLayer", "board", "itemsLow",
                                                 "itemsHigh", "tieParent", "tieChild"}));
    // Hierarchy order follows sibling order.
    auto& a = MakeRenderer(engine(), "a", "Overlay", 0, &parent);
    auto& b = MakeRenderer(engine(), "b", "Overlay", 0, &parent);
    // Both share a layer and an order, so moving b to the front of its siblings is enough to draw
    // it before a.
    b.transform().SetSiblingIndex(0);
    auto order = Order();
    EXPECT_LT(std::find(order.begin(), order.end(), "b"), std::find(order.begin(), order.end(), "a"));
    (void)a;
}

// The whole subtree takes the group's place at Items 1, between the outside sprites at 0 and 2.
// The members' own layers and orders then decide the order within it, so even "Overlay" content
// does not rise above "outsideAfter".
TEST_F(RenderLists, SortingGroupSortsItsSubtreeAsOneEntry) {
    auto& group = engine().CreateGameObject("group");
    auto& sg = group.AddComponent<SortingGroup>();
    sg.sortingLayerName = "Items";
    sg.sortingOrder = 1;
    MakeRenderer(engine(), "inner100", "Overlay", 100, &group);  // layers inside a group only sort inside it
    MakeRenderer(engine(), "inner50", "Overlay", 50, &group);
    MakeRenderer(engine(), "innerBoard", "Board", 0, &group);
    MakeRenderer(engine(), "outsideBefore", "Items", 0);
    MakeRenderer(engine(), "outsideAfter", "Items", 2);
    EXPECT_EQ(Order(), (std::vector<std::string>{"outsideBefore", "innerBoard", "inner50", "inner100",
                                                 "outsideAfter"}));
}

// The block's own layer, "Default", lies below "Board", so without the group around it the block
// would vanish behind its square.
TEST_F(RenderLists, BlockIsDrawnAboveItsSquare) {
    // The board's way: squares on "Board", each item its own sorting group on "Items" at 20 - row.
    auto& board = engine().CreateGameObject("board");
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            MakeRenderer(engine(), "square", "Board", 0, &board, {float(x), float(-y), 0});
            auto& item = engine().CreateGameObject("item", &board);
            item.transform().SetLocalPosition({float(x), float(-y), 0});
            auto& g = item.AddComponent<SortingGroup>();
            g.sortingLayerName = "Items";
            // Row 0 gets 20 and row 3 gets 17, so upper rows cover lower ones.
            g.sortingOrder = 20 - y;
            MakeRenderer(engine(), "block", "Default", 0, &item);
        }
    list.Build(engine());
    // Each cell adds a square and then an item, so cell (2, 3) is number 3 * 4 + 2 = 14, with its
    // square at child 28 and its item at 29. Another child per cell would shift these indexes.
    auto& squares = board.transform().children();
    // Square (2, 3) and the block on it.
    GameObject& square = squares[size_t((3 * 4 + 2) * 2)]->gameObject();
    GameObject& block =
        squares[size_t((3 * 4 + 2) * 2 + 1)]->gameObject().transform().GetChild(0)->gameObject();
    // IndexOf gives -1 for an object that is not drawn; without this check the comparison below
    // could pass with the square absent.
    ASSERT_NE(list.IndexOf(square), -1);
    EXPECT_GT(list.IndexOf(block), list.IndexOf(square));
    // Row 0 draws over row 3.
    GameObject& top = squares[1]->gameObject().transform().GetChild(0)->gameObject();
    EXPECT_GT(list.IndexOf(top), list.IndexOf(block));
}

// Each sprite but the last fails for a different reason: its own inactive state, an inactive
// parent, a disabled component, no sprite, or a place outside the view. At x = 100 the sprite is
// far beyond the half width of about 2.8 units.
TEST_F(RenderLists, InactiveDisabledAndSpritelessRenderersAreNotDrawn) {
    auto& off = MakeRenderer(engine(), "inactive", "Default", 0);
    off.gameObject().SetActive(false);
    auto& parent = engine().CreateGameObject("inactiveParent");
    MakeRenderer(engine(), "childOfInactive", "Default", 0, &parent);
    parent.SetActive(false);
    MakeRenderer(engine(), "disabled", "Default", 0).SetEnabled(false);
    MakeRenderer(engine(), "noSprite", "Default", 0).sprite = nullptr;
    MakeRenderer(engine(), "offscreen", "Default", 0, nullptr, {100, 0, 0});
    MakeRenderer(engine(), "shown", "Default", 0);
    EXPECT_EQ(Order(), (std::vector<std::string>{"shown"}));
}

TEST_F(RenderLists, SpriteQuadGoesThroughTheCamera) {
    // 1080 x 1920 screen, orthographic size 5: 192 pixels per unit, world origin at the screen centre.
    auto& sr = MakeRenderer(engine(), "s", "Default", 0, nullptr, {1, 2, 0});
    sr.color = {1, 0, 0, 0.5f};
    list.Build(engine());
    const DrawCommand* c = list.Find(sr);
    ASSERT_NE(c, nullptr);
    // The sprite is 1 unit wide and centred on x = 1, so its left edge is at 0.5 units, or 540 +
    // 96 = 636 pixels.
    EXPECT_NEAR(c->bounds.x, 540 + 0.5f * 192, 1e-3);
    EXPECT_NEAR(c->bounds.y, 960 + 1.5f * 192, 1e-3);
    EXPECT_NEAR(c->bounds.width, 192, 1e-3);
    // One quad is two triangles of three vertices each, with nothing shared between them.
    ASSERT_EQ(c->vertices.size(), 6u);
    EXPECT_EQ(c->vertices[0].color, sr.color);
    // The bottom-left corner samples the bottom-left of the picture (v grows downwards).
    EXPECT_EQ(c->vertices[0].uv, (Vec2{0, 1}));
    sr.flipX = true;
    list.Build(engine());
    EXPECT_EQ(list.Find(sr)->vertices[0].uv, (Vec2{0, 1}));
    // Flipping moves the vertex and leaves its texture coordinate alone: the corner with uv (0, 1)
    // is now on the right, at 1.5 units.
    EXPECT_NEAR(list.Find(sr)->vertices[0].position.x, 540 + 1.5f * 192, 1e-3) << "mirrored about the origin";
}

// A border on each side cuts the sprite into three columns and three rows, so there are nine quads
// of six vertices. Corners keep their size and the middle takes up the rest: 4 units give 768
// pixels in total, with a left column of 48.
TEST_F(RenderLists, SlicedSpriteKeepsItsBorders) {
    auto& sr = MakeRenderer(engine(), "panel", "Default", 0);
    auto s = std::make_shared<Sprite>(*MakeSprite(100, 100));
    s->border[0] = s->border[1] = s->border[2] = s->border[3] = 25;
    sr.sprite = s;
    sr.size = {4, 2};
    list.Build(engine());
    const DrawCommand* c = list.Find(sr);
    ASSERT_EQ(c->vertices.size(), 9u * 6u);
    // The left column is 0.25 units (25 px at 100 px per unit) wide whatever the size.
    float left = c->vertices[0].position.x, inner = c->vertices[2].position.x;
    EXPECT_NEAR(inner - left, 0.25f * 192, 1e-3);
    EXPECT_NEAR(c->bounds.width, 4 * 192, 1e-2);
}

// The canvas with order 5 is created first yet drawn last, so the canvas order outranks creation.
// Within a canvas the walk goes depth first: a panel, its child, then its sibling. Even a sprite
// at Overlay 1000 stays below an overlay canvas.
TEST_F(RenderLists, InterfaceDrawsAfterTheWorldInCanvasOrder) {
    auto& top = MakeCanvas(engine(), "topCanvas", 5);
    auto& bottom = MakeCanvas(engine(), "bottomCanvas", 1);
    MakeElement(engine(), "topImage", top.gameObject(), {0, 0}, {1, 1}, {});
    auto& panel = MakeElement(engine(), "panel", bottom.gameObject(), {0, 0}, {1, 1}, {});
    MakeElement(engine(), "panelChild", panel.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10});
    MakeElement(engine(), "panelSibling", bottom.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10});
    MakeRenderer(engine(), "overlaySprite", "Overlay", 1000);
    EXPECT_EQ(Order(),
              (std::vector<std::string>{"overlaySprite", "panel", "panelChild", "panelSibling", "topImage"}));
    EXPECT_TRUE(list[1].ui);
    EXPECT_FALSE(list[0].ui);
}

TEST_F(RenderLists, NestedCanvasWithOverrideSortingIsItsOwnEntry) {
    auto& low = MakeCanvas(engine(), "low", 0);
    auto& high = MakeCanvas(engine(), "high", 1);
    MakeElement(engine(), "highImage", high.gameObject(), {0, 0}, {1, 1}, {});
    auto& lifted = MakeElement(engine(), "lifted", low.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10});
    MakeElement(engine(), "lowImage", low.gameObject(), {0, 0}, {1, 1}, {});
    // A second canvas inside "low" changes nothing until it overrides sorting. Then "lifted"
    // leaves its root's sequence and competes at order 2, above "high" at 1.
    auto& nested = lifted.gameObject().AddComponent<Canvas>();
    EXPECT_EQ(Order(), (std::vector<std::string>{"lifted", "lowImage", "highImage"}))
        << "no override: part of its root";
    nested.overrideSorting = true;
    nested.sortingOrder = 2;
    EXPECT_EQ(Order(), (std::vector<std::string>{"lowImage", "highImage", "lifted"}));
}

// In camera mode the canvas is one more entry in the world's sorting, here at UI 0. That puts it
// above "Items", below a sprite at UI 10 and below "Popups".
TEST_F(RenderLists, CameraCanvasSortsAmongSpritesByItsLayer) {
    auto& canvas = MakeCanvas(engine(), "popupCanvas");
    canvas.renderMode = RenderMode::ScreenSpaceCamera;
    canvas.sortingLayerName = "UI";
    MakeElement(engine(), "dimming", canvas.gameObject(), {0, 0}, {1, 1}, {});
    MakeRenderer(engine(), "item", "Items", 0);
    MakeRenderer(engine(), "highlighted", "Popups", 0);
    MakeRenderer(engine(), "flyingTarget", "UI", 10);
    EXPECT_EQ(Order(), (std::vector<std::string>{"item", "dimming", "flyingTarget", "highlighted"}));
    // Its elements lie in the camera's world: the full-screen dimming spans the camera's view.
    const DrawCommand* dim = list.Find(*engine().Find("dimming"));
    EXPECT_NEAR(dim->bounds.width, 1080, 0.5);
    EXPECT_NEAR(dim->bounds.height, 1920, 0.5);
    // World corners are in units here, not in pixels as for an overlay canvas; corner 2 is the top
    // right.
    Vec3 corners[4];
    engine().Find("dimming")->GetComponent<RectTransform>()->GetWorldCorners(corners);
    EXPECT_NEAR(corners[2].y, 5, 1e-3) << "the top edge is the camera's top: orthographic size 5";
}

// The alphas multiply down the tree: 0.8 * 0.5 * 0.5 = 0.2. A fill of 0.25 cuts both the quad and
// its texture coordinate to a quarter, so the picture is cropped, not squeezed, while the local
// rectangle keeps the full 400.
TEST_F(RenderLists, CanvasGroupAlphaMultipliesDownAndImagesFill) {
    auto& canvas = MakeCanvas(engine());
    auto& outer = MakeElement(engine(), "outer", canvas.gameObject(), {0, 0}, {1, 1}, {});
    outer.gameObject().AddComponent<CanvasGroup>().alpha = 0.5f;
    auto& bar = MakeElement(engine(), "bar", outer.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 40});
    bar.gameObject().AddComponent<CanvasGroup>().alpha = 0.5f;
    auto* img = bar.GetComponent<Image>();
    img->color = {1, 1, 1, 0.8f};
    img->type = ImageType::Filled;
    img->fillAmount = 0.25f;
    list.Build(engine());
    const DrawCommand* c = list.Find(*img);
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(c->color.a, 0.2f, 1e-5);
    EXPECT_NEAR(c->vertices[0].color.a, 0.2f, 1e-5);
    EXPECT_NEAR(c->bounds.width, 100, 1e-3) << "a quarter of the bar, from the left";
    EXPECT_NEAR(c->bounds.x, 540 - 200, 1e-3);
    EXPECT_NEAR(c->vertices[2].uv.x, 0.25f, 1e-5);
    EXPECT_NEAR(c->localRect.width, 400, 1e-3) << "the whole bar still takes the pointer";
}

// Both children sit under the same mask, but an ordinary one is clipped to it while the inverted
// one covers everything except it. The mask is 200 x 100 around (540, 960), which gives the
// rectangle from (440, 910) to (640, 1010) for the clip and the hole alike.
TEST_F(RenderLists, MaskClipsChildrenAndInvertedMaskCutsAHole) {
    auto& canvas = MakeCanvas(engine());
    auto& mask = MakeElement(engine(), "mask", canvas.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100});
    // Hiding the graphic sets its alpha to 0 but keeps the command, so the mask can still be found
    // in the list.
    mask.gameObject().AddComponent<Mask>().showMaskGraphic = false;
    MakeElement(engine(), "clipped", mask.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {1000, 1000});
    auto& dim = MakeElement(engine(), "dim", mask.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {1080, 1920});
    dim.gameObject().AddComponent<InvertedMask>();
    list.Build(engine());
    const DrawCommand* m = list.Find(*engine().Find("mask"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->color.a, 0) << "the mask graphic is hidden but still there";
    const DrawCommand* c = list.Find(*engine().Find("clipped"));
    ASSERT_TRUE(c->clipped);
    EXPECT_EQ(c->clip, (Rect{440, 910, 200, 100}));
    const DrawCommand* d = list.Find(*engine().Find("dim"));
    EXPECT_EQ(d->kind, DrawKind::InvertedMask);
    EXPECT_FALSE(d->clipped) << "the dimming lies outside the mask";
    EXPECT_EQ(d->holeQuad[0], (Vec2{440, 910}));
    EXPECT_EQ(d->holeQuad[2], (Vec2{640, 1010}));
    EXPECT_TRUE(d->Hits({100, 100}));
    EXPECT_FALSE(d->Hits({540, 960})) << "taps pass through the hole";
}

TEST_F(RenderLists, TextCarriesItsPixelScale) {
    Screen::Of(engine()).SetSize(540, 960);  // half the reference: canvas units are half pixels
    auto& canvas = MakeCanvas(engine());
    auto& label =
        MakeElement(engine(), "label", canvas.gameObject(), {0, 1}, {1, 1}, {0, 100}, {0, -50}, false);
    auto& text = label.gameObject().AddComponent<Text>();
    text.text = "方块消除";
    list.Build(engine());
    const DrawCommand* c = list.Find(text);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->kind, DrawKind::Text);
    EXPECT_NEAR(c->pixelScale, 0.5f, 1e-5);
    // Quad corners run bottom left, top left, top right, bottom right. The label covers the top
    // 100 canvas units, which at scale 0.5 are 50 pixels: 960 down to 910.
    EXPECT_EQ(c->quad[1], (Vec2{0, 960}));
    EXPECT_EQ(c->quad[3], (Vec2{540, 910}));
}

// Bursts and lines sort by layer just as sprites do, so the line created after the burst is still
// drawn first.
TEST_F(RenderLists, ParticlesAndLinesAreDrawnInTheirLayers) {
    auto& fx = engine().CreateGameObject("burst");
    auto& ps = fx.AddComponent<ParticleBurst>();
    // Automatic play is off so that the burst starts from the explicit call, after its count is
    // set.
    ps.playOnEnable = false;
    ps.count = 5;
    ps.sortingLayerName = "Effects";
    ps.Play();
    auto& lineGo = engine().CreateGameObject("line");
    auto& line = lineGo.AddComponent<LineRenderer>();
    line.points = {{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    line.sortingLayerName = "Background";
    MakeRenderer(engine(), "item", "Items", 0);
    EXPECT_EQ(Order(), (std::vector<std::string>{"line", "item", "burst"}));
    EXPECT_EQ(list.Find(ps)->vertices.size(), 5u * 6u);
    // Three points make two segments, each drawn as one quad.
    EXPECT_EQ(list.Find(line)->vertices.size(), 2u * 6u);
}
