#pragma once
// Fits the main camera to the board: zooms until the board fills the screen area reserved for it (rect)
// and then flies the camera over the board, which starts the level (BeginGame). Also shakes the camera.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"
#include "engine/Task.h"

namespace tapfall::engine {
class Camera;
class GameObject;
}  // namespace tapfall::engine

namespace tapfall {

class Field;

class CameraHandler : public engine::Component {
public:
    static constexpr double kFlightSeconds = 3.0;

    engine::Ref<Field> field;                 // the board; the live field when unset
    engine::Ref<engine::RectTransform> rect;  // the board's area of the screen; the whole view when unset
    engine::Ref<engine::GameObject> pivot;
    engine::Vec3 savepos{};  // where the camera rests after the fit (and after a shake)
    bool shake = false;

    template <class V>
    static void Describe(V& v) {
        v("field", &CameraHandler::field);
        v("rect", &CameraHandler::rect);
        v("pivot", &CameraHandler::pivot);
    }

    engine::Task FindSize();
    void BeginGame();
    void Shake();
    // The rectangle from rt's first world corner (bottom-left) with rt's size times scale.
    static engine::Rect GetWorldRect(const engine::RectTransform& rt, engine::Vec2 scale);
    // The board area of the screen in the camera's world units.
    engine::Rect ScreenRect() const;

    void Awake() override;

private:
    engine::Camera* OwnCamera() const;
};

}  // namespace tapfall
