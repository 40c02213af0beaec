#pragma once
// A value reached by field names, for labels that show "object.field.field" (ValueFromProperty). Any
// type with a static Describe(v) (or DescribeProperties(v), which wins) lists its fields; components are
// looked up by their dynamic kind, registered per engine (the profile's own kinds are there from the
// start; other libraries add theirs with Register).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/Component.h"
#include "engine/Object.h"

namespace tapfall::engine {
class Engine;
class GameObject;
}  // namespace tapfall::engine

namespace tapfall {

namespace detail {
struct PropertyProbe {
    template <class M, class C>
    void operator()(const char*, M C::*) {}
};
template <class T>
concept HasPropertyList = requires(PropertyProbe& p) {
    T::DescribeProperties(p);
};
template <class T>
concept HasFieldList = requires(PropertyProbe& p) {
    T::Describe(p);
};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsRefType : std::false_type {};
template <class T>
struct IsRefType<engine::Ref<T>> : std::true_type {};
}  // namespace detail

class PropertyNode {
  public:
    using Lookup = std::function<std::optional<PropertyNode>(std::string_view)>;

    explicit PropertyNode(std::string text, Lookup lookup = {})
        : text_(std::move(text)), lookup_(std::move(lookup)) {}

    // The text form of the value ("12", "1.5", "true", a name).
    const std::string& Text() const { return text_; }
    // The field of this value with that name, or none.
    std::optional<PropertyNode> Field(std::string_view name) const {
        if (!lookup_) return std::nullopt;
        return lookup_(name);
    }

    // A node for a value; the value must outlive the node (walk it at once).
    template <class T>
    static PropertyNode Of(const T& value);
    static std::optional<PropertyNode> OfComponent(const engine::Component& c);

    // A record node whose fields are listed by List (DescribeProperties or Describe) on value.
    template <class List, class T>
    static PropertyNode Record(const T& value) {
        return PropertyNode("", [&value](std::string_view name) -> std::optional<PropertyNode> {
            std::optional<PropertyNode> found;
            auto visit = [&](const char* field, auto member) {
                if (!found && name == field) found = Of(value.*member);
            };
            if constexpr (detail::HasPropertyList<List>)
                List::DescribeProperties(visit);
            else
                List::Describe(visit);
            return found;
        });
    }

    // Makes the fields of component kind T reachable, listed by List (T itself by default).
    template <class T, class List = T>
    static void Register(engine::Engine& engine) {
        Sources::Of(engine).makers[std::type_index(typeid(T))] = [](const engine::Component& c) {
            return Record<List>(static_cast<const T&>(c));
        };
    }

  private:
    struct Sources {
        Sources();  // the profile's own kinds
        std::unordered_map<std::type_index, std::function<PropertyNode(const engine::Component&)>> makers;
        static Sources& Of(engine::Engine& engine);
    };
    static std::string NameOf(const engine::GameObject& go);

    std::string text_;
    Lookup lookup_;
};

template <class T>
PropertyNode PropertyNode::Of(const T& value) {
    if constexpr (std::is_same_v<T, std::string>) {
        return PropertyNode(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        return PropertyNode(value ? "true" : "false");
    } else if constexpr (std::is_enum_v<T>) {
        return PropertyNode(std::to_string(static_cast<std::underlying_type_t<T>>(value)));
    } else if constexpr (std::is_arithmetic_v<T>) {
        return PropertyNode(fmt::format("{}", value));
    } else if constexpr (detail::IsSharedPtr<T>::value) {
        if (!value) return PropertyNode("null");
        return Of(*value);
    } else if constexpr (detail::IsRefType<T>::value) {
        using Target = std::remove_cv_t<std::remove_reference_t<decltype(*value.Get())>>;
        auto* p = value.Get();
        if (!p) return PropertyNode("null");
        if constexpr (std::is_base_of_v<engine::Component, Target>) {
            if (auto node = OfComponent(*p)) return *node;
            return PropertyNode("");
        } else if constexpr (std::is_same_v<Target, engine::GameObject>) {
            return PropertyNode(NameOf(*p));
        } else {
            return PropertyNode("");
        }
    } else if constexpr (detail::HasPropertyList<T> || detail::HasFieldList<T>) {
        return Record<T>(value);
    } else {
        return PropertyNode("");  // lists and engine values have no single text
    }
}

}  // namespace tapfall
