#pragma once
// Pointer and key input. Back ends (and tests, and the automatic player) push raw events; at the start
// of each frame (BeginFrame) the system works through them in order:
//
//  * Each pointer position is ray-cast against what was drawn: first the interface elements that catch
//    the pointer (the top-most in draw order, inside their masks, outside inverted-mask holes, with
//    every CanvasGroup above letting rays through), else the world objects under the pointer that take
//    pointer events (top-most drawn first): their box collider (on the drawn object or on the object
//    that handles its events), or their sprite's rectangle when they have none. An
//    interface element that catches the pointer hides the world behind it, even when it handles
//    nothing itself.
//  * Press, release and click go to the components that HandlesPointer() on the first object at or
//    above the hit that has any (events bubble up to parents). A click is a release over the object
//    that took the press, unless the press turned into a drag. Enter and exit go to every object
//    entered or left between the old and the new hit and their parents up to the shared ancestor.
//    A finger (touch) enters on press and exits on release; the mouse enters and exits as it moves.
//  * Drags go to the first DragHandler at or above the press; the wheel to the first ScrollHandler.
//
// Keys are named independently of any back end ("Escape" is the back key, "A", "Space", "Return",
// "F1", "Left", ...); names compare without regard to case, spaces or underscores. GetKeyDown is true
// in the frame a key went down, GetKeyUp in the frame it came up.
//
// Screen positions are pixels from the bottom-left corner, y up.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/PointerEventData.h"
#include "engine/RenderList.h"

namespace tapfall::engine {

class Collider2D;
class DragHandler;
class ScrollHandler;

enum class PointerAction { Down, Move, Up, Cancel, Scroll };

struct RawPointerEvent {
    PointerAction action = PointerAction::Move;
    Vec2 position{};
    int pointerId = 0;
    bool touch = false;
    Vec2 scroll{};  // wheel notches, Scroll only
};

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    Vec2 position{};
    Vec2 deltaPosition{};
    TouchPhase phase = TouchPhase::Stationary;
};

class InputSystem : public EngineSystem {
  public:
    explicit InputSystem(Engine& engine) : engine_(engine) {}
    static InputSystem& Of(Engine& engine) { return engine.System<InputSystem>(); }

    // ---- raw events (handled at the next BeginFrame, in the order pushed) ------------------------
    void Push(const RawPointerEvent& e);
    void PushPointerDown(Vec2 screen, int pointerId = 0, bool touch = false);
    void PushPointerMove(Vec2 screen, int pointerId = 0, bool touch = false);
    void PushPointerUp(Vec2 screen, int pointerId = 0, bool touch = false);
    void PushPointerCancel(int pointerId = 0);
    void PushScroll(Vec2 screen, Vec2 notches);
    void PushKeyDown(std::string_view name);
    void PushKeyUp(std::string_view name);

    // ---- synthetic input (the x, y forms are a finger) --------------------------------------------
    void PushPointerDown(float x, float y, int pointerId = 0) {
        PushPointerDown(Vec2{x, y}, pointerId, true);
    }
    void PushPointerUp(float x, float y, int pointerId = 0) { PushPointerUp(Vec2{x, y}, pointerId, true); }
    void PushPointerMove(float x, float y, int pointerId = 0) {
        PushPointerMove(Vec2{x, y}, pointerId, true);
    }
    // A tap with a finger: press and release at one place.
    void Click(Vec2 screen, int pointerId = 0);
    void Click(float x, float y, int pointerId = 0) { Click(Vec2{x, y}, pointerId); }
    // A tap at a world point seen through the main camera; false when there is no camera.
    bool TapWorld(Vec3 world);
    // A key pressed and released within one frame.
    void PressKey(std::string_view name);

    // ---- keys -------------------------------------------------------------------------------------
    bool GetKeyDown(std::string_view name) const;
    bool GetKey(std::string_view name) const;
    bool GetKeyUp(std::string_view name) const;
    bool anyKeyDown() const { return !keysDown_.empty(); }
    bool anyKeyUp() const { return !keysUp_.empty(); }
    // The form names are compared in: lower case without spaces, underscores or dashes.
    static std::string NormalizeKey(std::string_view name);

    // ---- pointers ---------------------------------------------------------------------------------
    // Whether a pointer (any pointer with -1) was over an interface element at its last ray-cast.
    bool IsPointerOverUI(int pointerId = -1) const;
    // Pointer 0 as the mouse: its last position, and its button this frame.
    Vec2 mousePosition() const;
    bool GetMouseButtonDown(int button = 0) const;
    bool GetMouseButton(int button = 0) const;
    bool GetMouseButtonUp(int button = 0) const;
    Vec2 mouseScrollDelta() const { return scrollThisFrame_; }
    // Every pointer that is pressed or was released this frame (the mouse button counts as a finger).
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return int(touches_.size()); }
    const Touch& GetTouch(int i) const { return touches_.at(size_t(i)); }

    // ---- ray-casts against what is on screen now -------------------------------------------------
    struct Hit {
        GameObject* object = nullptr;   // the element or world object hit
        GameObject* handler = nullptr;  // where pointer events for it go (null: nowhere)
        bool ui = false;
        Vec3 worldPosition{};
        Affine2D screenToLocal;  // into the hit element's rectangle
        Rect localRect{};
        explicit operator bool() const { return object != nullptr; }
    };
    Hit Raycast(Vec2 screen);
    // Every interface element that catches the pointer at the point, top-most first.
    std::vector<GameObject*> RaycastUI(Vec2 screen);

    float dragThreshold = 10;  // window points a press moves before it becomes a drag
    bool enabled = true;       // false: events are dropped

    void BeginFrame() override;
    void BeforeSceneUnload() override;

  private:
    struct PointerState {
        int id = 0;
        bool touch = false;
        bool known = false;  // has a position
        bool down = false;
        Vec2 position{}, pressPosition{}, framePosition{};
        std::vector<Ref<GameObject>> hovered;  // the hit and its parents, deepest first
        Ref<GameObject> enter, press, rawPress, drag;
        bool eligibleForClick = false;
        bool dragging = false;
        Affine2D pressToLocal;  // the pressed element's rectangle as it was at the press
        Rect pressRect{};
        bool overUI = false;
        Vec3 worldPosition{};
        bool wentDown = false, wentUp = false, canceled = false;
        int clickCount = 0;
        double lastClickTime = -1;
        GameObject* lastClickObject = nullptr;
    };
    struct KeyEvent {
        std::string name;
        bool down;
    };

    void HandlePointer(const RawPointerEvent& e);
    void UpdateHover(PointerState& p, const Hit& hit);
    void Release(PointerState& p, const Hit& hit);
    bool ClickTarget(const PointerState& p, const Hit& hit) const;
    PointerEventData MakeData(const PointerState& p, const Hit& hit) const;
    // The frame as drawn, for hit tests; without world, the interface alone may do.
    const RenderList& Snapshot(bool world = true);
    template <class F>
    void Deliver(GameObject* go, const char* what, PointerEventData& data, F&& call);
    static GameObject* HandlerOf(GameObject* go);
    static const Collider2D* EnabledCollider(const GameObject& go);
    DragHandler* DragHandlerOf(GameObject* go, GameObject*& owner) const;
    ScrollHandler* ScrollHandlerOf(GameObject* go, GameObject*& owner) const;
    void BuildTouches();

    Engine& engine_;
    std::vector<RawPointerEvent> pointerQueue_;
    std::vector<KeyEvent> keyQueue_;
    std::set<std::string> keysHeld_, keysDown_, keysUp_;
    std::map<int, PointerState> pointers_;
    std::vector<Touch> touches_;
    Vec2 scrollThisFrame_{};
    RenderList snapshot_;
    // What the snapshot holds: nothing valid, the interface only, or everything drawn.
    enum class SnapshotHolds { Nothing, Interface, Everything };
    SnapshotHolds snapshotHolds_ = SnapshotHolds::Nothing;
};

}  // namespace tapfall::engine
