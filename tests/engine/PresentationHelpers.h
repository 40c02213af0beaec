#pragma once
// Small builders for tests of the drawing and interface model: sprites without files, a camera, a
// canvas and interface elements.
#include <memory>
#include <string>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/SpriteRenderer.h"

namespace tapfall::testing {

// A sprite of the given pixel size at 100 pixels per unit (no file behind it).
inline engine::SpriteRef MakeSprite(int w = 100, int h = 100, const std::string& name = "test") {
    auto s = std::make_shared<engine::Sprite>();
    s->name = name;
    s->pixelWidth = w;
    s->pixelHeight = h;
    s->pixelsPerUnit = 100;
    return s;
}

inline engine::Camera& MakeCamera(engine::Engine& e, float orthographicSize = 5,
                                  engine::Vec3 pos = {0, 0, -10}) {
    auto& go = e.CreateGameObject("Main Camera");
    go.SetTag("MainCamera");
    go.transform().SetPosition(pos);
    auto& cam = go.AddComponent<engine::Camera>();
    cam.orthographicSize = orthographicSize;
    return cam;
}

inline engine::SpriteRenderer& MakeRenderer(engine::Engine& e, const std::string& name,
                                            const std::string& layer, int order,
                                            engine::GameObject* parent = nullptr,
                                            engine::Vec3 pos = {0, 0, 0}) {
    auto& go = e.CreateGameObject(name, parent);
    go.transform().SetLocalPosition(pos);
    auto& sr = go.AddComponent<engine::SpriteRenderer>();
    sr.sprite = MakeSprite();
    sr.sortingLayerName = layer;
    sr.sortingOrder = order;
    return sr;
}

inline engine::Canvas& MakeCanvas(engine::Engine& e, const std::string& name = "Canvas", int order = 0) {
    auto& go = e.CreateGameObject(name);
    engine::RectTransform::Ensure(go);
    auto& c = go.AddComponent<engine::Canvas>();
    c.sortingOrder = order;
    return c;
}

// An interface element: anchors, size and position in canvas units, with an Image when wanted.
inline engine::RectTransform& MakeElement(engine::Engine& e, const std::string& name,
                                          engine::GameObject& parent, engine::Vec2 anchorMin,
                                          engine::Vec2 anchorMax, engine::Vec2 size, engine::Vec2 pos = {},
                                          bool image = true) {
    auto& go = e.CreateGameObject(name, &parent);
    auto& rt = go.AddComponent<engine::RectTransform>();
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.sizeDelta = size;
    rt.anchoredPosition = pos;
    rt.ApplyLayout();
    if (image) go.AddComponent<engine::Image>();
    return rt;
}

}  // namespace tapfall::testing
