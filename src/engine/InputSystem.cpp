/*
 * Turns queued pointer and key events into per-frame state and component callbacks. The Push calls
 * only queue; BeginFrame drains the keys, then sends each pointer event through HandlePointer,
 * which ray-casts, updates the hover chain and delivers press, drag, click and scroll callbacks.
 * Ray-casts share one render snapshot, built on demand and dropped when a callback may have
 * changed the scene. What a pointer has pressed, dragged and hovered is kept in pointers_ between
 * frames, and BuildTouches derives the touch list from it at the end.
 */
#include "engine/InputSystem.h"

#include <algorithm>
#include <cctype>

#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/DragHandler.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/ScrollHandler.h"
#include "engine/SpriteRenderer.h"

namespace tapfall::engine {

namespace {
constexpr double kMultiClickSeconds = 0.3;
}  // namespace

// ---- raw events ----------------------------------------------------------------------------------

void InputSystem::Push(const RawPointerEvent& e) {
    // Events that arrive while input is disabled are dropped, not saved for later.
    if (!enabled) return;
    // Only the latest of several moves in a row matters: one ray-cast instead of dozens per frame.
    if (e.action == PointerAction::Move && !pointerQueue_.empty() &&
        pointerQueue_.back().action == PointerAction::Move && pointerQueue_.back().pointerId == e.pointerId) {
        // Only the last entry is replaced, so other events keep their place: Move 10, Move 20,
        // Down, Move 30 becomes Move 20, Down, Move 30.
        pointerQueue_.back() = e;
        return;
    }
    pointerQueue_.push_back(e);
}

void InputSystem::PushPointerDown(Vec2 s, int id, bool touch) {
    Push({PointerAction::Down, s, id, touch, {}});
}
void InputSystem::PushPointerMove(Vec2 s, int id, bool touch) {
    Push({PointerAction::Move, s, id, touch, {}});
}
void InputSystem::PushPointerUp(Vec2 s, int id, bool touch) {
    Push({PointerAction::Up, s, id, touch, {}});
}
void InputSystem::PushPointerCancel(int id) {
    // The empty position and the touch flag are fillers: HandlePointer reads neither for a cancel
    // and keeps the pointer's last known values.
    Push({PointerAction::Cancel, {}, id, true, {}});
}
void InputSystem::PushScroll(Vec2 s, Vec2 notches) {
    Push({PointerAction::Scroll, s, 0, false, notches});
}

void InputSystem::PushKeyDown(std::string_view name) {
    if (enabled) keyQueue_.push_back({NormalizeKey(name), true});
}

void InputSystem::PushKeyUp(std::string_view name) {
    if (enabled) keyQueue_.push_back({NormalizeKey(name), false});
}

// Both events are handled in the same BeginFrame, so the pointer reports going down and going up
// in one frame.
void InputSystem::Click(Vec2 s, int id) {
    PushPointerDown(s, id, true);
    PushPointerUp(s, id, true);
}

// True means only that there was a main camera to convert the point with, not that the tap hit
// something.
bool InputSystem::TapWorld(Vec3 world) {
    Camera* cam = Camera::Main(engine_);
    if (!cam) return false;
    Click(cam->WorldToScreenPoint(world).xy());
    return true;
}

// For that one frame GetKeyDown and GetKeyUp both answer true, while GetKey answers false because
// the key is no longer held when the queue is done.
void InputSystem::PressKey(std::string_view name) {
    PushKeyDown(name);
    PushKeyUp(name);
}

// ---- keys ----------------------------------------------------------------------------------------

std::string InputSystem::NormalizeKey(std::string_view name) {
    // "Left Shift", "left_shift" and "LEFT-SHIFT" all become "leftshift". Pushes and queries both
    // pass through here, so either side may use any of these spellings.
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        if (c == ' ' || c == '_' || c == '-') continue;
        // The cast matters: tolower is undefined for negative values, which a plain char can hold
        // for non-ASCII bytes.
        out.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    }
    return out;
}

// Most frames no key moves at all: the empty sets answer before a name is spelled out.
bool InputSystem::GetKeyDown(std::string_view n) const {
    return !keysDown_.empty() && keysDown_.count(NormalizeKey(n)) > 0;
}
bool InputSystem::GetKey(std::string_view n) const {
    return !keysHeld_.empty() && keysHeld_.count(NormalizeKey(n)) > 0;
}
bool InputSystem::GetKeyUp(std::string_view n) const {
    return !keysUp_.empty() && keysUp_.count(NormalizeKey(n)) > 0;
}

// ---- pointer queries -------------------------------------------------------------------------------

bool InputSystem::IsPointerOverUI(int id) const {
    // A negative id asks about all pointers at once; an unknown id is over nothing.
    if (id >= 0) {
        auto it = pointers_.find(id);
        return it != pointers_.end() && it->second.overUI;
    }
    return std::any_of(pointers_.begin(), pointers_.end(), [](auto& p) { return p.second.overUI; });
}

Vec2 InputSystem::mousePosition() const {
    // Pointer 0 stands for the mouse here, so a touch with id 0 answers too. Before pointer 0 has
    // been seen the result is the default Vec2.
    auto it = pointers_.find(0);
    return it == pointers_.end() ? Vec2{} : it->second.position;
}

bool InputSystem::GetMouseButtonDown(int button) const {
    // The button number is used directly as a pointer id.
    auto it = pointers_.find(button);
    return it != pointers_.end() && it->second.wentDown;
}

bool InputSystem::GetMouseButton(int button) const {
    auto it = pointers_.find(button);
    return it != pointers_.end() && it->second.down;
}

bool InputSystem::GetMouseButtonUp(int button) const {
    auto it = pointers_.find(button);
    return it != pointers_.end() && it->second.wentUp;
}

// ---- ray-casts -----------------------------------------------------------------------------------

const RenderList& InputSystem::Snapshot(bool world) {
    const SnapshotHolds need = world ? SnapshotHolds::Everything : SnapshotHolds::Interface;
    // Relies on the enum running from Nothing through Interface to Everything: a full snapshot
    // also serves interface queries, but not the other way round. A rebuild reuses snapshot_, so a
    // command list obtained earlier must not be read after a call that may rebuild.
    if (snapshotHolds_ < need) {
        snapshot_.Build(engine_, RenderList::Options{.geometry = false, .cull = true, .world = world});
        snapshotHolds_ = need;
    }
    return snapshot_;
}

const Collider2D* InputSystem::EnabledCollider(const GameObject& go) {
    for (auto& c : go.components())
        if (!c->IsDestroyPending() && c->enabled())
            if (auto* box = dynamic_cast<const Collider2D*>(c.get())) return box;
    return nullptr;
}

// Finds the nearest object, from go upwards, with an active component that handles pointers. A hit
// on a label inside a button thus yields the button. Null when there is none.
GameObject* InputSystem::HandlerOf(GameObject* go) {
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent()) {
        for (auto& c : t->gameObject().components())
            if (!c->IsDestroyPending() && c->HandlesPointer() && c->isActiveAndEnabled())
                return &t->gameObject();
    }
    return nullptr;
}

InputSystem::Hit InputSystem::Raycast(Vec2 screen) {
    // The interface lies over the world: it is looked at first, and only without the world's sprites,
    // which leaves the interface's own order as it is.
    const auto& face = Snapshot(false).commands();
    // Later commands are drawn on top, so the list is read from the back. The first hit ends the
    // search even when its handler is null, which is how a plain panel blocks the world behind it.
    for (size_t i = face.size(); i-- > 0;) {
        const DrawCommand& c = face[i];
        if (!c.ui || !c.raycastTarget || !c.Hits(screen)) continue;
        Hit h;
        h.object = c.object;
        h.handler = HandlerOf(c.object);
        h.ui = true;
        // Kept with the rectangle so that ClickTarget can later test a release against the place
        // that was pressed.
        h.screenToLocal = c.localToScreen.Inverse();
        h.localRect = c.localRect;
        Vec3 local = h.screenToLocal.Apply(Vec3{screen.x, screen.y, 0});
        h.worldPosition = c.object->transform().TransformPoint(local);
        return h;
    }
    const RenderList& list = Snapshot(true);
    const auto& cmds = list.commands();
    Camera* cam = list.camera();
    if (!cam) return {};
    Vec3 world = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    auto worldHit = [&](GameObject* object, GameObject* handler) {
        Hit h;
        h.object = object;
        h.handler = handler;
        // The screen point settles only x and y in this 2D test; the depth is taken from the
        // object that was hit.
        h.worldPosition = {world.x, world.y, object->transform().position().z};
        return h;
    };
    // World objects that take pointer events, top-most drawn first: their box collider where they have
    // one (on the drawn object or on the object that handles it), else the drawn sprite's rectangle.
    for (size_t i = cmds.size(); i-- > 0;) {
        const DrawCommand& c = cmds[i];
        if (c.ui || !dynamic_cast<const SpriteRenderer*>(c.source)) continue;
        GameObject* handler = HandlerOf(c.object);
        // Unlike an interface element, a sprite that nobody handles lets the pointer through to
        // what is drawn below it.
        if (!handler) continue;
        const Collider2D* box = EnabledCollider(*c.object);
        if (!box) box = EnabledCollider(*handler);
        // A box replaces the sprite's rectangle instead of adding to it: a point on the sprite but
        // outside the box is a miss.
        if (box ? !box->OverlapPoint(world.xy()) : !c.Hits(screen)) continue;
        Hit h = worldHit(c.object, handler);
        h.screenToLocal = c.localToScreen.Inverse();
        h.localRect = c.localRect;
        return h;
    }
    // Boxes of handling objects that draw nothing themselves.
    for (Collider2D* box : engine_.FindObjectsOfType<Collider2D>()) {
        GameObject* handler = HandlerOf(&box->gameObject());
        if (handler && box->OverlapPoint(world.xy())) return worldHit(&box->gameObject(), handler);
    }
    return {};
}

// Collects each interface element under the point, top-most first, whether or not something
// handles it; Raycast stops at the first.
std::vector<GameObject*> InputSystem::RaycastUI(Vec2 screen) {
    std::vector<GameObject*> out;
    const auto& cmds = Snapshot(false).commands();
    for (size_t i = cmds.size(); i-- > 0;)
        if (cmds[i].ui && cmds[i].raycastTarget && cmds[i].Hits(screen)) out.push_back(cmds[i].object);
    return out;
}

// ---- delivery ------------------------------------------------------------------------------------

template <class F>
void InputSystem::Deliver(GameObject* go, const char* what, PointerEventData& data, F&& call) {
    if (!go) return;
    // The targets are gathered before any call because a handler may add or remove components,
    // which would upset a walk over the live list.
    std::vector<Ref<Component>> targets;
    for (auto& c : go->components())
        if (!c->IsDestroyPending() && c->HandlesPointer() && c->isActiveAndEnabled())
            targets.emplace_back(c.get());
    for (auto& r : targets) {
        Component* c = r.Get();
        // An earlier handler in this round may have destroyed or disabled this one.
        if (!c || !c->isActiveAndEnabled()) continue;
        try {
            call(*c, data);
        } catch (...) {
            engine_.ReportException(c, what, std::current_exception());
        }
    }
    snapshotHolds_ = SnapshotHolds::Nothing;  // the handler may have changed what is on screen
}

// Finds the nearest active drag handler from go upwards and the object that carries it. Callers
// compare owner with the object remembered at the press: a different owner means that object's own
// handler is gone and an ancestor's was found instead.
DragHandler* InputSystem::DragHandlerOf(GameObject* go, GameObject*& owner) const {
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
        for (auto& c : t->gameObject().components())
            if (!c->IsDestroyPending() && c->isActiveAndEnabled())
                if (auto* d = dynamic_cast<DragHandler*>(c.get())) {
                    owner = &t->gameObject();
                    return d;
                }
    owner = nullptr;
    return nullptr;
}

// The same upward walk for scrolling, so a wheel turn over an item reaches the list that contains
// it.
ScrollHandler* InputSystem::ScrollHandlerOf(GameObject* go, GameObject*& owner) const {
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
        for (auto& c : t->gameObject().components())
            if (!c->IsDestroyPending() && c->isActiveAndEnabled())
                if (auto* s = dynamic_cast<ScrollHandler*>(c.get())) {
                    owner = &t->gameObject();
                    return s;
                }
    owner = nullptr;
    return nullptr;
}

PointerEventData InputSystem::MakeData(const PointerState& p, const Hit& hit) const {
    PointerEventData d;
    d.pointerId = p.id;
    d.touch = p.touch;
    d.position = p.position;
    // Measured from the start of the frame, not from the previous event: with a start at x 10,
    // events at 15 and 25 report 5 and then 15.
    d.delta = p.position - p.framePosition;
    d.pressPosition = p.pressPosition;
    // Over nothing, the last known world point is reported.
    d.worldPosition = hit.object ? hit.worldPosition : p.worldPosition;
    d.overInterface = hit.ui;
    d.pointerEnter = hit.object;
    d.pointerPress = p.press.Get();
    d.rawPointerPress = p.rawPress.Get();
    d.pointerDrag = p.drag.Get();
    d.clickCount = p.clickCount;
    d.eligibleForClick = p.eligibleForClick;
    d.dragging = p.dragging;
    return d;
}

void InputSystem::UpdateHover(PointerState& p, const Hit& hit) {
    p.overUI = hit.ui;
    if (hit.object) p.worldPosition = hit.worldPosition;
    GameObject* now = hit.object;
    // Nothing to do while the object stays the same. When both are null but hovered is not empty,
    // the entered object was destroyed, and its surviving ancestors still need their
    // OnPointerExit.
    if (now == p.enter.Get() && (now || p.hovered.empty())) return;
    std::vector<GameObject*> chain;
    // The chain runs from the object up to its root. Moving from Panel/A to Panel/B sends an exit
    // to A and an enter to B; Panel is in both chains, so both loops stop there and it hears
    // nothing.
    for (Transform* t = now ? &now->transform() : nullptr; t; t = t->parent())
        chain.push_back(&t->gameObject());
    auto inChain = [&chain](GameObject* g) {
        return std::find(chain.begin(), chain.end(), g) != chain.end();
    };
    PointerEventData data = MakeData(p, hit);
    // Leave what is no longer under the pointer, deepest first, up to the shared ancestor.
    auto old = p.hovered;
    for (auto& r : old) {
        GameObject* g = r.Get();
        if (!g) continue;
        if (inChain(g)) break;
        Deliver(g, "OnPointerExit", data, [](Component& c, PointerEventData& d) { c.OnPointerExit(d); });
    }
    // Collected after the exit callbacks, so that objects they destroyed are no longer listed.
    std::vector<GameObject*> oldLive;
    for (auto& r : old)
        if (GameObject* g = r.Get()) oldLive.push_back(g);
    // The new state is stored before the enter callbacks run, so it is already in place if one of
    // them looks.
    p.hovered.clear();
    p.enter = now;
    for (GameObject* g : chain) p.hovered.emplace_back(g);
    for (GameObject* g : chain) {
        if (std::find(oldLive.begin(), oldLive.end(), g) != oldLive.end()) break;
        Deliver(g, "OnPointerEnter", data, [](Component& c, PointerEventData& d) { c.OnPointerEnter(d); });
    }
}

bool InputSystem::ClickTarget(const PointerState& p, const Hit& hit) const {
    GameObject* press = p.press.Get();
    if (!press) return false;
    GameObject* handler = HandlerOf(hit.object);
    // The usual case: the release lands on the pressed object or on something inside it.
    if (handler == press) return true;
    // A button that shrank under the finger still takes a release inside where it was pressed,
    // unless something other than what holds it has come over that place.
    if (!p.pressRect.Contains(p.pressToLocal.Apply(Vec3{p.position.x, p.position.y, 0}).xy())) return false;
    if (!hit.object) return true;
    // Say a button 100 wide shrinks to 90 when pressed and is released at 97. The ray-cast now
    // finds the panel around it, but the rectangle saved at the press still contains the point and
    // the panel is an ancestor, so the click counts. A dialog from another branch that covers the
    // spot would refuse it.
    return press->transform().IsChildOf(hit.object->transform());
}

// Ends a press in a fixed order: OnPointerUp, OnPointerClick, OnEndDrag, then the reset. The event
// data is filled in before the reset, so handlers still see what was pressed and dragged.
void InputSystem::Release(PointerState& p, const Hit& hit) {
    PointerEventData data = MakeData(p, hit);
    GameObject* press = p.press.Get();
    if (press)
        Deliver(press, "OnPointerUp", data, [](Component& c, PointerEventData& d) { c.OnPointerUp(d); });
    if (press && p.eligibleForClick && ClickTarget(p, hit)) {
        double now = engine_.time().unscaledTime;
        // Each click is compared with the one before it: mouse clicks on one object at 1.0, 1.2
        // and 1.6 seconds count as 1, 2 and 1, since the last gap of 0.4 is over the limit.
        p.clickCount =
            (p.lastClickObject == press && now - p.lastClickTime < kMultiClickSeconds) ? p.clickCount + 1 : 1;
        p.lastClickTime = now;
        p.lastClickObject = press;
        data.clickCount = p.clickCount;
        Deliver(press, "OnPointerClick", data,
                [](Component& c, PointerEventData& d) { c.OnPointerClick(d); });
    }
    if (p.dragging) {
        GameObject* owner = nullptr;
        // OnEndDrag goes out only if the dragged object still exists and carries an active handler
        // itself.
        if (GameObject* dragObject = p.drag.Get())
            if (DragHandler* dh = DragHandlerOf(dragObject, owner); dh && owner == dragObject) {
                try {
                    dh->OnEndDrag(data);
                } catch (...) {
                    // The handler interface is not a Component, so dynamic_cast crosses over to
                    // the component that implements it.
                    engine_.ReportException(dynamic_cast<const Component*>(dh), "OnEndDrag",
                                            std::current_exception());
                }
                snapshotHolds_ = SnapshotHolds::Nothing;
            }
    }
    p.down = false;
    p.press = nullptr;
    p.rawPress = nullptr;
    p.drag = nullptr;
    p.dragging = false;
    p.eligibleForClick = false;
}

void InputSystem::HandlePointer(const RawPointerEvent& e) {
    if (e.action == PointerAction::Scroll) {
        // Added up over the frame, even when no scroll handler is under the pointer.
        scrollThisFrame_ += e.scroll;
        Hit hit = Raycast(e.position);
        GameObject* owner = nullptr;
        if (ScrollHandler* sh = ScrollHandlerOf(hit.object, owner)) {
            // A scroll leaves pointers_ untouched and uses a temporary state; equal positions make
            // its delta zero.
            PointerState tmp;
            tmp.position = tmp.framePosition = e.position;
            PointerEventData data = MakeData(tmp, hit);
            data.scrollDelta = e.scroll;
            try {
                sh->OnScroll(data);
            } catch (...) {
                engine_.ReportException(dynamic_cast<const Component*>(sh), "OnScroll",
                                        std::current_exception());
            }
            snapshotHolds_ = SnapshotHolds::Nothing;
        }
        return;
    }
    PointerState& p = pointers_[e.pointerId];
    p.id = e.pointerId;
    if (e.action != PointerAction::Cancel) {
        p.touch = e.touch;
        p.position = e.position;
        // A pointer seen for the first time starts its frame here, so its first delta is zero and
        // not a jump from the origin.
        if (!p.known) p.framePosition = e.position;
        p.known = true;
    }
    switch (e.action) {
        case PointerAction::Down: {
            if (p.down) Release(p, Raycast(p.position));  // a lost release: finish the old press first
            Hit hit = Raycast(p.position);
            // Hover comes first, so an object receives OnPointerEnter before OnPointerDown.
            UpdateHover(p, hit);
            p.down = true;
            p.wentDown = true;
            p.pressPosition = p.position;
            p.eligibleForClick = true;
            p.dragging = false;
            p.rawPress = hit.object;
            p.press = hit.handler;
            // Saved before OnPointerDown is delivered, because a handler may resize or move the
            // object.
            p.pressToLocal = hit.screenToLocal;
            p.pressRect = hit.localRect;
            GameObject* dragOwner = nullptr;
            DragHandlerOf(hit.object, dragOwner);
            // The drag object is fixed at the press; later moves go to it even when the pointer
            // has left it.
            p.drag = dragOwner;
            // Built only after the press fields are set, so that the handlers find them in the
            // data.
            PointerEventData data = MakeData(p, hit);
            if (hit.handler)
                Deliver(hit.handler, "OnPointerDown", data,
                        [](Component& c, PointerEventData& d) { c.OnPointerDown(d); });
            break;
        }
        case PointerAction::Move: {
            Hit hit = Raycast(p.position);
            UpdateHover(p, hit);
            GameObject* dragObject = p.drag.Get();
            // Without a press on something draggable, a move only updates the hover.
            if (!p.down || !dragObject) break;
            GameObject* owner = nullptr;
            DragHandler* dh = DragHandlerOf(dragObject, owner);
            if (!dh || owner != dragObject) break;
            PointerEventData data = MakeData(p, hit);
            if (!p.dragging) {
                // The threshold grows with the screen's density: a dragThreshold of 10 at a scale
                // of 2 holds the drag back until the pointer is 20 pixels from the press.
                float threshold = dragThreshold * Screen::Of(engine_).dpiScale();
                if (dh->UseDragThreshold() && Vec2::Distance(p.position, p.pressPosition) < threshold) break;
                p.dragging = true;
                // The data was made before the drag began, so its flag has to be set by hand.
                data.dragging = true;
                try {
                    dh->OnBeginDrag(data);
                } catch (...) {
                    engine_.ReportException(dynamic_cast<const Component*>(dh), "OnBeginDrag",
                                            std::current_exception());
                }
                // A press that became a drag of something else is no longer a click.
                if (GameObject* press = p.press.Get(); press && press != dragObject) {
                    Deliver(press, "OnPointerUp", data,
                            [](Component& c, PointerEventData& d) { c.OnPointerUp(d); });
                    // With the press forgotten, the later release sends no second OnPointerUp and
                    // no click. If the dragged object is the pressed one, the press stays and can
                    // still end in a click.
                    p.press = nullptr;
                    p.eligibleForClick = false;
                }
            }
            // Looked up again because OnBeginDrag or OnPointerUp may have disabled or removed the
            // handler. The event that starts a drag also delivers its first OnDrag.
            if (DragHandler* again = DragHandlerOf(dragObject, owner); again && owner == dragObject) {
                try {
                    again->OnDrag(data);
                } catch (...) {
                    engine_.ReportException(dynamic_cast<const Component*>(again), "OnDrag",
                                            std::current_exception());
                }
            }
            snapshotHolds_ = SnapshotHolds::Nothing;
            break;
        }
        case PointerAction::Up: {
            Hit hit = Raycast(p.position);
            UpdateHover(p, hit);
            bool wasDown = p.down;
            if (wasDown) Release(p, hit);
            // An up without a press does not count, but it must not erase a real release from
            // earlier in the same frame.
            p.wentUp = wasDown || p.wentUp;
            if (p.touch) UpdateHover(p, Hit{});  // a lifted finger is over nothing
            break;
        }
        case PointerAction::Cancel: {
            // Cleared before Release, which then still sends OnPointerUp and OnEndDrag but no
            // click.
            p.eligibleForClick = false;
            if (p.down) Release(p, Hit{});
            p.canceled = true;
            UpdateHover(p, Hit{});
            break;
        }
        case PointerAction::Scroll:
            break;
    }
}

void InputSystem::BuildTouches() {
    touches_.clear();
    for (auto& [id, p] : pointers_) {
        // A mouse that only hovers is not a touch.
        if (!p.down && !p.wentUp && !p.canceled) continue;
        Touch t;
        t.fingerId = id;
        t.position = p.position;
        // The delta is filled in whatever the phase. The first matching phase wins, so a finger
        // that lands and moves within one frame reports Began, and Moved only from a later frame.
        t.deltaPosition = p.position - p.framePosition;
        // A tap pressed and lifted within one frame reports its end.
        if (p.canceled)
            t.phase = TouchPhase::Canceled;
        else if (p.wentUp && !p.down)
            t.phase = TouchPhase::Ended;
        else if (p.wentDown)
            t.phase = TouchPhase::Began;
        else if (t.deltaPosition.x != 0 || t.deltaPosition.y != 0)
            t.phase = TouchPhase::Moved;
        else
            t.phase = TouchPhase::Stationary;
        touches_.push_back(t);
    }
}

void InputSystem::BeginFrame() {
    keysDown_.clear();
    keysUp_.clear();
    for (auto& k : keyQueue_) {
        if (k.down) {
            // A repeated down for a key already held is not a new press; likewise an up counts
            // only if the key was held.
            if (!keysHeld_.count(k.name)) keysDown_.insert(k.name);
            keysHeld_.insert(k.name);
        } else if (keysHeld_.erase(k.name)) {
            keysUp_.insert(k.name);
        }
    }
    keyQueue_.clear();

    // Fingers lifted last frame are gone; everyone else starts the frame where it was.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        // Removal waits until now so that the release or cancel could be read during the whole
        // previous frame. A touch pressed again in that frame is down and stays.
        PointerState& p = it->second;
        if ((p.touch && !p.down && (p.wentUp || p.canceled)) || (p.canceled && !p.down)) {
            it = pointers_.erase(it);
            continue;
        }
        p.framePosition = p.position;
        p.wentDown = p.wentUp = p.canceled = false;
        ++it;
    }
    scrollThisFrame_ = {};
    snapshotHolds_ = SnapshotHolds::Nothing;

    // The queue is moved out first, so events pushed by a handler wait for the next frame and do
    // not disturb the loop below.
    auto queue = std::move(pointerQueue_);
    pointerQueue_.clear();
    for (auto& e : queue) HandlePointer(e);

    // The scene may move under a resting mouse: keep its hover current.
    for (auto& [id, p] : pointers_)
        if (p.known && !p.touch && !p.wentUp) {
            // A pointer with an event this frame is skipped here, as that event has already
            // handled its hover.
            bool moved = std::any_of(queue.begin(), queue.end(), [&](auto& e) { return e.pointerId == id; });
            if (!moved) UpdateHover(p, Raycast(p.position));
        }
    // Comes last, when the positions and flags of this frame are final.
    BuildTouches();
}

// Forgets the objects without sending exit, up or end-of-drag callbacks. The pointers and their
// positions stay, so a resting mouse finds its new hover in the next frame, while a finger still
// held down has lost its press and its later lift clicks nothing.
void InputSystem::BeforeSceneUnload() {
    for (auto& [id, p] : pointers_) {
        p.hovered.clear();
        p.enter = p.press = p.rawPress = p.drag = nullptr;
        p.down = p.dragging = p.eligibleForClick = p.overUI = false;
        p.lastClickObject = nullptr;
    }
    snapshotHolds_ = SnapshotHolds::Nothing;
}

}  // namespace tapfall::engine
