/*
 * Finds objects by template path, runs deferred reference lookups and copies object trees. Clone
 * works in passes: objects under an inactive holder, then components, then references, and last
 * the move to the real parent. A map from old ids to copies links the passes, so a reference is
 * re-pointed only after its possible targets exist.
 */
#include "engine/ComponentRegistry.h"

#include "engine/Engine.h"

namespace tapfall::engine {

GameObject* TemplateContext::FindPath(const std::string& path, GameObject* from) const {
    GameObject* base = root_;
    std::string rest = path;
    if (!rest.empty() && rest[0] == '.') {
        base = from ? from : root_;
        // "./Icon" leaves "Icon", and "." leaves nothing, which returns the base itself.
        rest = rest.size() > 1 && rest[1] == '/' ? rest.substr(2) : rest.substr(1);
        if (!rest.empty() && path.size() > 1 && path[1] != '/') return nullptr;  // ".x" is no path
    }
    if (rest.empty()) return base;
    Transform* t = base->transform().Find(rest);
    return t ? &t->gameObject() : nullptr;
}

void TemplateContext::ResolveAll() {
    // The list is moved out first, so a resolver that defers more work does not grow the vector
    // being looped over; that work waits for another call.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& p : pending) p();
}

namespace {
struct CloneJob {
    const GameObject* from;
    GameObject* to;
};
}  // namespace

GameObject& ComponentRegistry::Clone(Engine& engine, const GameObject& original, GameObject* parent) const {
    RefRemap remap;
    std::vector<CloneJob> jobs;
    // Build the object tree inactive first, so nothing wakes before references point at the copy.
    GameObject& holder = engine.CreateGameObject("(instantiate)");
    holder.SetActive(false);
    // A null parent marks the original itself, whose copy goes under the holder.
    std::vector<std::pair<const GameObject*, GameObject*>> stack{{&original, nullptr}};
    GameObject* root = nullptr;
    while (!stack.empty()) {
        auto [from, toParent] = stack.back();
        stack.pop_back();
        GameObject& to = engine.CreateGameObject(from->name, toParent ? toParent : &holder);
        if (!root) root = &to;
        to.SetTag(from->tag());
        to.SetActive(from->activeSelf());
        const Transform& ft = from->transform();
        to.transform().SetLocalPosition(ft.localPosition());
        to.transform().SetLocalRotation(ft.localRotation());
        to.transform().SetLocalScale(ft.localScale());
        remap.Add(RemapKey(from->Id()), &to);
        jobs.push_back({from, &to});
        const auto& ch = ft.children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back({&(*it)->gameObject(), &to});
    }
    // Children were pushed in reverse so they are made in order; fix the order explicitly anyway.
    remap.Sort();
    for (auto& job : jobs) {
        const auto& fromChildren = job.from->transform().children();
        for (size_t i = 0; i < fromChildren.size(); ++i) {
            auto it = remap.find(RemapKey(fromChildren[i]->gameObject().Id()));
            if (it != remap.end()) static_cast<GameObject*>(it->second)->transform().SetSiblingIndex(int(i));
        }
    }
    std::vector<std::pair<const ComponentKind*, Component*>> copies;
    for (auto& job : jobs) {
        for (auto& c : job.from->components()) {
            if (c->IsDestroyPending()) continue;
            const Component& src = *c;
            // Through a reference to a polymorphic class, typeid gives the dynamic type, which
            // picks the right clone function.
            const ComponentKind* kind = Find(typeid(src));
            if (!kind || !kind->clone) {
                engine.log().Errorf("Instantiate: component kind '{}' of '{}' cannot be copied", c->KindName(),
                                    job.from->name);
                continue;
            }
            Component& copy = job.to->AddComponent(kind->clone(*c), kind->name);
            remap.Add(RemapKey(c->Id()), &copy);
            copies.emplace_back(kind, &copy);
        }
    }
    // Adding the components cleared the sorted state, so a second sort is needed.
    remap.Sort();
    // Runs after the copying because a field may point at a component copied later. A reference
    // with no entry, such as one to an object outside the tree, keeps its target.
    for (auto& [kind, copy] : copies)
        for (auto& remapField : kind->remaps) remapField(*copy, remap);
    // Must come before the holder is destroyed, while the root is still its child.
    root->transform().SetParent(parent ? &parent->transform() : nullptr, false);
    engine.DestroyImmediate(holder);
    return *root;
}

}  // namespace tapfall::engine
