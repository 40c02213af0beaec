/*
 * Reads the pool marker out of a template's JSON without building the object, and turns a marker
 * into a pool item. ReadFromTemplate starts FindMarker at the root, which follows embedded
 * templates inward first and looks at the outer components only if that finds nothing.
 */
#include "ui/PoolBehaviour.h"

#include "engine/ObjectTemplate.h"
#include "engine/Resources.h"

namespace tapfall {

namespace {
// Depths 0 to 16 are read and 17 is refused, so templates that embed each other in a circle still
// end the recursion.
constexpr int kMaxNesting = 16;

bool FindMarker(engine::Resources& res, const engine::Json& tree, const std::string& file, PoolBehaviour& out,
                int depth) {
    if (!tree.is_object() || depth > kMaxNesting) return false;
    bool found = false;
    // An embedded root brings its own components; the outer object's components come after them.
    if (tree.contains("template") && tree["template"].is_string()) {
        auto inner = res.LoadTemplate(tree["template"].get<std::string>());
        found = FindMarker(res, inner->tree(), inner->path(), out, depth + 1);
    }
    if (found || !tree.contains("components") || !tree["components"].is_array()) return found;
    const auto& list = tree["components"];
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& c = list[i];
        if (!c.is_object() || c.value("type", std::string()) != "PoolBehaviour") continue;
        // Edited as a copy because the tree is const; "type" and "enabled" are not among the
        // fields Describe lists.
        engine::Json fields = c;
        fields.erase("type");
        fields.erase("enabled");
        engine::JsonReader(fields, file, "components[" + std::to_string(i) + "]").Read(out);
        return true;
    }
    return false;
}
}  // namespace

// parentPath is not carried over: ObjectPooler reads it from the marker on each copy.
ObjectPoolItem PoolBehaviour::ConvertToObjectPoolItem(const TemplateRef& ownTemplate) const {
    ObjectPoolItem item;
    item.objectToPool = ownTemplate;
    item.poolName = poolName;
    item.amountToPool = amountToPool;
    item.shouldExpand = shouldExpand;
    return item;
}

bool PoolBehaviour::ReadFromTemplate(engine::Resources& resources, const engine::ObjectTemplate& tmpl,
                                     PoolBehaviour& out) {
    return FindMarker(resources, tmpl.tree(), tmpl.path(), out, 0);
}

}  // namespace tapfall
