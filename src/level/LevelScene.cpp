#include "level/LevelScene.h"

#include <memory>

#include "board/CameraHandler.h"
#include "board/Field.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Slider.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "level/GUIStar.h"
#include "level/LevelCounter.h"
#include "level/LevelManager.h"
#include "level/PlayCounter.h"
#include "level/Progressbar.h"
#include "level/TargetContainer.h"

namespace tapfall {

using engine::Color;
using engine::Engine;
using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;

namespace {

constexpr const char* kFont = "Quicksand-Bold";
constexpr Color kInk{0.24f, 0.16f, 0.35f, 1};    // dark text on the light panels
constexpr Color kShadow{0.10f, 0.06f, 0.18f, 0.55f};

struct Layout {
    Engine& e;

    // An interface element: anchors (a box in the parent), pivot, position from the anchors, size.
    GameObject& Element(const char* name, GameObject& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos,
                        Vec2 size) {
        GameObject& go = e.CreateGameObject(name, &parent);
        RectTransform& rt = RectTransform::Ensure(go);
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        rt.pivot = pivot;
        rt.anchoredPosition = pos;
        rt.sizeDelta = size;
        return go;
    }
    // Centred in its parent at pos.
    GameObject& Centered(const char* name, GameObject& parent, Vec2 pos, Vec2 size) {
        return Element(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    }
    // Fills its parent, inset by left, bottom, right, top.
    GameObject& Fill(const char* name, GameObject& parent, float left = 0, float bottom = 0, float right = 0,
                     float top = 0) {
        GameObject& go = Element(name, parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
        auto& rt = *go.GetComponent<RectTransform>();
        rt.SetOffsetMin({left, bottom});
        rt.SetOffsetMax({-right, -top});
        return go;
    }
    engine::Image& Picture(GameObject& go, const std::string& sprite, bool sliced = false) {
        auto& img = go.AddComponent<engine::Image>();
        img.sprite = e.System<engine::SpriteLibrary>().Get(sprite);
        img.type = sliced ? engine::ImageType::Sliced : engine::ImageType::Simple;
        img.preserveAspect = !sliced;
        // Decoration never hides the board from a tap.
        img.raycastTarget = false;
        return img;
    }
    engine::Text& Label(GameObject& go, const std::string& text, int size, Color color,
                        engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter, bool shadow = false) {
        auto& t = go.AddComponent<engine::Text>();
        t.text = text;
        t.font = kFont;
        t.fontSize = size;
        t.maxSize = size;
        t.bestFit = true;
        t.minSize = size / 2;
        t.color = color;
        t.alignment = alignment;
        t.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
        t.raycastTarget = false;
        if (shadow) t.shadowColor = kShadow;
        return t;
    }
    engine::Canvas& ScreenCanvas(GameObject& go, engine::Camera& camera, const char* layer, int order) {
        auto& c = go.AddComponent<engine::Canvas>();
        c.renderMode = engine::RenderMode::ScreenSpaceCamera;
        c.worldCamera = &camera;
        c.sortingLayerName = layer;
        c.sortingOrder = order;
        c.scaleMode = engine::CanvasScaleMode::ScaleWithScreenSize;
        c.referenceResolution = {1080, 1920};
        c.matchWidthOrHeight = 0.5f;
        return c;
    }
};

}  // namespace

void BuildLevelScene(Engine& engine, const std::string& poolKind) {
    Layout ui{engine};

    // The camera starts far off and flies over the board once it has been fitted (CameraHandler).
    GameObject& camObject = engine.CreateGameObject("Main Camera");
    camObject.SetTag("MainCamera");
    camObject.transform().SetPosition({0, 0, -10});
    auto& camera = camObject.AddComponent<engine::Camera>();
    camera.orthographicSize = 6;
    camera.backgroundColor = Color{0.33f, 0.55f, 0.80f, 1};
    auto& cameraHandler = camObject.AddComponent<CameraHandler>();

    GameObject& poolObject = engine.CreateGameObject("Pool");
    if (const engine::ComponentKind* kind = engine.registry().Find(poolKind))
        poolObject.AddComponent(kind->create(), poolKind);
    else
        engine.log().Error("level scene: no object pool kind '" + poolKind + "' is registered; the board stays empty");

    GameObject& pivot = engine.CreateGameObject("FieldPivot");
    GameObject& fieldObject = engine.CreateGameObject("Field");
    auto& field = fieldObject.AddComponent<Field>();
    field.fieldPivot = &pivot;
    cameraHandler.field = &field;

    // Before the interface: the target panel and the level label look the level manager up.
    GameObject& managerObject = engine.CreateGameObject("LevelManager");
    auto& manager = managerObject.AddComponent<LevelManager>();
    manager.field = &field;

    GameObject& backObject = engine.CreateGameObject("Background");
    ui.ScreenCanvas(backObject, camera, "Background", 0);
    ui.Picture(ui.Fill("Back", backObject), "UI/game_back").preserveAspect = false;

    GameObject& canvasObject = engine.CreateGameObject("Canvas");
    ui.ScreenCanvas(canvasObject, camera, "UI", 0);

    // The header under the panels is opaque and drawn above the board's layers, so blocks dropping in
    // from above the board pass under it instead of over the score bar.
    ui.Picture(ui.Element("TopBar", canvasObject, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 545}), "UI/top_bar", true);

    // Moves, top left.
    GameObject& movesPanel = ui.Element("MovesPanel", canvasObject, {0, 1}, {0, 1}, {0, 1}, {30, -40}, {300, 280});
    ui.Picture(movesPanel, "UI/moves_panel", true);
    ui.Label(ui.Element("Title", movesPanel, {0, 1}, {1, 1}, {0.5f, 1}, {0, -30}, {-40, 60}), "Moves", 46, kInk);
    GameObject& movesValue = ui.Element("Value", movesPanel, {0, 0}, {1, 0}, {0.5f, 0}, {0, 40}, {-40, 140});
    auto& movesText = ui.Label(movesValue, "0", 120, kInk);
    auto& moves = movesValue.AddComponent<PlayCounter>();
    moves.guiObject = &movesText;

    // Targets, top right.
    GameObject& targetPanel = ui.Element("TargetPanel", canvasObject, {1, 1}, {1, 1}, {1, 1}, {-30, -40}, {700, 280});
    ui.Picture(targetPanel, "UI/target_panel", true);
    GameObject& targets = ui.Centered("Targets", targetPanel, {0, -6}, {660, 220});
    targets.AddComponent<TargetContainer>();

    // Level label and score bar, below them.
    GameObject& badge = ui.Element("LevelBadge", canvasObject, {0, 1}, {0, 1}, {0, 1}, {30, -340}, {220, 220});
    ui.Picture(badge, "UI/level_badge");
    GameObject& levelLabel = ui.Fill("Label", badge, 14, 14, 14, 14);
    ui.Label(levelLabel, "Level", 44, Color::White(), engine::TextAnchor::MiddleCenter, true);
    levelLabel.AddComponent<LevelCounter>();

    GameObject& bar = ui.Element("ScoreBar", canvasObject, {0, 1}, {0, 1}, {0.5f, 0.5f}, {660, -450}, {700, 80});
    ui.Picture(bar, "UI/progress_back", true);
    GameObject& fillArea = ui.Fill("FillArea", bar, 8, 8, 8, 8);
    GameObject& fill = ui.Fill("Fill", fillArea);
    ui.Picture(fill, "UI/progress_fill", true);
    auto& slider = bar.AddComponent<engine::Slider>();
    slider.interactable = false;
    slider.transition = engine::SelectionTransition::None;
    slider.fillRect = fill.GetComponent<RectTransform>();
    slider.maxValue = 1;
    GameObject& scoreValue = ui.Element("Score", bar, {0, 1}, {1, 1}, {0.5f, 0}, {0, 6}, {0, 70});
    auto& scoreText = ui.Label(scoreValue, "0", 56, Color::White(), engine::TextAnchor::MiddleCenter, true);
    auto& score = scoreValue.AddComponent<PlayCounter>();
    score.guiObject = &scoreText;

    auto& progress = bar.AddComponent<Progressbar>();
    progress.slider = &slider;
    const char* starNames[3] = {"Star1", "Star2", "Star3"};
    for (int i = 0; i < 3; ++i) {
        // Star 3 sits at the end of the bar; the first two move to their thresholds when the level loads.
        GameObject& mark = ui.Centered(starNames[i], bar, {i == 2 ? 350.f : 0.f, 0}, {110, 110});
        ui.Picture(mark, "UI/star_empty");
        GameObject& full = ui.Fill("Full", mark);
        ui.Picture(full, "UI/star_full");
        auto& star = mark.AddComponent<GUIStar>();
        star.star = &full;
        progress.stars.emplace_back(&star);
    }

    // The board's part of the screen: the camera fits the board into it.
    // The camera fits the cells into it; the frame around them takes the margin.
    GameObject& boardArea = ui.Fill("BoardArea", canvasObject, 70, 170, 70, 560);
    cameraHandler.rect = boardArea.GetComponent<RectTransform>();

    // The skip control of the end-of-level animation.
    GameObject& skip = ui.Element("SkipWin", canvasObject, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {640, 120});
    auto& skipImage = ui.Picture(skip, "UI/button_green", true);
    skipImage.raycastTarget = true;
    ui.Label(ui.Fill("Label", skip, 20, 10, 20, 16), "Tap to skip", 52, Color::White(),
             engine::TextAnchor::MiddleCenter, true);
    auto& skipButton = skip.AddComponent<engine::Button>();
    skipButton.targetGraphic = &skipImage;
    engine::Ref<LevelManager> managerRef(&manager);
    skipButton.onClick.Subscribe([managerRef] {
        if (managerRef) managerRef->SkipWin();
    });
    skip.SetActive(false);

    // The message shown while a board without moves is regenerated.
    GameObject& regen = ui.Centered("RegenText", canvasObject, {0, 0}, {820, 240});
    ui.Picture(regen, "UI/panel_dark", true);
    ui.Label(ui.Fill("Label", regen, 30, 20, 30, 20), "No more moves!\nShuffling...", 60, Color::White(),
             engine::TextAnchor::MiddleCenter, true)
        .horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    regen.SetActive(false);

    manager.moves = &moves;
    manager.score = &score;
    manager.skipWIn = &skip;
    manager.regenText = &regen;
}

}  // namespace tapfall
