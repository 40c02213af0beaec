#pragma once
// An object template: a JSON tree of objects with their components, made into live objects on demand.
//
//   { "name": "Item", "tag": "Item", "active": true,
//     "position": [0, 0, 0], "rotation": 0, "scale": [1, 1, 1],
//     "components": [ { "type": "SpriteRenderer", "sprite": "Blocks/item_0", "order": 2 } ],
//     "children": [ { "name": "Icon", ... } ] }
//
// A child may instead say { "template": "Prefabs/Other", "name": ..., "position": ... } to embed
// another template. Every error names the template's file and the path inside it.
#include <memory>
#include <string>

#include "engine/Json.h"

namespace tapfall::engine {

class Engine;
class GameObject;

class ObjectTemplate {
public:
    ObjectTemplate(std::string resourcePath, Json tree)
        : path_(std::move(resourcePath)), tree_(std::make_shared<const Json>(std::move(tree))) {}
    // Shares an already parsed text (the resources' cache, which other engines may share too).
    ObjectTemplate(std::string resourcePath, std::shared_ptr<const Json> tree)
        : path_(std::move(resourcePath)), tree_(std::move(tree)) {}
    const std::string& path() const { return path_; }
    const Json& tree() const { return *tree_; }
    std::string RootName() const;

    // Builds a live copy under parent (null: a root). Throws DataError and leaves nothing behind when
    // the template is wrong. Awake and OnEnable run once the whole tree is built and its references set.
    GameObject& Instantiate(Engine& engine, GameObject* parent = nullptr) const;
    // The same result, for templates made many times: the first call builds a sleeping prototype that
    // this engine keeps (inactive, across scene loads), and every call copies it, which skips reading
    // the template's text again.
    GameObject& InstantiateCopy(Engine& engine, GameObject* parent = nullptr) const;

private:
    std::string path_;
    std::shared_ptr<const Json> tree_;  // never null
};

}  // namespace tapfall::engine
