#pragma once
// A level's reference to a target kind by resource path ("Targets/Block_0"). Level::Load resolves it,
// after which it reads like the kind itself (target->countFromField).
// JSON: the path as text.
#include <memory>
#include <string>

#include "core/TargetScriptable.h"
#include "engine/Json.h"

namespace tapfall {

class TargetKindRef {
public:
    TargetKindRef() = default;
    TargetKindRef(std::string resourcePath) : path_(std::move(resourcePath)) {}  // NOLINT: reads like a path
    TargetKindRef(const char* resourcePath) : path_(resourcePath) {}              // NOLINT

    const std::string& Path() const { return path_; }
    bool Resolved() const { return kind_ != nullptr; }
    void Resolve(std::shared_ptr<const TargetScriptable> kind) { kind_ = std::move(kind); }
    // Throws std::logic_error when the kind has not been loaded.
    const TargetScriptable& Get() const;
    const TargetScriptable& operator*() const { return Get(); }
    const TargetScriptable* operator->() const { return &Get(); }

    // Same path and, when both are resolved, the same kind contents.
    bool operator==(const TargetKindRef& o) const {
        return path_ == o.path_ && (!kind_ || !o.kind_ || *kind_ == *o.kind_);
    }

private:
    std::string path_;
    std::shared_ptr<const TargetScriptable> kind_;
};

void ReadJson(const engine::JsonReader& r, TargetKindRef& out);
engine::Json WriteJson(const TargetKindRef& v);

}  // namespace tapfall
