#pragma once
// Reading designer data from JSON with errors that name the file and the path inside it, and plain
// records described once (field names and members) for reading, writing and lookup by name.
//
//   struct Stars {
//       int first = 100, second = 200;   // initialisers are the defaults of absent fields
//       template <class V> static void Describe(V& v) {
//           v("first", &Stars::first);
//           v("second", &Stars::second);
//       }
//   };
//   Stars s = ReadRecord<Stars>(JsonReader(json, "Levels/Level_1"));
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Math.h"

namespace tapfall::engine {

using Json = nlohmann::json;

// A data error: "file: path: message".
class DataError : public std::runtime_error {
public:
    DataError(std::string file, std::string path, const std::string& message)
        : std::runtime_error(file + ": " + (path.empty() ? std::string("(top)") : path) + ": " + message),
          file_(std::move(file)),
          path_(std::move(path)) {}
    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }

private:
    std::string file_, path_;
};

// Limits on what is read from a data file.
struct JsonLimits {
    size_t maxBytes = 32u << 20;
    int maxDepth = 64;
};

// Parses text; bad JSON, too deep or too large gives a DataError naming the file.
Json ParseJson(const std::string& text, const std::string& file, const JsonLimits& limits = {});
Json ParseJsonFile(const std::string& path, const std::string& displayName, const JsonLimits& limits = {});

class JsonReader;

// Reading one value of a type; overloads for the engine's value types live here, game types add their
// own (found by argument-dependent lookup) or are records with Describe.
void ReadJson(const JsonReader& r, bool& out);
void ReadJson(const JsonReader& r, int& out);
void ReadJson(const JsonReader& r, int64_t& out);
void ReadJson(const JsonReader& r, float& out);
void ReadJson(const JsonReader& r, double& out);
void ReadJson(const JsonReader& r, std::string& out);
void ReadJson(const JsonReader& r, Vec2& out);
void ReadJson(const JsonReader& r, Vec3& out);
void ReadJson(const JsonReader& r, Vec2Int& out);
void ReadJson(const JsonReader& r, Color& out);
void ReadJson(const JsonReader& r, Rect& out);

Json WriteJson(bool v);
Json WriteJson(int v);
Json WriteJson(int64_t v);
Json WriteJson(float v);
Json WriteJson(double v);
Json WriteJson(const std::string& v);
Json WriteJson(Vec2 v);
Json WriteJson(Vec3 v);
Json WriteJson(Vec2Int v);
Json WriteJson(Color v);
Json WriteJson(Rect v);

template <class T>
concept DescribedRecord = requires { &T::template Describe<int>; };

// A position in a JSON document: the value, its file and its path ("levels[3].size.x").
class JsonReader {
public:
    JsonReader(const Json& value, std::string file, std::string path = {})
        : value_(&value), file_(std::make_shared<std::string>(std::move(file))), path_(std::move(path)) {}

    const Json& value() const { return *value_; }
    const std::string& file() const { return *file_; }
    const std::string& path() const { return path_; }

    [[noreturn]] void Fail(const std::string& message) const { throw DataError(*file_, path_, message); }
    void Expect(Json::value_t type, const char* what) const;

    bool IsObject() const { return value_->is_object(); }
    bool IsArray() const { return value_->is_array(); }
    bool IsNull() const { return value_->is_null(); }
    bool Has(const std::string& key) const { return value_->is_object() && value_->contains(key); }
    size_t Size() const { return value_->is_array() || value_->is_object() ? value_->size() : 0; }

    JsonReader operator[](const std::string& key) const;  // a missing key is an error
    JsonReader At(size_t index) const;
    std::vector<std::string> Keys() const;

    template <class T>
    T As() const {
        T out{};
        Read(out);
        return out;
    }
    template <class T>
    void Read(T& out) const;

    // Reads the field when present; keeps out (the default) when absent.
    template <class T>
    void Optional(const std::string& key, T& out) const {
        if (Has(key)) (*this)[key].Read(out);
    }
    template <class T>
    void Required(const std::string& key, T& out) const {
        if (!Has(key)) Fail("missing field '" + key + "'");
        (*this)[key].Read(out);
    }
    // Fails on a key that is not among the known ones (catches designers' typos).
    void RejectUnknown(const std::set<std::string>& known) const;

private:
    JsonReader(const Json* v, std::shared_ptr<std::string> f, std::string p)
        : value_(v), file_(std::move(f)), path_(std::move(p)) {}
    const Json* value_;
    std::shared_ptr<std::string> file_;
    std::string path_;
};

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class T>
struct IsStringMap<std::map<std::string, T>> : std::true_type {};

template <class Rec>
struct RecordReader {
    const JsonReader& r;
    Rec& rec;
    std::set<std::string> known;
    template <class M>
    void operator()(const char* name, M Rec::*member) {
        known.insert(name);
        r.Optional(name, rec.*member);
    }
};
template <class Rec>
struct RecordWriter {
    const Rec& rec;
    Json& out;
    bool skipDefaults;
    Rec defaults{};
    template <class M>
    void operator()(const char* name, M Rec::*member);
};
}  // namespace detail

template <class T>
Json ToJson(const T& v);

template <class T>
void JsonReader::Read(T& out) const {
    if constexpr (std::is_enum_v<T> && !requires(const JsonReader& rr, T& o) { ReadJson(rr, o); }) {
        std::underlying_type_t<T> raw{};
        if (value_->is_number_integer())
            ReadJson(*this, raw);
        else
            Fail("expected an integer (enumeration value)");
        out = static_cast<T>(raw);
    } else if constexpr (detail::IsVector<T>::value) {
        Expect(Json::value_t::array, "an array");
        out.clear();
        out.resize(value_->size());
        for (size_t i = 0; i < value_->size(); ++i) At(i).Read(out[i]);
    } else if constexpr (detail::IsOptional<T>::value) {
        if (value_->is_null()) {
            out.reset();
        } else {
            typename T::value_type v{};
            Read(v);
            out = std::move(v);
        }
    } else if constexpr (detail::IsStringMap<T>::value) {
        Expect(Json::value_t::object, "an object");
        out.clear();
        for (auto& k : Keys()) (*this)[k].Read(out[k]);
    } else if constexpr (DescribedRecord<T>) {
        Expect(Json::value_t::object, "an object");
        detail::RecordReader<T> reader{*this, out, {}};
        T::Describe(reader);
        RejectUnknown(reader.known);
    } else {
        ReadJson(*this, out);
    }
}

// A described record read from a document; absent fields keep their defaults.
template <class T>
T ReadRecord(const JsonReader& r) {
    T out{};
    r.Read(out);
    return out;
}

template <class T>
Json ToJson(const T& v) {
    if constexpr (std::is_enum_v<T> && !requires(const T& o) { WriteJson(o); }) {
        return Json(static_cast<std::underlying_type_t<T>>(v));
    } else if constexpr (detail::IsVector<T>::value) {
        Json a = Json::array();
        for (auto& e : v) a.push_back(ToJson(e));
        return a;
    } else if constexpr (detail::IsOptional<T>::value) {
        return v ? ToJson(*v) : Json(nullptr);
    } else if constexpr (detail::IsStringMap<T>::value) {
        Json o = Json::object();
        for (auto& [k, e] : v) o[k] = ToJson(e);
        return o;
    } else if constexpr (DescribedRecord<T>) {
        Json o = Json::object();
        detail::RecordWriter<T> w{v, o, true};
        T::Describe(w);
        return o;
    } else {
        return WriteJson(v);
    }
}

template <class Rec>
template <class M>
void detail::RecordWriter<Rec>::operator()(const char* name, M Rec::*member) {
    Json value = ToJson(rec.*member);
    // Fields at their default are left out so data files stay short and readable in a diff.
    if (skipDefaults && value == ToJson(defaults.*member)) return;
    out[name] = std::move(value);
}

namespace detail {
template <class T>
struct FieldNameCollector {
    std::vector<std::string> names;
    template <class M>
    void operator()(const char* n, M T::*) { names.emplace_back(n); }
};
}  // namespace detail

// Names of a described record's fields in declaration order.
template <class T>
std::vector<std::string> RecordFieldNames() {
    detail::FieldNameCollector<T> v;
    T::Describe(v);
    return v.names;
}

// Writes JSON text with two-space indentation and a final newline.
std::string DumpJson(const Json& j);

}  // namespace tapfall::engine
