/*
 * Converts the fixed array of target amounts to and from a JSON list, dropping trailing zeros on
 * writing because reading fills them back in.
 */
#include "core/CountArray.h"

#include <string>

namespace tapfall {

void ReadJson(const engine::JsonReader& r, CountArray& out) {
    if (r.IsObject()) {
        r.RejectUnknown({"values"});
        out = CountArray{};
        if (r.Has("values")) ReadJson(r["values"], out);
        return;
    }
    r.Expect(engine::Json::value_t::array, "a list of amounts");
    if (r.Size() > CountArray::kSize)
        r.Fail("at most " + std::to_string(CountArray::kSize) + " amounts, found " + std::to_string(r.Size()));
    out = CountArray{};
    for (size_t i = 0; i < r.Size(); ++i) r.At(i).Read(out.values[i]);
}

engine::Json WriteJson(const CountArray& v) {
    // Zeros before the last amount must stay, since position carries meaning: 12, 0, 3, 0...
    // writes [12, 0, 3], all zeros write [].
    size_t used = CountArray::kSize;
    while (used > 0 && v.values[used - 1] == 0) --used;
    engine::Json j = engine::Json::array();
    for (size_t i = 0; i < used; ++i) j.push_back(v.values[i]);
    return j;
}

}  // namespace tapfall
