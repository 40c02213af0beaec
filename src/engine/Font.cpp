/*
 * Names the fallback faces and turns a font name into a path under Fonts/, leaving the search for
 * a matching extension to Resources.
 */
#include "engine/Font.h"

#include "engine/Resources.h"

namespace tapfall::engine {

const std::vector<std::string>& Font::FallbackNames() {
    static const std::vector<std::string> names{"wqy-microhei", "Quicksand-Medium"};
    return names;
}

std::optional<std::filesystem::path> Font::Locate(const Resources& resources, const std::string& name) {
    return resources.Locate("Fonts/" + name, {".ttf", ".otf", ".ttc"});
}

}  // namespace tapfall::engine
