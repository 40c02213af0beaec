/*
 * Keeps copies of templates ready and lends them out by template name. Enabling loads the list of
 * items, claims the engine's instance slot, registers with the board and tops each template up to
 * its amount. CreatePooledObject enters each new copy in both pooledObjects and byName_, and
 * GetPooledObject searches byName_ alone. A copy counts as free while it is inactive, so lending
 * activates it and PutBack only deactivates it. A request that finds no free copy may build one
 * more, which CountGrowth records.
 */
#include "ui/ObjectPooler.h"

#include <algorithm>

#include "board/Item.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"

namespace tapfall {

using engine::GameObject;

ObjectPooler* ObjectPooler::Instance() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    return e ? e->GetInstance<ObjectPooler>() : nullptr;
}

ObjectPooler* ObjectPooler::Instance(engine::Engine& engine) {
    return engine.GetInstance<ObjectPooler>();
}

void ObjectPooler::OnEnable() {
    LoadFromScriptable();
    auto& e = GetEngine();
    // An earlier pool that still holds the slot is released before this one claims it, so the pool
    // enabled last is the one Instance returns.
    if (ObjectPooler* current = e.GetInstance<ObjectPooler>(); current && current != this)
        e.ReleaseInstance(*current);
    e.ClaimInstance(*this);
    IObjectPool::Register(*this, *this);
    ClearNullElements();
    // Runs on every enable, but CreateObject counts the copies already there, so enabling again
    // only replaces missing ones.
    for (const ObjectPoolItem& item : itemsToPool) CreateObject(item);
}

void ObjectPooler::OnDisable() {
    // A disabled pool still owns its copies; the board just stops borrowing from it.
    IObjectPool::Unregister(*this);
}

void ObjectPooler::OnDestroy() {
    // The instance slot is given up only here; OnDisable leaves it, so Instance can still return a
    // disabled pool.
    GetEngine().ReleaseInstance(*this);
    IObjectPool::Unregister(*this);
}

void ObjectPooler::LoadFromScriptable() {
    auto& res = GetEngine().resources();
    PoolSettings = nullptr;
    if (res.Exists(PoolerScriptable::kPath))
        PoolSettings = res.TryLoad<PoolerScriptable>(PoolerScriptable::kPath);
    // Built in a local list and moved into itemsToPool at the end. The settings come first, so for
    // a template listed twice GetPooledObject meets the settings entry before the folder entry.
    std::vector<ObjectPoolItem> list;
    if (PoolSettings) list = PoolSettings->itemsToPool;
    for (const char* folder : {"Blocks", "Prefabs"}) {
        for (const std::string& path : res.List(folder)) {
            // The catch sits inside the loop, so a template with bad data is logged and costs only
            // its own entry.
            try {
                auto tmpl = res.LoadTemplate(path);
                // A fresh marker for each path keeps the fields of one template from leaking into
                // the next.
                PoolBehaviour marker;
                if (PoolBehaviour::ReadFromTemplate(res, *tmpl, marker))
                    list.push_back(marker.ConvertToObjectPoolItem(TemplateRef(path)));
            } catch (const engine::DataError& e) {
                GetEngine().log().Error(std::string("pool: ") + e.what());
            }
        }
    }
    itemsToPool = std::move(list);
    // Set even when the list came out empty, so GetPooledObject does not load again on every
    // request.
    loaded_ = true;
}

GameObject& ObjectPooler::Staging() {
    if (!staging_) {
        GameObject& s = GetEngine().CreateGameObject("(pool staging)", &gameObject());
        s.SetActive(false);
        staging_ = &s;
    }
    return *staging_;
}

// An empty name means the root pool. The root is created without a parent, any other pool object
// under this object; one that Find already knows is reused in both cases.
GameObject* ObjectPooler::GetParentPoolObject(const std::string& objectPoolName) {
    const std::string& name = objectPoolName.empty() ? rootPoolName : objectPoolName;
    // Asked for every copy made: the parent found last time stands while it is still there and awake.
    engine::Ref<GameObject>& known = parents_[name];
    // The name is compared too, because an object renamed since the last call no longer stands for
    // this pool.
    if (GameObject* p = known.Get(); p && !p->IsDestroyPending() && p->activeInHierarchy() && p->name == name)
        return p;
    GameObject* found = GetEngine().Find(name);
    if (!found) found = &GetEngine().CreateGameObject(name, name == rootPoolName ? nullptr : &gameObject());
    known = found;
    return found;
}

// Builds the copy under the inactive staging object, from the live object like when given, else
// from the template. A DataError is logged and gives null, with neither list touched.
PoolBehaviour* ObjectPooler::CreatePooledObject(const ObjectPoolItem& item, const GameObject* like) {
    auto& e = GetEngine();
    const std::string name = item.objectToPool.Name();
    GameObject* copy = nullptr;
    try {
        copy = like ? &e.Instantiate(*like, &Staging())
                    : &e.resources().LoadTemplate(item.objectToPool.Path())->Instantiate(e, &Staging());
    } catch (const engine::DataError& err) {
        e.log().Error(std::string("pool: ") + err.what());
        return nullptr;
    }
    // Must come before the move out of staging: under an active parent a copy that is still active
    // itself would wake.
    copy->SetActive(false);
    copy->transform().SetParent(&GetParentPoolObject(item.poolName)->transform(), false);
    // Copies carry the plain template name, and itemName below gets the same one, which is the key
    // of byName_.
    copy->name = name;
    PoolBehaviour* marker = copy->GetComponent<PoolBehaviour>();
    if (!marker) marker = &copy->AddComponent<PoolBehaviour>();
    marker->itemName = name;
    // The marker may ask for a parent in the scene. "Canvas/Effects" splits at 6: Find gets
    // "Canvas", and the transform found is searched for "Effects". Without a slash the whole path
    // names the parent itself. If either part is missing, the copy stays under its pool object and
    // the error is logged.
    if (!marker->parentPath.empty()) {
        const std::string& path = marker->parentPath;
        const auto slash = path.find('/');
        GameObject* top = e.Find(path.substr(0, slash));
        engine::Transform* parent = top ? &top->transform() : nullptr;
        if (parent && slash != std::string::npos) parent = parent->Find(path.substr(slash + 1));
        if (parent) {
            // The local scale is read before the move and set again after it, so the copy keeps
            // its own size under the new parent.
            const engine::Vec3 scale = copy->transform().localScale();
            copy->transform().SetParent(parent, false);
            copy->transform().SetLocalScale(scale);
        } else {
            e.log().Error("pool: " + name + " names the parent " + path + ", which is not in the scene");
        }
    }
    // Both lists must receive the copy: ClearNullElements relies on pooledObjects holding whatever
    // byName_ holds.
    pooledObjects.emplace_back(marker);
    byName_[name].emplace_back(marker);
    return marker;
}

void ObjectPooler::CreateObject(const ObjectPoolItem& item) {
    if (item.objectToPool.Empty() || !GetEngine().resources().HasTemplate(item.objectToPool.Path())) return;
    const std::string name = item.objectToPool.Name();
    // Counts every living copy, lent or free. With amountToPool 5 and 3 alive, the loop below runs
    // for 3 and 4 and makes two.
    int have = 0;
    if (const auto copies = byName_.find(name); copies != byName_.end())
        for (auto& m : copies->second)
            if (m) ++have;
    // The first copy comes from the template; the rest are copies of it, made before anything can
    // have used it (much quicker than reading the template again).
    const GameObject* first = nullptr;
    for (int i = have; i < item.amountToPool; ++i) {
        PoolBehaviour* made = CreatePooledObject(item, first);
        // A template that failed once would fail for the remaining copies too, so the loop stops
        // after one logged error.
        if (!made) return;
        if (!first) first = &made->gameObject();
    }
}

void ObjectPooler::ClearNullElements() {
    // Nothing destroyed since the last look: nothing to drop.
    const uint64_t destroyed = GetEngine().DestroyedCount();
    if (destroyed == destroyedSeen_) return;
    // Stored before the sweep, so the next call returns at once unless something else has been
    // destroyed.
    destroyedSeen_ = destroyed;
    auto gone = [](const engine::Ref<PoolBehaviour>& m) { return !m; };
    // Every copy in byName_ was also put in pooledObjects, so if nothing is gone here the lists by
    // name need no sweep.
    if (std::erase_if(pooledObjects, gone) == 0) return;
    for (auto& [name, list] : byName_) std::erase_if(list, gone);
}

// Returns the first free copy in making order, or a new one if the template may expand, else null.
// With active false the copy handed out stays inactive and so still counts as free for the next
// request.
GameObject* ObjectPooler::GetPooledObject(const std::string& name, engine::Object* /*activatedBy*/,
                                          bool active, bool canBeActive) {
    // Asked many times a frame while objects elsewhere come and go: only this template's own list is
    // swept, and only when a copy of it turns out to be gone (the whole pool is swept on enable).
    PoolBehaviour* answer = nullptr;
    bool sawGone = false;
    if (const auto copies = byName_.find(name); copies != byName_.end()) {
        for (auto& ref : copies->second) {
            PoolBehaviour* m = ref.Get();
            if (!m) sawGone = true;
            // A copy waiting for destruction still has a valid reference; it is passed over but
            // not swept yet.
            if (!m || m->IsDestroyPending()) continue;
            GameObject& go = m->gameObject();
            // canBeActive lets a caller receive a copy that is already in use.
            if (go.activeSelf() && !canBeActive) continue;
            if (Item* item = go.GetComponent<Item>(); item && !item->canBePooled) continue;
            answer = m;
            break;
        }
        // Done after the loop, since erasing inside it would invalidate the iteration.
        if (sawGone) std::erase_if(copies->second, [](const engine::Ref<PoolBehaviour>& m) { return !m; });
    }
    // Covers a request that arrives before the pool was ever enabled.
    if (!loaded_) LoadFromScriptable();
    if (!answer) {
        for (const ObjectPoolItem& item : itemsToPool) {
            // Entries that may not expand are skipped rather than ending the search, so a second
            // entry of the same name can still allow growth.
            if (item.objectToPool.Empty() || item.objectToPool.Name() != name || !item.shouldExpand) continue;
            if (!GetEngine().resources().HasTemplate(item.objectToPool.Path())) continue;
            answer = CreatePooledObject(item);
            if (answer) CountGrowth(item);
            break;
        }
    }
    if (!answer) return nullptr;
    answer->gameObject().SetActive(active);
    return &answer->gameObject();
}

void ObjectPooler::CountGrowth(const ObjectPoolItem& item) {
    const std::string name = item.objectToPool.Name();
    // The post-increment counts every growth but lets only the first one (old value 0) go on to
    // the warning.
    if (grown_[name]++ > 0) return;
    int prepared = 0;
    // A template may be listed more than once, and CreateObject tops up to each amount in turn:
    // entries of 3 and 5 leave 5 copies, not 8. The largest amount is therefore the number
    // prepared.
    for (const ObjectPoolItem& other : itemsToPool)
        if (other.objectToPool.Name() == name) prepared = std::max(prepared, other.amountToPool);
    GetEngine().log().Warningf(
        "pool: {} ran out of its {} prepared copies and grew; raise amountToPool of {}", name, prepared,
        item.objectToPool.Path());
}

int ObjectPooler::Grown(const std::string& name) const {
    // Uses find rather than the index operator, so asking about a template adds no zero entry to
    // Growth.
    const auto it = grown_.find(name);
    return it == grown_.end() ? 0 : it->second;
}

void ObjectPooler::PutBack(GameObject& obj) {
    // Deactivation is all that makes a copy free again; its parent, position and component state
    // stay as the borrower left them.
    obj.SetActive(false);
}

void ObjectPooler::HideObjects(const std::string& tag) {
    for (PoolBehaviour* m : GetEngine().FindObjectsOfType<PoolBehaviour>())
        if (m->itemName == tag) m->gameObject().SetActive(false);
}

void ObjectPooler::DestroyObjects(const std::string& tag) {
    for (auto& ref : pooledObjects)
        if (ref && ref->itemName == tag) GetEngine().Destroy(*ref);
    // Matches living markers only; references that are already null wait for ClearNullElements.
    std::erase_if(pooledObjects,
                  [&](const engine::Ref<PoolBehaviour>& m) { return m && m->itemName == tag; });
    byName_.erase(tag);
}

}  // namespace tapfall
