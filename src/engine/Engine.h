#pragma once
// One running game: its objects, scenes, clock, random numbers, log, resources, preference store,
// sequences, process-wide instances and engine systems. Nothing of a game lives in a mutable global:
// many engines can run side by side (one per thread), each reached as Engine::Current() on its thread.
//
// Order of work inside one Frame():
//   1. clock: unscaled delta (capped at maximumDeltaTime), scaled by timeScale
//   2. systems' BeginFrame (input is dispatched here: pointer callbacks)
//   3. fixed steps for the scaled time that has built up: FixedUpdate of every component, systems'
//      FixedStep (physics triggers), then sequences waiting on FixedStep()
//   4. Start of components enabled since the last pass
//   5. Update of every started, enabled, active component (in creation order)
//   6. sequences whose wait is over, in start order
//   7. systems' AfterUpdate (tweens, animators)
//   8. LateUpdate
//   9. the render callback (the back end draws)
//  10. sequences waiting on EndOfFrame(), systems' EndFrame
//  11. deferred destruction, then a pending scene load
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Clock.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Task.h"
#include "engine/Time.h"

namespace tapfall::engine {

class Engine;
class Resources;
class PreferenceStore;
class ComponentRegistry;

// A service of the engine with hooks into the frame (see the order above). Made on first use by
// Engine::System<T>(), which needs a constructor T(Engine&).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame() {}
    virtual void FixedStep() {}
    virtual void AfterUpdate() {}
    virtual void EndFrame() {}
    // Called just before the objects of the old scene are destroyed by a scene load.
    virtual void BeforeSceneUnload() {}
};

struct EngineOptions {
    uint64_t seed = 1;
    std::vector<std::filesystem::path> resourceRoots;  // searched in order
    std::filesystem::path dataFolder;                  // preference store folder; empty: the user's data folder
    std::unique_ptr<DeviceClock> clock;                // null: the system clock
    bool openPreferences = true;
    // False for an engine whose frames nobody ever sees (the simulator's): effects then skip the work
    // that only shows. What they do to the game stays the same either way.
    bool presents = true;
};

// A small number per type, the same in every engine of the process, handed out on first use: the
// index of the type's entry in the per-engine tables of instances, globals and systems, which are asked
// many times a frame.
size_t NextTypeSlot();
template <class T>
size_t TypeSlotOf() {
    static const size_t slot = NextTypeSlot();
    return slot;
}
template <class T>
size_t TypeSlot() {
    return TypeSlotOf<std::remove_cv_t<T>>();
}

class Engine : public ObjectTable {
public:
    explicit Engine(EngineOptions options = {});
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    // The engine of this thread (the last one made current on it). Throws when there is none.
    static Engine& Current();
    static Engine* CurrentOrNull();
    void MakeCurrent();

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Log& log() { return log_; }
    Random& random() { return random_; }
    // The random source of effects that only show (sparks, beams): kept apart from random(), so the
    // game plays the same whether or not anything is drawn.
    Random& cosmeticRandom() { return cosmeticRandom_; }
    bool presents() const { return options_.presents; }
    DeviceClock& clock() { return *clock_; }
    void SetClock(std::unique_ptr<DeviceClock> c) { clock_ = std::move(c); }
    Resources& resources() { return *resources_; }
    PreferenceStore& prefs() { return *prefs_; }
    ComponentRegistry& registry() { return *registry_; }

    // ---- objects -------------------------------------------------------------------------------
    GameObject& CreateGameObject(std::string name, GameObject* parent = nullptr);
    // Destroys at the end of this frame (children too). Safe while the engine walks the objects.
    void Destroy(GameObject& go);
    void Destroy(Component& c);
    // Destroys now; not allowed while the object's own callbacks run (use Destroy there).
    void DestroyImmediate(GameObject& go);
    // Copies an object with its children and registered components; references that point inside the
    // copied tree are pointed at the copy.
    GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);
    void DontDestroyOnLoad(GameObject& go);

    // Active objects only, first in creation order.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    // Whether FindWithTag would find anything (without working out which one comes first).
    bool AnyWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        // The first in registration order, as a walk over every component would find it.
        T* best = nullptr;
        uint64_t bestSerial = 0;
        for (auto& [kind, info] : idleByKind_) {
            if (!KindIs<T>(info)) continue;
            for (auto* c : info.members)
                if (!c->destroyPending_ && (includeInactive || c->isActiveAndEnabled())) {
                    if (!best || c->serial_ < bestSerial) {
                        best = c->template As<T>();
                        bestSerial = c->serial_;
                    }
                    break;
                }
        }
        return best;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        // Kind by kind, then into registration order, which is the order of the component list.
        std::vector<Component*> found;
        const int kinds = VisitMembersOfType<T>([&](Component* c) { found.push_back(c); }, includeInactive);
        if (kinds > 1)
            std::sort(found.begin(), found.end(), [](const Component* a, const Component* b) { return a->serial_ < b->serial_; });
        std::vector<T*> out;
        out.reserve(found.size());
        for (auto* c : found) out.push_back(c->template As<T>());
        return out;
    }
    // Calls visit on every live component of type T (active ones unless includeInactive), in no
    // particular order: FindObjectsOfType for callers that only add up, without building the list.
    template <class T, class Visit>
    void ForEachObjectOfType(Visit&& visit, bool includeInactive = false) const {
        VisitMembersOfType<T>([&](Component* c) { visit(*c->template As<T>()); }, includeInactive);
    }
    const std::vector<GameObject*>& Roots() const { return roots_; }
    size_t ObjectCount() const { return liveObjects_; }
    // How many objects and components have been destroyed so far: while it stays, every Ref that was
    // live still is.
    uint64_t DestroyedCount() const { return forgotten_; }

    using ObjectTable::Resolve;  // live object behind an id and generation, or null

    // ---- process-wide instances ------------------------------------------------------------------
    // The first live component of a kind that claims the instance wins. Claim returns false for a later
    // duplicate, whose caller then destroys its own object.
    template <class T>
    T* GetInstance() const {
        const size_t slot = TypeSlot<T>();
        if (slot >= instances_.size() || !Resolve(instances_[slot].id)) return nullptr;
        return static_cast<T*>(instances_[slot].object);
    }
    template <class T>
    bool ClaimInstance(T& c) {
        T* cur = GetInstance<T>();
        if (cur && cur != &c) return false;
        const size_t slot = TypeSlot<T>();
        if (slot >= instances_.size()) instances_.resize(slot + 1);
        instances_[slot] = {c.Id(), &c};
        return true;
    }
    template <class T>
    void ReleaseInstance(T& c) {
        if (GetInstance<T>() == &c) instances_[TypeSlot<T>()] = {};
    }
    // Per-engine state that the game would otherwise keep in statics (class-wide flags, static events).
    template <class T>
    T& Globals() {
        const size_t slot = TypeSlot<T>();
        if (slot < globals_.size() && globals_[slot]) return *static_cast<T*>(globals_[slot].get());
        // Made before the table is touched: making it may ask for other globals.
        std::shared_ptr<void> made(new T(), [](void* p) { delete static_cast<T*>(p); });
        if (slot >= globals_.size()) globals_.resize(slot + 1);
        globals_[slot] = std::move(made);
        return *static_cast<T*>(globals_[slot].get());
    }
    // Engine systems (input, tweens, physics, audio, ...), made on first use.
    template <class T>
    T& System() {
        if (T* found = FindSystem<T>()) return *found;
        // Made before the table is touched: making it may ask for other systems, which come first.
        auto sys = std::make_unique<T>(*this);
        T& made = *sys;
        systems_.push_back(std::move(sys));
        const size_t slot = TypeSlot<T>();
        if (slot >= systemIndex_.size()) systemIndex_.resize(slot + 1, nullptr);
        systemIndex_[slot] = &made;
        return made;
    }
    template <class T>
    T* FindSystem() const {
        const size_t slot = TypeSlot<T>();
        return slot < systemIndex_.size() ? static_cast<T*>(systemIndex_[slot]) : nullptr;
    }

    // ---- scenes ----------------------------------------------------------------------------------
    using SceneBuilder = std::function<void(Engine&)>;
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const { return scenes_.count(name) > 0; }
    // Loads at the end of this frame: every object not kept with DontDestroyOnLoad is destroyed, then
    // the scene's builder runs. Unknown names are logged and ignored.
    void LoadScene(const std::string& name);
    // Loads now (outside a frame: start-up and tests).
    void LoadSceneNow(const std::string& name);
    const std::string& ActiveSceneName() const { return activeScene_; }
    bool SceneLoadPending() const { return !pendingScene_.empty(); }

    // ---- sequences -------------------------------------------------------------------------------
    SequenceHandle StartSequence(Component& owner, Task task);
    bool IsSequenceRunning(uint64_t id) const;
    void StopSequence(uint64_t id);
    void StopSequencesOf(const Component& owner);
    size_t RunningSequenceCount() const;
    // Earliest scaled time at which a waiting sequence may resume by time alone (infinity when none).
    double NextTimedWakeup() const;

    // ---- the loop --------------------------------------------------------------------------------
    void Frame(double unscaledDeltaTime, const std::function<void()>& render = {});
    void ApplicationPause(bool paused);
    void ApplicationQuit();
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    bool InFrame() const { return inFrame_; }

    // Logs an exception thrown by a component's callback and carries on.
    void ReportException(const Component* c, const char* where, const std::exception_ptr& e);

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend struct detail::WaitAwaiter;
    friend class Task;

    // Every live component of the kinds that are a T (active ones unless includeInactive), kind by
    // kind, each kind in registration order; returns how many kinds there were.
    template <class T, class Visit>
    int VisitMembersOfType(Visit&& visit, bool includeInactive) const {
        int kinds = 0;
        for (auto& [kind, info] : idleByKind_) {
            if (!KindIs<T>(info)) continue;
            ++kinds;
            for (auto* c : info.members)
                if (!c->destroyPending_ && (includeInactive || c->isActiveAndEnabled())) visit(c);
        }
        return kinds;
    }
    // Whether components of this kind are a T (worked out once per kind and type; a kind with no
    // live members says no without caching).
    template <class T>
    static bool KindIs(IdleCallbacks& info) {
        return !info.members.empty() && info.Is<T>(info.members.front());
    }
    void Adopt(Object& o);
    void Retagged(GameObject& go, const std::string& previous);
    void Untag(GameObject& go, const std::string& tag);
    // The active, live objects with this tag (in no particular order), stopping once there are enough.
    void TaggedCandidates(std::string_view tag, std::vector<GameObject*>& out, size_t enough = SIZE_MAX) const;
    void Forget(Object& o);
    void RegisterComponent(Component& c);
    void UnlistComponent(const Component& c);
    void DestroyNow(GameObject& go);
    void DestroyComponentNow(Component& c);
    void RunPendingStarts();
    void ResumeSequences(WaitKind phase);
    bool WaitOver(const SequenceState& s, WaitKind phase) const;
    void ResumeOne(SequenceState& s);
    void FinishSequence(SequenceState& s);
    void FlushDestroyed();
    void DoSceneLoad(const std::string& name);
    struct PassEntry {
        Component* component;  // null once its kind turned out to have nothing to do in the pass
        uint64_t serial;
    };
    struct Pass {
        std::vector<PassEntry> entries;  // enabled components, in registration order
        uint64_t changes = 0;            // bumped by every insertion and removal
    };
    // A component joins the passes when it gets OnEnable and leaves them when it gets OnDisable.
    void ListEnabled(Component& c);
    void UnlistEnabled(Component& c);
    template <bool IdleCallbacks::*Idle, class F>
    void ForEachComponent(Pass& pass, F&& f);

    EngineOptions options_;
    Time time_;
    Log log_;
    Random random_;
    Random cosmeticRandom_;
    std::unique_ptr<DeviceClock> clock_;
    std::unique_ptr<ComponentRegistry> registry_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<PreferenceStore> prefs_;

    std::vector<std::unique_ptr<GameObject>> owned_;  // per slot: game objects are owned by their slot
    std::vector<uint32_t> freeSlots_;
    std::vector<GameObject*> roots_;
    // Every live object whose tag is not the default one, by tag, so tag searches need not walk the tree.
    std::map<std::string, std::vector<GameObject*>, std::less<>> tagged_;
    uint64_t forgotten_ = 0;
    std::vector<Component*> components_;  // creation order; null where destroyed
    // Per frame pass, the enabled components that may still have work in it, in creation order: a
    // component leaves a list when disabled, or once its kind's callback there turned out to be the
    // empty default.
    Pass fixedUpdaters_, updaters_, lateUpdaters_;
    // Keyed by the type's type_info address (hashing a pointer, not a name); node-stable: components point in.
    mutable std::unordered_map<const std::type_info*, IdleCallbacks> idleByKind_;
    std::vector<Component*> pendingStart_;
    std::vector<ObjectId> destroyQueue_;
    std::vector<ObjectId> componentDestroyQueue_;
    size_t liveObjects_ = 0;
    uint64_t componentSerial_ = 0;

    std::vector<std::unique_ptr<SequenceState>> sequences_;
    uint64_t nextSequenceId_ = 1;

    struct InstanceEntry {
        ObjectId id;              // says whether the claimant still lives; null for none
        void* object = nullptr;   // the claimant as the T it claimed for
    };
    std::vector<InstanceEntry> instances_;  // by TypeSlot
    std::vector<std::shared_ptr<void>> globals_;  // by TypeSlot
    std::vector<EngineSystem*> systemIndex_;      // by TypeSlot
    std::vector<std::unique_ptr<EngineSystem>> systems_;

    std::map<std::string, SceneBuilder> scenes_;
    std::string activeScene_;
    std::string pendingScene_;

    double fixedAccumulator_ = 0;
    uint64_t phaseStamp_ = 1;
    int64_t fixedSteps_ = 0;
    bool compactPending_ = false;
    size_t componentHoles_ = 0;  // destroyed entries still in components_
    bool inFrame_ = false;
    bool quitRequested_ = false;
    bool quitDelivered_ = false;
    bool shuttingDown_ = false;
};

}  // namespace tapfall::engine
