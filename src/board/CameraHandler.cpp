/*
 * Fits the camera to the board over a run of fixed steps and then starts the level. Awake starts
 * FindSize, which waits for the board's world rectangle, changes the orthographic size until the
 * screen area matches it and flies the camera over. The end of that flight calls BeginGame, which
 * records the resting position. Shake returns the camera to that recorded position, so it belongs
 * after the flight.
 */
#include "board/CameraHandler.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "board/Field.h"
#include "board/ILevelContext.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"

namespace tapfall {

using engine::Rect;
using engine::Vec2;
using engine::Vec3;

namespace {
constexpr float kTolerance = 0.1f;
constexpr float kZoomRate = 10.f;  // orthographic size per second of fixed steps
constexpr float kMinSize = 0.1f;
constexpr int kMaxSteps = 20000;
}  // namespace

engine::Camera* CameraHandler::OwnCamera() const {
    if (auto* c = GetComponent<engine::Camera>()) return c;
    return engine::Camera::Main(GetEngine());
}

void CameraHandler::Awake() {
    Vec3 p = transform().position();
    // Only x and z are replaced. The flight at the end of FindSize brings the camera in from x =
    // -1000.
    transform().SetPosition(Vec3{-1000, p.y, -10});
    StartSequence(FindSize());
}

Rect CameraHandler::GetWorldRect(const engine::RectTransform& rt, Vec2 scale) {
    Vec3 corners[4];
    rt.GetWorldCorners(corners);
    Vec2 s = rt.Size();
    return {corners[0].x, corners[0].y, s.x * scale.x, s.y * scale.y};
}

Rect CameraHandler::ScreenRect() const {
    engine::Camera* cam = OwnCamera();
    if (!rect) return cam ? cam->WorldViewRect() : Rect{};
    // Lay the area out for the camera as it is now, from its canvas down.
    std::vector<engine::RectTransform*> chain;
    // Collected from the area up to its topmost parent and then laid out in reverse, because each
    // rectangle is placed relative to its parent.
    for (engine::RectTransform* r = rect.Get(); r; r = r->ParentRect()) chain.push_back(r);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->ApplyLayout();
    engine::Canvas* canvas = rect->GetCanvas();
    if (canvas && canvas->EffectiveMode() == engine::RenderMode::WorldSpace) {
        Vec3 s = rect->transform().lossyScale();
        return GetWorldRect(*rect, {s.x, s.y});
    }
    // A screen-space area is measured in pixels and taken into the world through the camera.
    Vec2 px[4];
    // Corners 0 and 2 are diagonal, so two points are enough; min and abs give a positive size
    // whichever way round they come out.
    if (!cam || !rect->GetScreenCorners(px)) return {};
    Vec3 a = cam->ScreenToWorldPoint({px[0].x, px[0].y, 0});
    Vec3 b = cam->ScreenToWorldPoint({px[2].x, px[2].y, 0});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

engine::Task CameraHandler::FindSize() {
    auto board = [this]() -> Field* { return field ? field.Get() : Field::Instance(GetEngine()); };
    // The board's rectangle stays all zero until Field has measured its squares, and there is
    // nothing to fit before that.
    co_await engine::WaitWhile([board] {
        Field* f = board();
        return !f || f->worldRect == Rect{};
    });
    const Rect fieldRect = board()->worldRect;

    float step = float(GetEngine().time().fixedDeltaTime) * kZoomRate;
    int lastDirection = 0;
    for (int n = 0;; ++n) {
        co_await engine::FixedStep();
        engine::Camera* cam = OwnCamera();
        if (!cam) co_return;
        const Rect s = ScreenRect();
        const bool wider = s.width > fieldRect.width, taller = s.height > fieldRect.height;
        // Done when one side matches within the tolerance and the other has room to spare. A 5 x 8
        // board in a 5.05 x 9 area stops here: the widths differ by 0.05 and the area is taller.
        if ((std::abs(fieldRect.width - s.width) < kTolerance && taller) ||
            (std::abs(fieldRect.height - s.height) < kTolerance && wider))
            break;
        if (n >= kMaxSteps) {
            GetEngine().log().Warning("the camera could not fit the board into its screen area");
            break;
        }
        // Zooms out while either side is too small and zooms in only when both are larger than the
        // board.
        const int direction = (!wider || !taller) ? 1 : -1;
        // Halving the step at each turn settles on the fit instead of stepping over it forever.
        if (lastDirection != 0 && direction != lastDirection) step *= 0.5f;
        lastDirection = direction;
        cam->orthographicSize = std::max(kMinSize, cam->orthographicSize + float(direction) * step);
    }

    const Rect s = ScreenRect();
    // Subtracting the offset puts the centre of the screen area, not of the whole view, on the
    // board. With the area centred at x = -1000 and the board at 0, the offset is -1000 and the
    // camera moves 1000 to the right.
    const Vec2 offset = s.Center() - fieldRect.Center();
    const Vec3 from = transform().position();
    engine::Ref<CameraHandler> self(this);
    engine::DOMove(gameObject(), Vec3{from.x - offset.x, from.y - offset.y, from.z}, kFlightSeconds)
        .SetLink(*this)
        .OnComplete([self] {
            if (self) self->BeginGame();
        });
}

void CameraHandler::BeginGame() {
    savepos = transform().position();
    ILevelContext::Of(GetEngine()).SetGameState(GameState::PrepareTutorial);
}

void CameraHandler::Shake() {
    // A call during a running shake is ignored; the flag clears only when the tween completes.
    if (shake) return;
    shake = true;
    engine::Ref<CameraHandler> self(this);
    engine::DOShakePosition(gameObject(), 0.2, Vec3{1, 1, 1}, 10, 180, false, true)
        .SetLink(*this)
        .OnComplete([self] {
            if (!self) return;
            self->transform().SetPosition(self->savepos);
            self->shake = false;
        });
}

}  // namespace tapfall
