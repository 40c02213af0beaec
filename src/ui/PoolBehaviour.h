#pragma once
// The pool marker. On a template under "Blocks" or "Prefabs" it asks the pool to make copies of that
// template; on every copy it names the template the copy was made from.
#include <string>

#include "core/TemplateRef.h"
#include "engine/Component.h"
#include "ui/ObjectPoolItem.h"

namespace tapfall::engine {
class ObjectTemplate;
class Resources;
}  // namespace tapfall::engine

namespace tapfall {

class PoolBehaviour : public engine::Component {
public:
    std::string poolName;
    int amountToPool = 0;
    bool shouldExpand = true;
    std::string parentPath;  // a scene object ("Canvas/Effects") that becomes the copy's parent
    std::string itemName;    // on a copy: the template's name, the key copies are found by

    template <class V>
    static void Describe(V& v) {
        v("poolName", &PoolBehaviour::poolName);
        v("amountToPool", &PoolBehaviour::amountToPool);
        v("shouldExpand", &PoolBehaviour::shouldExpand);
        v("parentPath", &PoolBehaviour::parentPath);
        v("itemName", &PoolBehaviour::itemName);
    }

    // A pool item for the template this marker belongs to.
    ObjectPoolItem ConvertToObjectPoolItem(const TemplateRef& ownTemplate) const;

    // The marker of a template's root object as written in the template (embedded templates followed),
    // without making the template; false when the root carries none.
    static bool ReadFromTemplate(engine::Resources& resources, const engine::ObjectTemplate& tmpl, PoolBehaviour& out);
};

}  // namespace tapfall
