/*
 * Derives an object name from a template path and maps the reference to JSON text. "Blocks/Item"
 * gives "Item"; a path without a slash is its own name.
 */
#include "core/TemplateRef.h"

namespace tapfall {

std::string TemplateRef::Name() const {
    auto slash = path_.find_last_of('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

void ReadJson(const engine::JsonReader& r, TemplateRef& out) {
    if (r.IsNull()) {
        out = TemplateRef();
        return;
    }
    out = TemplateRef(r.As<std::string>());
}

engine::Json WriteJson(const TemplateRef& v) { return v.Path(); }

}  // namespace tapfall
