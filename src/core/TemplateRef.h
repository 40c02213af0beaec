#pragma once
// A reference to an object template by resource path ("Blocks/Item", "Prefabs/Rocket"). The board and
// the object pool make objects by the template's name, the last part of the path ("Item").
// In JSON it is the path as text; "" or null is no template.
#include <string>

#include "engine/Json.h"

namespace tapfall {

class TemplateRef {
public:
    TemplateRef() = default;
    TemplateRef(std::string resourcePath) : path_(std::move(resourcePath)) {}  // NOLINT: reads like a path
    TemplateRef(const char* resourcePath) : path_(resourcePath) {}              // NOLINT

    const std::string& Path() const { return path_; }
    // The name objects of this template are made and pooled by.
    std::string Name() const;
    bool Empty() const { return path_.empty(); }
    explicit operator bool() const { return !path_.empty(); }
    bool operator==(const TemplateRef&) const = default;

private:
    std::string path_;
};

void ReadJson(const engine::JsonReader& r, TemplateRef& out);
engine::Json WriteJson(const TemplateRef& v);

}  // namespace tapfall
