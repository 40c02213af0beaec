/*
 * Turns JSON text into engine values and reports bad input as a DataError carrying the file and
 * the path inside it. ParseJsonFile loads the bytes and hands them to ParseJson; a JsonReader then
 * walks the parsed tree, growing its path at each step, and the ReadJson overloads convert the
 * value it stands on. Compound types go back through the reader for their parts, so an error names
 * the exact element. Readers point into the tree without owning it, so the parsed document has to
 * outlive them.
 */
#include "engine/Json.h"

#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>

namespace tapfall::engine {

Json ParseJson(const std::string& text, const std::string& file, const JsonLimits& limits) {
    if (text.size() > limits.maxBytes)
        throw DataError(file, "", "file is larger than " + std::to_string(limits.maxBytes) + " bytes");
    // The parser callback can only discard values, not stop the parse, so the flag remembers that
    // the limit was passed. Once it is set, every later callback answers false and the rest is
    // dropped.
    bool tooDeep = false;
    auto depthCheck = [&](int depth, Json::parse_event_t, Json&) {
        if (depth > limits.maxDepth) tooDeep = true;
        return !tooDeep;
    };
    try {
        // The last two arguments make syntax errors throw and comments in the text count as
        // errors.
        Json j = Json::parse(text, depthCheck, true, false);
        if (tooDeep) throw DataError(file, "", "nesting deeper than " + std::to_string(limits.maxDepth));
        return j;
    } catch (const Json::parse_error& e) {
        // Parsing goes on after the limit is passed, so a syntax error may follow; the depth is
        // reported first, as the earlier problem.
        if (tooDeep) throw DataError(file, "", "nesting deeper than " + std::to_string(limits.maxDepth));
        throw DataError(file, "", std::string("invalid JSON: ") + e.what());
    }
}

// The size is checked before the buffer is allocated, so an oversized file costs no memory. Binary
// mode keeps the measured size equal to the bytes read. An empty file gets through here and fails
// in ParseJson as invalid JSON.
Json ParseJsonFile(const std::string& path, const std::string& displayName, const JsonLimits& limits) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DataError(displayName, "", "cannot open " + path);
    in.seekg(0, std::ios::end);
    auto size = in.tellg();
    if (size < 0) throw DataError(displayName, "", "cannot read " + path);
    if (size_t(size) > limits.maxBytes)
        throw DataError(displayName, "", "file is larger than " + std::to_string(limits.maxBytes) + " bytes");
    in.seekg(0);
    std::string text(size_t(size), '\0');
    in.read(text.data(), size);
    // A read that comes up short sets the stream's fail state, so a truncated text is never
    // parsed.
    if (!in) throw DataError(displayName, "", "cannot read " + path);
    return ParseJson(text, displayName, limits);
}

// Compares the exact stored type. Signed, unsigned and floating numbers are different types to the
// library, which is why the number readers below test with is_number and its variants instead.
void JsonReader::Expect(Json::value_t type, const char* what) const {
    if (value_->type() != type) Fail(std::string("expected ") + what + ", found " + value_->type_name());
}

JsonReader JsonReader::operator[](const std::string& key) const {
    if (!value_->is_object()) Fail("expected an object, found " + std::string(value_->type_name()));
    auto it = value_->find(key);
    if (it == value_->end()) Fail("missing field '" + key + "'");
    // At the top the path is the key alone; below it a dot joins them, so "size" under "levels[3]"
    // becomes "levels[3].size".
    return JsonReader(&*it, file_, path_.empty() ? key : path_ + "." + key);
}

JsonReader JsonReader::At(size_t index) const {
    if (!value_->is_array()) Fail("expected an array, found " + std::string(value_->type_name()));
    if (index >= value_->size()) Fail("index " + std::to_string(index) + " out of range");
    return JsonReader(&(*value_)[index], file_, path_ + "[" + std::to_string(index) + "]");
}

// Keys come in sorted order, not document order, because the library keeps objects in a sorted
// map. Anything but an object gives an empty list.
std::vector<std::string> JsonReader::Keys() const {
    std::vector<std::string> keys;
    if (value_->is_object())
        for (auto it = value_->begin(); it != value_->end(); ++it) keys.push_back(it.key());
    return keys;
}

// Anything but an object passes without complaint, so callers check the type themselves. The error
// is thrown directly rather than through Fail so that its path ends in the offending key.
void JsonReader::RejectUnknown(const std::set<std::string>& known) const {
    if (!value_->is_object()) return;
    for (auto it = value_->begin(); it != value_->end(); ++it)
        if (!known.count(it.key())) {
            std::string p = path_.empty() ? it.key() : path_ + "." + it.key();
            throw DataError(*file_, p, "unknown field '" + it.key() + "'");
        }
}

void ReadJson(const JsonReader& r, bool& out) {
    r.Expect(Json::value_t::boolean, "true or false");
    out = r.value().get<bool>();
}

void ReadJson(const JsonReader& r, int64_t& out) {
    const Json& v = r.value();
    if (v.is_number_integer()) {
        out = v.get<int64_t>();
    } else if (v.is_number_float()) {
        double d = v.get<double>();
        // Truncation must change nothing: 3.0 is accepted as 3, while 3.5 becomes 3, differs and
        // fails.
        if (d != double(int64_t(d))) r.Fail("expected a whole number, found " + v.dump());
        out = int64_t(d);
    } else {
        r.Fail(std::string("expected a whole number, found ") + v.type_name());
    }
}

// Reads through 64 bits so the range is tested before narrowing: 3000000000 fails instead of
// wrapping to a negative number.
void ReadJson(const JsonReader& r, int& out) {
    int64_t v = 0;
    ReadJson(r, v);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        r.Fail("number out of range: " + std::to_string(v));
    out = int(v);
}

void ReadJson(const JsonReader& r, double& out) {
    if (!r.value().is_number()) r.Fail(std::string("expected a number, found ") + r.value().type_name());
    out = r.value().get<double>();
}

void ReadJson(const JsonReader& r, float& out) {
    double d = 0;
    ReadJson(r, d);
    out = float(d);
}

void ReadJson(const JsonReader& r, std::string& out) {
    r.Expect(Json::value_t::string, "a text");
    out = r.value().get<std::string>();
}

namespace {
// Checks the element count before converting anything; `what` describes the accepted form in the
// message. Elements are read through At, so a bad second number is reported at "[1]".
std::vector<float> Numbers(const JsonReader& r, size_t minCount, size_t maxCount, const char* what) {
    if (!r.IsArray() || r.Size() < minCount || r.Size() > maxCount) r.Fail(std::string("expected ") + what);
    std::vector<float> v(r.Size());
    for (size_t i = 0; i < r.Size(); ++i) ReadJson(r.At(i), v[i]);
    return v;
}
}  // namespace

// The object form may be partial: {"y": 5} changes y and leaves x as the caller had it. The array
// form needs both numbers.
void ReadJson(const JsonReader& r, Vec2& out) {
    if (r.IsObject()) {
        r.RejectUnknown({"x", "y"});
        r.Optional("x", out.x);
        r.Optional("y", out.y);
        return;
    }
    auto v = Numbers(r, 2, 2, "[x, y]");
    out = {v[0], v[1]};
}

void ReadJson(const JsonReader& r, Vec3& out) {
    if (r.IsObject()) {
        r.RejectUnknown({"x", "y", "z"});
        r.Optional("x", out.x);
        r.Optional("y", out.y);
        r.Optional("z", out.z);
        return;
    }
    auto v = Numbers(r, 2, 3, "[x, y] or [x, y, z]");
    // A two-element array sets z to 0, whereas an object without "z" keeps the old z.
    out = {v[0], v[1], v.size() > 2 ? v[2] : 0.f};
}

void ReadJson(const JsonReader& r, Vec2Int& out) {
    if (r.IsObject()) {
        r.RejectUnknown({"x", "y"});
        r.Optional("x", out.x);
        r.Optional("y", out.y);
        return;
    }
    // Does not use Numbers, because floats cannot hold every integer above 16777216 and would let
    // fractions through; here [1.5, 2] fails.
    if (!r.IsArray() || r.Size() != 2) r.Fail("expected [x, y]");
    ReadJson(r.At(0), out.x);
    ReadJson(r.At(1), out.y);
}

void ReadJson(const JsonReader& r, Color& out) {
    if (r.value().is_string()) {
        std::string s = r.value().get<std::string>();
        if (!Color::FromHex(s.c_str(), out)) r.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + s + "\"");
        return;
    }
    auto v = Numbers(r, 3, 4, "a colour: \"#rrggbb\" or [r, g, b, a] from 0 to 1");
    // Three components mean opaque: alpha becomes 1.
    out = {v[0], v[1], v[2], v.size() > 3 ? v[3] : 1.f};
}

void ReadJson(const JsonReader& r, Rect& out) {
    auto v = Numbers(r, 4, 4, "[x, y, width, height]");
    out = {v[0], v[1], v[2], v[3]};
}

Json WriteJson(bool v) { return v; }
Json WriteJson(int v) { return v; }
Json WriteJson(int64_t v) { return v; }
Json WriteJson(float v) {
    // The shortest text that reads back as the same float, so 0.1f is written as 0.1.
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    // Widening 0.1f directly would give 0.10000000149011612; parsing its short text gives the
    // double nearest 0.1. The text has no terminator, so its end comes from res.ptr.
    return std::stod(std::string(buf, res.ptr));
}
Json WriteJson(double v) { return v; }
Json WriteJson(const std::string& v) { return v; }
// The compound types are written as arrays in the element order their ReadJson overloads take,
// with z and alpha always present.
Json WriteJson(Vec2 v) { return Json::array({v.x, v.y}); }
Json WriteJson(Vec3 v) { return Json::array({v.x, v.y, v.z}); }
Json WriteJson(Vec2Int v) { return Json::array({v.x, v.y}); }
Json WriteJson(Color v) { return Json::array({v.r, v.g, v.b, v.a}); }
Json WriteJson(Rect v) { return Json::array({v.x, v.y, v.width, v.height}); }

std::string DumpJson(const Json& j) { return j.dump(2) + "\n"; }

}  // namespace tapfall::engine
