/*
 * Owns the game objects and drives them frame by frame. Each object sits in a numbered slot whose
 * generation rises when the object goes, so queues and sequences hold ids instead of pointers.
 * Enabled components are listed per pass in registration order; callbacks may change these lists
 * while they are walked. Frame runs fixed steps, updates, waiting sequences, late updates and
 * rendering, and only then carries out queued destroys and a requested scene load.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <stdexcept>

#include "engine/ComponentRegistry.h"
#include "engine/EngineComponents.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"

namespace tapfall::engine {

namespace {
constexpr std::string_view kUntagged = "Untagged";
// Each thread has its own current engine, so MakeCurrent on one thread does not show on another.
thread_local Engine* tCurrent = nullptr;
constexpr int kMaxFixedStepsPerFrame = 200;
}  // namespace

size_t NextTypeSlot() {
    // Only a numbering: every engine keeps its own table, indexed by these numbers.
    static std::atomic<size_t> next{0};
    // Relaxed order is enough because only the uniqueness of the number matters; no other data is
    // published through the counter.
    return next.fetch_add(1, std::memory_order_relaxed);
}

// Both random generators derive from the one seed option but hold separate state, so drawing from
// one does not shift the numbers of the other.
Engine::Engine(EngineOptions options) : options_(std::move(options)), random_(options_.seed),
      cosmeticRandom_(options_.seed ^ 0x5deece66dULL) {
    clock_ = options_.clock ? std::move(options_.clock) : std::make_unique<SystemClock>();
    slots_.resize(1);  // index 0 is the null id
    // Kept the same length as slots_, because both are indexed by ObjectId::index.
    owned_.resize(1);
    registry_ = std::make_unique<ComponentRegistry>();
    RegisterEngineComponents(*registry_);
    resources_ = std::make_unique<Resources>(*this, options_.resourceRoots);
    prefs_ = std::make_unique<PreferenceStore>(log_);
    if (options_.openPreferences)
        prefs_->Open(options_.dataFolder.empty() ? PreferenceStore::DefaultFolder() : options_.dataFolder);
    tCurrent = this;
}

// The engine is current during teardown so that callbacks can reach it. Sequences end first, while
// their owners still exist; systems and globals go last, so OnDisable and OnDestroy still find
// them.
Engine::~Engine() {
    Engine* previous = tCurrent;
    tCurrent = this;
    shuttingDown_ = true;
    for (auto& s : sequences_)
        if (!s->finished && !s->running) FinishSequence(*s);
    sequences_.clear();
    // A copy is walked because DestroyNow erases from roots_.
    auto roots = roots_;
    for (auto* r : roots)
        if (Resolve(r->Id())) DestroyNow(*r);
    systems_.clear();
    systemIndex_.clear();
    globals_.clear();
    // If another engine was current it is put back; otherwise the thread is left with none.
    tCurrent = previous == this ? nullptr : previous;
}

Engine& Engine::Current() {
    if (!tCurrent) throw std::logic_error("no engine is current on this thread");
    return *tCurrent;
}

Engine* Engine::CurrentOrNull() { return tCurrent; }

void Engine::MakeCurrent() { tCurrent = this; }

// ---- object table --------------------------------------------------------------------------------

void Engine::Adopt(Object& o) {
    // Freed slots are reused before the table grows. The slot keeps the generation Forget raised:
    // after {7, 3} is forgotten, the next object there is {7, 4} and the old id no longer matches.
    uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = uint32_t(slots_.size());
        slots_.emplace_back();
        owned_.emplace_back();
    }
    slots_[index].object = &o;
    o.id_ = {index, slots_[index].generation};
    o.engine_ = this;
    o.table_ = this;
}

// Takes the component out of its kind's member list, but leaves a null in components_ so that
// walks by index keep their place. FlushDestroyed closes the holes later.
void Engine::UnlistComponent(const Component& c) {
    if (c.idle_) {
        // Members are kept in registration order, which is serial order.
        auto& members = c.idle_->members;
        auto it = std::lower_bound(members.begin(), members.end(), c.serial_,
                                   [](const Component* m, uint64_t serial) { return m->serial_ < serial; });
        if (it != members.end() && *it == &c) members.erase(it);
    }
    // Compaction only ever moves an entry towards the front, so it is at or below where it was put.
    if (components_.empty()) return;
    // Searches downwards from the last place the entry can be. With listIndex_ 5 and four entries
    // left, the first index looked at is 3. An empty list must have returned before this, or
    // size() - 1 would wrap.
    for (size_t i = std::min(c.listIndex_, components_.size() - 1) + 1; i-- > 0;)
        if (components_[i] == &c) {
            components_[i] = nullptr;
            ++componentHoles_;
            return;
        }
}

// Retires the id but does not free the object, which the caller still has to do. It must run once
// per object, or the slot would be on the free list twice.
void Engine::Forget(Object& o) {
    ++forgotten_;
    Entry& s = slots_[o.id_.index];
    s.object = nullptr;
    ++s.generation;
    freeSlots_.push_back(o.id_.index);
}

void Engine::RegisterComponent(Component& c) {
    c.listIndex_ = components_.size();
    components_.push_back(&c);
    // One record is shared by all components of the same concrete class. Components keep a pointer
    // to it, so the record must stay at its address while they live.
    IdleCallbacks& idle = idleByKind_[&typeid(c)];
    c.idle_ = &idle;
    // Serials start at 1, which lets ForEachComponent use 0 for "nothing visited yet".
    c.serial_ = ++componentSerial_;
    idle.members.push_back(&c);
}

namespace {
auto SerialBelow = [](const auto& entry, uint64_t serial) { return entry.serial < serial; };
}  // namespace

// Enters the component in each pass its kind has a use for, sorted by serial and not by the time
// of enabling. A component switched off and on again therefore keeps its old turn.
void Engine::ListEnabled(Component& c) {
    const IdleCallbacks* idle = c.idle_;
    if (!idle) return;
    auto add = [&](Pass& pass, bool idleThere) {
        if (idleThere) return;
        auto& list = pass.entries;
        // Mostly the newest component: look at the end first.
        auto at = list.empty() || list.back().serial < c.serial_ ? list.end()
                                                                  : std::lower_bound(list.begin(), list.end(), c.serial_, SerialBelow);
        // An entry with the same serial is usually the hole UnlistEnabled left. Filling it moves
        // nothing, so pass.changes stays as it is and a walk under way keeps its index.
        if (at != list.end() && at->serial == c.serial_) {
            at->component = &c;
            return;
        }
        list.insert(at, {&c, c.serial_});
        // Tells a walk under way that positions have shifted and it must search for its place
        // again.
        ++pass.changes;
    };
    add(fixedUpdaters_, idle->fixedUpdate);
    add(updaters_, idle->update);
    add(lateUpdaters_, idle->lateUpdate);
}

void Engine::UnlistEnabled(Component& c) {
    auto remove = [&](Pass& pass) {
        auto& list = pass.entries;
        auto at = std::lower_bound(list.begin(), list.end(), c.serial_, SerialBelow);
        // Finding no entry is normal: the kind may be idle in this pass, or a sweep has already
        // removed the hole.
        if (at == list.end() || at->serial != c.serial_) return;
        // Left as a hole that keeps its place (pooled objects come and go many times a frame): the
        // walk skips it and sweeps the holes out, and the same component enabled again fills it.
        at->component = nullptr;
    };
    remove(fixedUpdaters_);
    remove(updaters_);
    remove(lateUpdaters_);
}

GameObject& Engine::CreateGameObject(std::string name, GameObject* parent) {
    auto go = std::make_unique<GameObject>(std::move(name));
    GameObject& ref = *go;
    Adopt(ref);
    // owned_ is the only owner and uses the index of the id, which is how DestroyNow finds it. The
    // hierarchy and root lists hold plain pointers.
    owned_[ref.Id().index] = std::move(go);
    ++liveObjects_;
    // Straight under its parent (a new object has nothing to keep in place), or on the root list.
    if (parent) {
        ref.transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&ref.transform_);
    } else {
        roots_.push_back(&ref);
    }
    ref.RefreshActive();
    return ref;
}

// Only marks and queues; FlushDestroyed does the work at the end of the frame. The flag keeps an
// object from being queued twice, and the queue holds an id so that an object deleted earlier
// simply no longer resolves.
void Engine::Destroy(GameObject& go) {
    if (go.destroyPending_) return;
    go.destroyPending_ = true;
    destroyQueue_.push_back(go.Id());
}

void Engine::Destroy(Component& c) {
    if (c.destroyPending_) return;
    c.destroyPending_ = true;
    componentDestroyQueue_.push_back(c.Id());
}

// The whole subtree is deleted before this returns, so the caller must not use `go` or anything
// below it afterwards.
void Engine::DestroyImmediate(GameObject& go) { DestroyNow(go); }

// Runs the farewell callbacks but frees nothing; unlisting and deleting are left to the caller.
// Sequences stop first, then OnDisable, then OnDestroy. An exception is logged and does not stop
// the teardown.
void Engine::DestroyComponentNow(Component& c) {
    if (c.destroyed_) return;
    StopSequencesOf(c);
    if (c.enabledCalled_) {
        // Cleared before the callback, so OnDisable is not delivered a second time if the callback
        // leads back here.
        c.enabledCalled_ = false;
        UnlistEnabled(c);
        try {
            c.OnDisable();
        } catch (...) {
            ReportException(&c, "OnDisable", std::current_exception());
        }
    }
    c.destroyed_ = true;
    // A component that was never awoken gets no OnDestroy.
    if (c.awoken_) {
        try {
            c.OnDestroy();
        } catch (...) {
            ReportException(&c, "OnDestroy", std::current_exception());
        }
    }
}

// Works in three steps: collect and mark the subtree, run the callbacks of all its components,
// then unlink and free the objects. No object is freed by this call until the callbacks of the
// whole subtree have run.
void Engine::DestroyNow(GameObject& root) {
    if (!Resolve(root.Id())) return;
    // Collect the subtree first: callbacks below may change the hierarchy.
    std::vector<GameObject*> subtree;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        subtree.push_back(g);
        g->destroyPending_ = true;
        // Pushed in reverse so that the stack gives the children back first to last, each parent
        // before its children.
        for (auto it = g->transform_.children_.rbegin(); it != g->transform_.children_.rend(); ++it)
            stack.push_back(&(*it)->gameObject());
    }
    std::vector<ObjectId> ids;
    for (auto* g : subtree) ids.push_back(g->Id());
    // The inner loop goes by index, so a component that a callback adds to the same object is torn
    // down as well.
    for (auto* g : subtree)
        for (size_t i = 0; i < g->components_.size(); ++i) DestroyComponentNow(*g->components_[i]);
    // Detach the root from its parent or the root list.
    if (Resolve(root.Id())) {
        if (auto* p = root.transform_.parent_) {
            auto& sib = p->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), &root.transform_), sib.end());
            root.transform_.parent_ = nullptr;
            root.transform_.Moved();
        } else {
            roots_.erase(std::remove(roots_.begin(), roots_.end(), &root), roots_.end());
        }
    }
    for (const ObjectId& id : ids) {
        auto* g = static_cast<GameObject*>(Resolve(id));
        if (!g) continue;
        // Only an object without a parent is on the root list (a callback may have made one a root).
        if (!g->transform_.parent_) roots_.erase(std::remove(roots_.begin(), roots_.end(), g), roots_.end());
        for (auto& c : g->components_) {
            if (Resolve(c->Id())) Forget(*c);
            UnlistComponent(*c);
            // pendingStart_ holds plain pointers, so the entry must be cleared before the
            // component is freed. The null is swept out in FlushDestroyed.
            auto ps = std::find(pendingStart_.begin(), pendingStart_.end(), c.get());
            if (ps != pendingStart_.end()) *ps = nullptr;
        }
        compactPending_ = true;
        // The tag index holds plain pointers too. Untagged objects are not in it.
        if (g->tag() != kUntagged) Untag(*g, g->tag());
        // Ownership moves to a local so that the slot is released and the count lowered before the
        // destructor runs at owned.reset().
        std::unique_ptr<GameObject> owned = std::move(owned_[id.index]);
        Forget(*g);
        --liveObjects_;
        owned.reset();
    }
}

// Moved to the root list because DoSceneLoad looks at persistent_ on roots only; below another
// object the flag would have no effect.
void Engine::DontDestroyOnLoad(GameObject& go) {
    if (go.transform().parent()) go.transform().SetParent(nullptr, true);
    go.persistent_ = true;
}

namespace {
GameObject* FindIn(const std::vector<Transform*>& list, std::string_view name);
GameObject* FindBelow(GameObject* g, std::string_view name) {
    // An inactive or dying object hides everything below it from the search.
    if (!g->activeInHierarchy() || g->IsDestroyPending()) return nullptr;
    if (g->name == name) return g;
    return FindIn(g->transform().children(), name);
}
GameObject* FindIn(const std::vector<Transform*>& list, std::string_view name) {
    for (auto* t : list)
        if (auto* f = FindBelow(&t->gameObject(), name)) return f;
    return nullptr;
}
template <class F>
void Walk(GameObject* g, F&& f) {
    if (!g->activeInHierarchy() || g->IsDestroyPending()) return;
    f(g);
    for (auto* ch : g->transform().children()) Walk(&ch->gameObject(), f);
}
}  // namespace

GameObject* Engine::Find(std::string_view name) const {
    // A path "A/B" looks for a root (or any object) named A with a descendant B.
    size_t slash = name.find('/');
    // With a slash, only roots are compared with the first part: for "A/B/C" a root named A is
    // asked for "B/C". If it has no active match, the next root is tried.
    for (auto* r : roots_) {
        if (slash == std::string_view::npos) {
            if (auto* f = FindBelow(r, name)) return f;
        } else if (r->activeInHierarchy() && r->name == name.substr(0, slash)) {
            if (auto* t = r->transform().Find(name.substr(slash + 1)))
                if (t->gameObject().activeInHierarchy()) return &t->gameObject();
        }
    }
    return nullptr;
}

namespace {
// The first active object with the tag, in the order Walk visits them; stops at the first.
GameObject* FindTagBelow(GameObject* g, std::string_view tag) {
    if (!g->activeInHierarchy() || g->IsDestroyPending()) return nullptr;
    if (g->tag() == tag) return g;
    for (auto* ch : g->transform().children())
        if (auto* f = FindTagBelow(&ch->gameObject(), tag)) return f;
    return nullptr;
}
// Found by a tag search: active, and neither it nor a parent on its way out.
bool Findable(const GameObject* g) {
    if (!g->activeInHierarchy()) return false;
    // Destroy marks only the object it is given, so the parents have to be asked as well.
    for (const Transform* t = &g->transform(); t; t = t->parent())
        if (t->gameObject().IsDestroyPending()) return false;
    return true;
}
}  // namespace

// Called after the tag has changed: go.tag() is the new one and `previous` tells which list still
// holds the object.
void Engine::Retagged(GameObject& go, const std::string& previous) {
    const bool was = previous != kUntagged;
    const bool is = go.tag() != kUntagged;
    if (was) Untag(go, previous);
    if (is) tagged_[go.tag()].push_back(&go);
}

void Engine::Untag(GameObject& go, const std::string& tag) {
    auto it = tagged_.find(tag);
    if (it == tagged_.end()) return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), &go), list.end());
}

// Appends matches in the order they were tagged, which need not be tree order. `enough` ends the
// search early for callers that need only a few.
void Engine::TaggedCandidates(std::string_view tag, std::vector<GameObject*>& out, size_t enough) const {
    auto it = tagged_.find(tag);
    if (it == tagged_.end()) return;
    for (GameObject* g : it->second)
        if (Findable(g)) {
            out.push_back(g);
            if (out.size() >= enough) return;
        }
}

// The index says which objects qualify; only when several do is the tree walked, for its order. The
// default tag is not indexed: its searches always walk.
GameObject* Engine::FindWithTag(std::string_view tag) const {
    if (tag != kUntagged) {
        std::vector<GameObject*> found;
        // One match is the answer whatever the order; a second one already shows that the tree
        // must be walked.
        TaggedCandidates(tag, found, 2);
        if (found.size() <= 1) return found.empty() ? nullptr : found.front();
    }
    for (auto* r : roots_)
        if (auto* f = FindTagBelow(r, tag)) return f;
    return nullptr;
}

bool Engine::AnyWithTag(std::string_view tag) const {
    // The default tag has no index entry, so asking the index would always say no.
    if (tag == kUntagged) return FindWithTag(tag) != nullptr;
    std::vector<GameObject*> found;
    TaggedCandidates(tag, found, 1);
    return !found.empty();
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    if (tag != kUntagged) {
        TaggedCandidates(tag, out);
        if (out.size() <= 1) return out;
        // The matches came in tagging order, so they are dropped and gathered again in tree order.
        out.clear();
    }
    for (auto* r : roots_)
        Walk(r, [&](GameObject* g) {
            if (g->tag() == tag) out.push_back(g);
        });
    return out;
}

GameObject& Engine::Instantiate(const GameObject& original, GameObject* parent) {
    return registry_->Clone(*this, original, parent);
}

// ---- scenes --------------------------------------------------------------------------------------

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) { scenes_[name] = std::move(builder); }

// Only notes the name; Frame loads the scene at its end. A second request in the same frame
// replaces the first.
void Engine::LoadScene(const std::string& name) {
    if (!scenes_.count(name)) {
        log_.Errorf("Scene '{}' couldn't be loaded: it is not registered", name);
        return;
    }
    pendingScene_ = name;
}

// Tears down the old scene within the call, so a caller that belongs to an object without
// persistence is deleted before this returns.
void Engine::LoadSceneNow(const std::string& name) {
    if (!scenes_.count(name)) {
        log_.Errorf("Scene '{}' couldn't be loaded: it is not registered", name);
        return;
    }
    DoSceneLoad(name);
}

void Engine::DoSceneLoad(const std::string& name) {
    for (auto& s : systems_) s->BeforeSceneUnload();
    auto roots = roots_;
    for (auto* r : roots)
        if (Resolve(r->Id()) && !r->persistent_) DestroyNow(*r);
    // Clears destroys queued on persistent objects too, so the builder starts with none left over
    // from the old scene.
    FlushDestroyed();
    activeScene_ = name;
    // Copied so that the builder may register a scene under its own name while it is running.
    auto builder = scenes_[name];
    try {
        builder(*this);
    } catch (const std::exception& e) {
        // What the builder made before it threw stays, and the scene still counts as the active
        // one.
        log_.Errorf("Scene '{}' failed to build: {}", name, e.what());
    }
}

// ---- sequences -----------------------------------------------------------------------------------

SequenceHandle Engine::StartSequence(Component& owner, Task task) {
    if (!task.Valid()) return {};
    if (!owner.owner_ || !owner.owner_->activeInHierarchy() || owner.destroyed_) {
        log_.Errorf("Sequence couldn't be started because the game object '{}' is inactive",
                    owner.owner_ ? owner.owner_->name : std::string("?"));
        return {};
    }
    // Lets StopSequencesOf return at once for the components that never started a sequence.
    owner.startedSequence_ = true;
    auto state = std::make_unique<SequenceState>();
    SequenceState& s = *state;
    s.id = nextSequenceId_++;
    s.engine = this;
    // The state now owns the coroutine, and FinishSequence destroys it. The promise may keep a
    // plain pointer to the state because sequences_ stores pointers and its growth does not move
    // the state.
    s.root = task.Release();
    s.root.promise().sequence = &s;
    s.resumePoint = s.root;
    s.ownerIndex = owner.Id().index;
    s.ownerGeneration = owner.Id().generation;
    sequences_.push_back(std::move(state));
    // Runs the body up to its first wait before returning, so the sequence may already be finished
    // when the caller gets the handle. It is listed first so that the body can be found by its id.
    ResumeOne(s);
    return {this, s.id};
}

bool Engine::IsSequenceRunning(uint64_t id) const {
    for (auto& s : sequences_)
        if (s->id == id) return !s->finished && !s->stopRequested;
    return false;
}

void Engine::StopSequence(uint64_t id) {
    for (auto& s : sequences_)
        if (s->id == id && !s->finished) {
            // A coroutine cannot be destroyed while it is executing. The request is noted, and
            // ResumeOne finishes it once the body has given control back.
            if (s->running)
                s->stopRequested = true;
            else
                FinishSequence(*s);
            return;
        }
}

void Engine::StopSequencesOf(const Component& owner) {
    if (!owner.startedSequence_) return;
    for (size_t i = 0; i < sequences_.size(); ++i) {
        SequenceState& s = *sequences_[i];
        // The generation is compared as well, because another object may have taken over the slot
        // index.
        if (s.finished || s.ownerIndex != owner.Id().index || s.ownerGeneration != owner.Id().generation) continue;
        if (s.running)
            s.stopRequested = true;
        else
            FinishSequence(s);
    }
}

size_t Engine::RunningSequenceCount() const {
    return size_t(std::count_if(sequences_.begin(), sequences_.end(),
                                [](auto& s) { return !s->finished && !s->stopRequested; }));
}

// The earliest game time at which a sequence wakes, or infinity when none is left. Waits until 12
// and 15 give 12; add one that waits for the next frame and the answer is the current time.
double Engine::NextTimedWakeup() const {
    double best = std::numeric_limits<double>::infinity();
    for (auto& s : sequences_) {
        if (s->finished) continue;
        if (s->wait == WaitKind::Seconds)
            best = std::min(best, s->until);
        else
            return time_.time;  // something wakes by frames or conditions: no time can be skipped
    }
    return best;
}

void Engine::ResumeOne(SequenceState& s) {
    if (s.finished || !s.resumePoint) return;
    s.running = true;
    // The old wait is cleared before resuming, so what is found afterwards was set by the body
    // during this run.
    s.wait = WaitKind::None;
    s.predicate = nullptr;
    s.resumePoint.resume();
    s.running = false;
    if (s.root.done() || s.stopRequested || !s.resumePoint) FinishSequence(s);
}

void Engine::FinishSequence(SequenceState& s) {
    if (s.finished) return;
    // Set before anything else, because destroying the coroutine runs the destructors of its
    // locals, and these may call back into the engine. The state itself stays listed until
    // FlushDestroyed removes it.
    s.finished = true;
    compactPending_ = true;
    if (s.root) {
        // The error lives in the promise, so it must be reported before destroy() frees it. If the
        // owner is gone, the report names it "?".
        if (s.root.done() && s.root.promise().error) {
            auto* owner = static_cast<Component*>(Resolve({s.ownerIndex, s.ownerGeneration}));
            ReportException(owner, "a sequence", s.root.promise().error);
        }
        auto root = s.root;
        s.root = {};
        s.resumePoint = {};
        root.destroy();
    }
}

// Each pass raises phaseStamp_, so a sequence stamped during the pass is left for a later one.
// Waits for the end of a frame or a fixed step are answered only in their own phase, all others
// only in the pass after Update.
bool Engine::WaitOver(const SequenceState& s, WaitKind phase) const {
    if (s.finished || s.running || s.stamp >= phaseStamp_) return false;
    switch (s.wait) {
        case WaitKind::EndOfFrame: return phase == WaitKind::EndOfFrame;
        // Here `until` is a step count, not a time: with 7 the sequence resumes once fixedSteps_
        // is 8.
        case WaitKind::FixedStep: return phase == WaitKind::FixedStep && double(fixedSteps_) > s.until;
        default: break;
    }
    if (phase != WaitKind::None) return false;
    switch (s.wait) {
        case WaitKind::NextFrame: return s.suspendedFrame < time_.frameCount;
        case WaitKind::Seconds: return time_.time >= s.until;
        case WaitKind::Realtime: return time_.unscaledTime >= s.until;
        // Without a predicate, Until does not end by itself, while While ends at once.
        case WaitKind::Until: return s.predicate && s.predicate();
        case WaitKind::While: return !s.predicate || !s.predicate();
        default: return false;
    }
}

void Engine::ResumeSequences(WaitKind phase) {
    ++phaseStamp_;
    size_t count = sequences_.size();  // sequences started during the pass already ran to their first wait
    for (size_t i = 0; i < count && i < sequences_.size(); ++i) {
        SequenceState& s = *sequences_[i];
        bool over = false;
        try {
            over = WaitOver(s, phase);
        } catch (...) {
            ReportException(static_cast<Component*>(Resolve({s.ownerIndex, s.ownerGeneration})), "a wait condition",
                            std::current_exception());
            // A condition that throws ends its sequence; otherwise it would be asked again, and
            // could throw again, in every pass.
            FinishSequence(s);
        }
        if (over) ResumeOne(s);
    }
}

// ---- the loop ------------------------------------------------------------------------------------

template <bool IdleCallbacks::*Idle, class F>
void Engine::ForEachComponent(Pass& pass, F&& f) {
    // Callbacks may enable, disable or add components: after a change the walk finds its place again
    // by registration order, so each component still comes up at most once, in order.
    auto& list = pass.entries;
    bool dropped = false;
    uint64_t last = 0;
    size_t i = 0;
    uint64_t seen = pass.changes;
    for (;;) {
        if (pass.changes != seen) {
            seen = pass.changes;
            // Continues at the first serial above the last one visited. If serial 3 is inserted
            // after 5 has run, the walk goes on above 5, and 3 waits for the next pass.
            i = size_t(std::upper_bound(list.begin(), list.end(), last,
                                        [](uint64_t serial, const PassEntry& e) { return serial < e.serial; }) -
                       list.begin());
        }
        if (i >= list.size()) break;
        PassEntry& e = list[i++];
        last = e.serial;
        Component* c = e.component;
        if (!c) {
            dropped = true;
            continue;
        }
        // The flag is shared by the whole kind, so once it is set each of its entries is dropped
        // when the walk reaches it.
        if (c->idle_->*Idle) {
            e.component = nullptr;
            dropped = true;
            continue;
        }
        // Skipped but kept in the list, so it gets its turn in a later pass once it has started.
        if (!c->started_ || !c->isActiveAndEnabled()) continue;
        f(*c);
    }
    if (dropped) {
        list.erase(std::remove_if(list.begin(), list.end(), [](const PassEntry& e) { return !e.component; }), list.end());
        // The sweep has moved entries, so any other walk still open on this pass has to find its
        // place again.
        ++pass.changes;
    }
}

void Engine::RunPendingStarts() {
    // Start may enable more components: keep going until none is left (bounded).
    for (int round = 0; round < 16 && !pendingStart_.empty(); ++round) {
        // The list is moved out so that components added by a Start go into a fresh list for the
        // next round. What is left after 16 rounds waits for the next call.
        auto batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (auto* c : batch) {
            if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
            // Set before the call, so a Start that throws is not run again.
            c->started_ = true;
            try {
                c->Start();
            } catch (...) {
                ReportException(c, "Start", std::current_exception());
            }
        }
    }
}

void Engine::Frame(double unscaledDeltaTime, const std::function<void()>& render) {
    Engine* previous = tCurrent;
    tCurrent = this;
    inFrame_ = true;
    // A negative step counts as 0 and a long stall is cut to the maximum. unscaledTime adds up the
    // cut value too, so it can fall behind real time.
    double dt = std::clamp(unscaledDeltaTime, 0.0, time_.maximumDeltaTime);
    time_.unscaledDeltaTime = dt;
    time_.unscaledTime += dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    ++time_.frameCount;

    // The system loops go by index, so a system added during a callback does not invalidate them.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeginFrame();

    fixedAccumulator_ += time_.deltaTime;
    int steps = 0;
    // Fixed steps overwrite deltaTime with their own length; the frame's value is put back after
    // them.
    double realDelta = time_.deltaTime;
    // The small allowance keeps rounding from delaying a step that is due. With a fixed step of
    // 0.02 and a frame of 0.05, two steps run and 0.01 is carried over.
    while (fixedAccumulator_ + 1e-9 >= time_.fixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        time_.fixedTime += time_.fixedDeltaTime;
        time_.inFixedStep = true;
        time_.deltaTime = time_.fixedDeltaTime;
        // Repeated in every step, so a component enabled in the step before gets its Start ahead
        // of its first FixedUpdate.
        RunPendingStarts();
        ForEachComponent<&IdleCallbacks::fixedUpdate>(fixedUpdaters_, [&](Component& c) {
            try {
                c.FixedUpdate();
            } catch (...) {
                ReportException(&c, "FixedUpdate", std::current_exception());
            }
        });
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep();
        // Raised before the sequences are asked, because WaitOver wants the count to be above the
        // stored one.
        ++fixedSteps_;
        ResumeSequences(WaitKind::FixedStep);
        time_.inFixedStep = false;
        ++steps;
    }
    if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = 0;  // too far behind: drop the backlog
    time_.deltaTime = realDelta;

    // Needed here as well: a short frame may run no fixed step at all, and fixed steps may have
    // enabled new components.
    RunPendingStarts();
    ForEachComponent<&IdleCallbacks::update>(updaters_, [&](Component& c) {
        try {
            c.Update();
        } catch (...) {
            ReportException(&c, "Update", std::current_exception());
        }
    });
    // Ordinary waits end between Update and LateUpdate, so LateUpdate already sees what the
    // sequences changed.
    ResumeSequences(WaitKind::None);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->AfterUpdate();
    ForEachComponent<&IdleCallbacks::lateUpdate>(lateUpdaters_, [&](Component& c) {
        try {
            c.LateUpdate();
        } catch (...) {
            ReportException(&c, "LateUpdate", std::current_exception());
        }
    });

    if (render) render();

    // Comes before the destroys, so objects queued during this frame still exist for these
    // sequences.
    ResumeSequences(WaitKind::EndOfFrame);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->EndFrame();
    FlushDestroyed();
    if (!pendingScene_.empty()) {
        // Taken out before loading, so a LoadScene call from the builder is kept and carried out
        // at the end of the next frame.
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        DoSceneLoad(name);
    }
    inFrame_ = false;
    tCurrent = previous ? previous : this;
}

void Engine::FlushDestroyed() {
    // OnDestroy may destroy more: repeat until nothing is queued (bounded against loops).
    for (int round = 0; round < 64 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++round) {
        // The queue is moved out first, so destroys requested by callbacks collect for the next
        // round. Single components go before whole objects.
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto id : comps) {
            auto* c = static_cast<Component*>(Resolve(id));
            if (!c) continue;
            DestroyComponentNow(*c);
            // Read before the component is freed; the erase below deletes it and therefore has to
            // be the last step.
            GameObject* g = c->owner_;
            UnlistComponent(*c);
            auto ps = std::find(pendingStart_.begin(), pendingStart_.end(), c);
            if (ps != pendingStart_.end()) *ps = nullptr;
            Forget(*c);
            auto& list = g->components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }), list.end());
        }
        auto gos = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto id : gos)
            if (auto* g = static_cast<GameObject*>(Resolve(id))) DestroyNow(*g);
    }
    if (compactPending_) {
        compactPending_ = false;
        // The creation-order list is closed up once half of it is holes: walks skip holes anyway.
        if (componentHoles_ * 2 >= components_.size()) {
            // With ten entries, five holes are enough to close up and four are not. listIndex_ is
            // not updated, which is why UnlistComponent searches downwards.
            components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
            componentHoles_ = 0;
        }
        pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), nullptr), pendingStart_.end());
        // A running sequence can get here by loading a scene at once. Its state must not be moved
        // or freed under ResumeOne, so the clean-up waits; finishing that sequence sets
        // compactPending_ again.
        bool anyRunning = std::any_of(sequences_.begin(), sequences_.end(), [](auto& s) { return s->running; });
        if (!anyRunning)
            sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(), [](auto& s) { return s->finished; }),
                             sequences_.end());
    }
}

// Walks the full creation-order list, not the passes, so components whose kind has no update
// callback are told too.
void Engine::ApplicationPause(bool paused) {
    Engine* previous = tCurrent;
    tCurrent = this;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (!c || !c->isActiveAndEnabled()) continue;
        try {
            c->OnApplicationPause(paused);
        } catch (...) {
            ReportException(c, "OnApplicationPause", std::current_exception());
        }
    }
    tCurrent = previous ? previous : this;
}

void Engine::ApplicationQuit() {
    // Quit is delivered once, however often it is requested.
    if (quitDelivered_) return;
    quitDelivered_ = true;
    Engine* previous = tCurrent;
    tCurrent = this;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (!c || !c->isActiveAndEnabled()) continue;
        try {
            c->OnApplicationQuit();
        } catch (...) {
            ReportException(c, "OnApplicationQuit", std::current_exception());
        }
    }
    tCurrent = previous ? previous : this;
}

void Engine::ReportException(const Component* c, const char* where, const std::exception_ptr& e) {
    std::string what = "unknown exception";
    try {
        // Rethrowing is how the message is reached through an exception_ptr, so `e` must not be
        // null. Anything not derived from std::exception keeps the default text.
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        what = ex.what();
    } catch (...) {
    }
    std::string owner = c && c->owner_ ? c->owner_->name : std::string("?");
    log_.Errorf("Exception in {} of '{}' ({}): {}", where, owner, c ? c->KindName() : std::string("?"), what);
}

}  // namespace tapfall::engine
