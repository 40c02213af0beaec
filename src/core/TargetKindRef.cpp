/*
 * Guards access to a target kind until it is loaded, and stores the reference in JSON as its path
 * alone.
 */
#include "core/TargetKindRef.h"

#include <stdexcept>

namespace tapfall {

const TargetScriptable& TargetKindRef::Get() const {
    if (!kind_) throw std::logic_error("target kind '" + path_ + "' has not been loaded (use Level::Load)");
    return *kind_;
}

void ReadJson(const engine::JsonReader& r, TargetKindRef& out) {
    std::string path = r.As<std::string>();
    if (path.empty()) r.Fail("a target needs a kind (\"Targets/<Name>\")");
    // A newly read reference is unresolved, even if out held a kind before.
    out = TargetKindRef(std::move(path));
}

engine::Json WriteJson(const TargetKindRef& v) { return v.Path(); }

}  // namespace tapfall
