#pragma once
// The object pool of a scene: copies of object templates made in advance and kept inactive, handed
// out by template name (the oldest free copy first) and given back by deactivation. The templates are
// those of the pool settings, then those under "Blocks" and "Prefabs" that carry a PoolBehaviour.
// When no copy is free, a template that allows it grows by one copy; every such copy is counted as
// growth of that template, and the first one of a template is logged as a warning, so a designer
// sees which amountToPool to raise.
#include <map>
#include <unordered_map>
#include <memory>
#include <string>
#include <vector>

#include "board/IObjectPool.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "ui/ObjectPoolItem.h"
#include "ui/PoolBehaviour.h"
#include "ui/PoolerScriptable.h"

namespace tapfall::engine {
class GameObject;
}

namespace tapfall {

class ObjectPooler : public engine::Component, public IObjectPool {
  public:
    static constexpr const char* DefaultRootObjectPoolName = "Pooled Objects";

    std::string rootPoolName = DefaultRootObjectPoolName;
    std::vector<engine::Ref<PoolBehaviour>> pooledObjects;  // every copy made, in making order
    std::vector<ObjectPoolItem> itemsToPool;
    std::shared_ptr<const PoolerScriptable> PoolSettings;

    template <class V>
    static void Describe(V& v) {
        v("rootPoolName", &ObjectPooler::rootPoolName);
    }

    // The pool of the current scene (the last one enabled).
    static ObjectPooler* Instance();
    static ObjectPooler* Instance(engine::Engine& engine);

    engine::GameObject* GetPooledObject(const std::string& name, engine::Object* activatedBy = nullptr,
                                        bool active = true, bool canBeActive = false) override;
    void PutBack(engine::GameObject& obj) override;
    // One new inactive copy; null when the template cannot be made.
    PoolBehaviour* CreatePooledObject(const ObjectPoolItem& item, const engine::GameObject* like = nullptr);
    // Tops the copies of one template up to its amountToPool.
    void CreateObject(const ObjectPoolItem& item);
    engine::GameObject* GetParentPoolObject(const std::string& objectPoolName);
    void ClearNullElements();
    void LoadFromScriptable();
    void HideObjects(const std::string& tag);
    void DestroyObjects(const std::string& tag);

    // Copies of the template called name made on demand, beyond those prepared when the pool was
    // enabled (a copy that could not be built is not counted).
    int Grown(const std::string& name) const;
    // The same for every template that grew, by template name.
    const std::map<std::string, int>& Growth() const { return grown_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    engine::GameObject& Staging();
    void CountGrowth(const ObjectPoolItem& item);
    bool loaded_ = false;
    uint64_t destroyedSeen_ = ~uint64_t(0);
    std::map<std::string, int> grown_;
    // pooledObjects by item name, each in making order, so a request looks only at its own copies.
    std::unordered_map<std::string, std::vector<engine::Ref<PoolBehaviour>>> byName_;
    engine::Ref<engine::GameObject> staging_;
    std::unordered_map<std::string, engine::Ref<engine::GameObject>> parents_;  // by pool name  // inactive: copies are built here so none wakes early
};

}  // namespace tapfall
