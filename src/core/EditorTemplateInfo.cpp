/*
 * Collects an item's editor icons, icon type and layer pictures by walking its raw template JSON,
 * without building the object. FromTemplateTree searches the tree once per component kind, then
 * follows each layer path from the root to read that layer's sprite and placement. A missing
 * component, path or field leaves the defaults in place or is skipped rather than reported.
 */
#include "core/EditorTemplateInfo.h"

#include <sstream>

namespace tapfall {

namespace {
using engine::Json;

// The result points into the given tree, so it is valid while that tree lives unchanged.
const Json* FindComponent(const Json& object, const char* type) {
    if (!object.is_object() || !object.contains("components") || !object["components"].is_array()) return nullptr;
    for (auto& c : object["components"])
        if (c.is_object() && c.value("type", "") == type) return &c;
    return nullptr;
}

// The first object of the tree (depth first) that holds a component of the kind.
const Json* FindObjectWith(const Json& object, const char* type) {
    // The object itself is tested before its children, so a component on the root wins over one
    // deeper down.
    if (FindComponent(object, type)) return &object;
    if (object.is_object() && object.contains("children") && object["children"].is_array())
        for (auto& child : object["children"])
            if (auto* found = FindObjectWith(child, type)) return found;
    return nullptr;
}

// A slash path of child names below an object ("Layers/Layer1").
const Json* FindPath(const Json& object, const std::string& path) {
    const Json* cur = &object;
    std::stringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/')) {
        // Empty and "." parts stay on the current object, so an empty path gives the starting
        // object and "Layers//L1" equals "Layers/L1".
        if (part.empty() || part == ".") continue;
        const Json* next = nullptr;
        if (cur->contains("children") && (*cur)["children"].is_array())
            for (auto& child : (*cur)["children"])
                if (child.is_object() && child.value("name", "") == part) {
                    next = &child;
                    break;
                }
        if (!next) return nullptr;
        cur = next;
    }
    return cur;
}

engine::Vec2 ReadVec2(const Json& j, engine::Vec2 fallback) {
    // A single number stands for both axes: a scale of 0.5 becomes {0.5, 0.5}.
    if (j.is_number()) return {j.get<float>(), j.get<float>()};
    if (j.is_array() && j.size() >= 2 && j[0].is_number() && j[1].is_number()) return {j[0].get<float>(), j[1].get<float>()};
    return fallback;
}
}  // namespace

EditorTemplateInfo EditorTemplateInfo::FromTemplateTree(const Json& tree) {
    EditorTemplateInfo info;
    if (const Json* holder = FindObjectWith(tree, "IconEditor")) {
        // Cannot be null here, because FindObjectWith returns an object that holds this component.
        const Json& c = *FindComponent(*holder, "IconEditor");
        if (c.contains("icon") && c["icon"].is_array())
            for (auto& s : c["icon"])
                if (s.is_string()) info.icons.push_back(s.get<std::string>());
        if (c.contains("iconType") && c["iconType"].is_number_integer())
            info.iconType = EditorIconTypes(c["iconType"].get<int>());
    }
    if (const Json* holder = FindObjectWith(tree, "LayeredBlock")) {
        const Json& c = *FindComponent(*holder, "LayeredBlock");
        if (c.contains("objects") && c["objects"].is_array())
            for (auto& p : c["objects"]) {
                if (!p.is_string()) continue;
                const Json* layer = FindPath(tree, p.get<std::string>());  // template references start at the root
                if (!layer) continue;
                TexPos t;
                // A layer without a SpriteRenderer still gets an entry, its texture left at the
                // default; an unresolved path gets none, so later layers move up one index.
                if (const Json* sr = FindComponent(*layer, "SpriteRenderer"))
                    t.texture = sr->value("sprite", "");
                if (layer->contains("position")) t.pos = ReadVec2((*layer)["position"], {});
                if (layer->contains("scale")) t.scale = ReadVec2((*layer)["scale"], {1, 1});
                if (layer->contains("rotation") && (*layer)["rotation"].is_number())
                    t.rotation = {0, 0, (*layer)["rotation"].get<float>()};
                info.layers.push_back(std::move(t));
            }
    }
    return info;
}

}  // namespace tapfall
