/*
 * Turns a template's JSON tree into game objects. Builder walks the tree recursively, creating
 * objects inactive, filling their components and recording the active flags for later. Instantiate
 * runs it below an inactive holder, resolves references, applies the flags, and only then moves
 * the root to its real parent, which is when components can wake. InstantiateCopy keeps one such
 * result per path in the engine's globals and clones it. Reading errors leave as exceptions after
 * the holder has been destroyed.
 */
#include "engine/ObjectTemplate.h"

#include <unordered_map>

#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/Resources.h"

namespace tapfall::engine {

namespace {
// Bounds embedding, so a template that embeds itself ends in an error instead of endless
// recursion. The outermost template is level 0, so level 16 still builds and 17 fails.
constexpr int kMaxTemplateNesting = 16;

struct Builder {
    Engine& engine;
    TemplateContext* ctx = nullptr;
    std::vector<std::pair<GameObject*, bool>> activeFlags;  // applied once everything is built

    // Needs a non-null parent and a set ctx. Handles both a plain object and one that embeds a
    // template; in the second case the keys beside "template" are applied on top of the finished
    // embedded root.
    GameObject& Build(const JsonReader& r, GameObject* parent, int nesting) {
        r.Expect(Json::value_t::object, "an object");
        if (nesting > kMaxTemplateNesting) r.Fail("templates nested too deep");
        std::shared_ptr<const ObjectTemplate> embedded;
        if (r.Has("template")) {
            std::string path = r["template"].As<std::string>();
            try {
                embedded = engine.resources().LoadTemplate(path);
            } catch (const DataError& e) {
                // Reports the failure again at the embedding key, so the message also shows which
                // template asked for the broken one.
                r["template"].Fail(std::string("cannot load template: ") + e.what());
            }
        }
        r.RejectUnknown({"name", "tag", "active", "position", "rotation", "scale", "components", "children",
                         "template"});
        GameObject* go;
        if (embedded) {
            // Paths inside the embedded template are relative to its own root.
            JsonReader inner(embedded->tree(), embedded->path());
            TemplateContext* outer = ctx;
            TemplateContext innerCtx(engine, *parent);
            // AddComponent reads through ctx, so the embedded template's components register with
            // the inner context. It is resolved before the outer template adds its own components
            // and children.
            ctx = &innerCtx;
            try {
                go = &Build(inner, parent, nesting + 1);
                innerCtx.SetRoot(*go);
                innerCtx.ResolveAll();
            } catch (...) {
                // innerCtx dies as the exception leaves, so ctx must not go on pointing at it.
                ctx = outer;
                throw;
            }
            ctx = outer;
        } else {
            std::string name = "GameObject";
            r.Optional("name", name);
            go = &engine.CreateGameObject(name, parent);
            go->SetActive(false);
        }
        bool active = true;
        if (embedded) {
            // the embedded template's own flag stays unless overridden here
            for (auto& [g, a] : activeFlags)
                if (g == go) active = a;
        }
        r.Optional("name", go->name);
        if (r.Has("tag")) go->SetTag(r["tag"].As<std::string>());
        r.Optional("active", active);
        Transform& t = go->transform();
        if (r.Has("position")) t.SetLocalPosition(r["position"].As<Vec3>());
        if (r.Has("rotation")) t.SetLocalRotation(r["rotation"].As<float>());
        if (r.Has("scale")) {
            const JsonReader s = r["scale"];
            // A single number scales uniformly, and two numbers leave z at 1: [2, 3] gives (2, 3,
            // 1).
            if (s.value().is_number()) t.SetLocalScale(s.As<float>());
            else {
                Vec3 v{1, 1, 1};
                if (s.IsArray() && s.Size() == 2) {
                    Vec2 xy = s.As<Vec2>();
                    v = {xy.x, xy.y, 1};
                } else {
                    v = s.As<Vec3>();
                }
                t.SetLocalScale(v);
            }
        }
        if (r.Has("components")) {
            JsonReader list = r["components"];
            list.Expect(Json::value_t::array, "an array of components");
            for (size_t i = 0; i < list.Size(); ++i) AddComponent(list.At(i), *go);
        }
        if (r.Has("children")) {
            JsonReader list = r["children"];
            list.Expect(Json::value_t::array, "an array of objects");
            // Nesting is passed on unchanged, because it counts embedded templates and not the
            // depth of children.
            for (size_t i = 0; i < list.Size(); ++i) Build(list.At(i), go, nesting);
        }
        // An embedded root already has an entry from its inner Build, which is updated here so
        // each object keeps one flag. If the template says false and the embedding object says
        // true, the entry becomes true; if the embedding object says nothing, it stays false.
        bool replaced = false;
        for (auto& [g, a] : activeFlags)
            if (g == go) {
                a = active;
                replaced = true;
            }
        if (!replaced) activeFlags.emplace_back(go, active);
        return *go;
    }

    void AddComponent(const JsonReader& r, GameObject& go) {
        r.Expect(Json::value_t::object, "a component object");
        if (!r.Has("type")) r.Fail("component without \"type\"");
        std::string type = r["type"].As<std::string>();
        const ComponentKind* kind = engine.registry().Find(type);
        if (!kind) r["type"].Fail("unknown component kind '" + type + "'");
        std::unique_ptr<Component> c = kind->create();
        // Set before the fields are read, since every reader receives this context.
        ctx->current = &go;
        bool enabled = true;
        for (auto& key : r.Keys()) {
            if (key == "type") continue;
            if (key == "enabled") {
                r[key].Read(enabled);
                continue;
            }
            auto f = kind->fields.find(key);
            if (f == kind->fields.end()) r[key].Fail("unknown field '" + key + "' of component kind '" + type + "'");
            f->second.read(*c, r[key], *ctx);
        }
        c->SetEnabled(enabled);
        // The component is attached only after its fields are read; if one throws, the unique_ptr
        // still owns it and frees it.
        go.AddComponent(std::move(c), type);
    }
};
}  // namespace

// Falls back to the resource path when the root has no string name. An embedded template is not
// opened to look for one.
std::string ObjectTemplate::RootName() const {
    const Json& tree = *tree_;
    if (tree.is_object() && tree.contains("name") && tree["name"].is_string()) return tree["name"].get<std::string>();
    return path_;
}

GameObject& ObjectTemplate::Instantiate(Engine& engine, GameObject* parent) const {
    Builder b{engine};
    // The tree is built below an inactive holder so no component wakes before its fields are set.
    GameObject& holder = engine.CreateGameObject("(template)");
    holder.SetActive(false);
    GameObject* root = nullptr;
    try {
        JsonReader r(*tree_, path_);
        TemplateContext ctx(engine, holder);
        b.ctx = &ctx;
        root = &b.Build(r, &holder, 0);
        // Resolving waits for the whole tree, so references can reach objects built later than the
        // component naming them.
        ctx.SetRoot(*root);
        ctx.ResolveAll();
    } catch (...) {
        engine.DestroyImmediate(holder);
        throw;
    }
    // The holder is still inactive here, so setting the flags wakes nothing. The root must then
    // leave the holder before the holder is destroyed, or it would go with it.
    for (auto& [g, a] : b.activeFlags) g->SetActive(a);
    root->transform().SetParent(parent ? &parent->transform() : nullptr, false);
    engine.DestroyImmediate(holder);
    return *root;
}

namespace {
struct TemplatePrototypes {
    Ref<GameObject> holder;  // inactive and kept across scene loads, so nothing below it ever wakes
    struct Entry {
        // Only compared as an identity, never read through.
        const Json* tree = nullptr;  // the template text it was built from
        Ref<GameObject> prototype;
    };
    std::unordered_map<std::string, Entry> byPath;
};
}  // namespace

GameObject& ObjectTemplate::InstantiateCopy(Engine& engine, GameObject* parent) const {
    auto& prototypes = engine.Globals<TemplatePrototypes>();
    GameObject* holder = prototypes.holder.Get();
    if (!holder) {
        holder = &engine.CreateGameObject("(prototypes)");
        holder->SetActive(false);
        engine.DontDestroyOnLoad(*holder);
        prototypes.holder = holder;
    }
    auto& entry = prototypes.byPath[path_];
    GameObject* prototype = entry.prototype.Get();
    // Rebuilds when the prototype is gone or about to go, or when this template holds a different
    // tree under the same path. The entry is written only after Instantiate returns, so a throw
    // leaves the next call to try again.
    if (!prototype || entry.tree != tree_.get() || prototype->IsDestroyPending()) {
        prototype = &Instantiate(engine, holder);
        entry = {tree_.get(), prototype};
    }
    return engine.Instantiate(*prototype, parent);
}

}  // namespace tapfall::engine
