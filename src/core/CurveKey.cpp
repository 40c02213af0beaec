/*
 * Converts a curve key to and from a JSON list of two or four numbers; absent tangents read as 0.
 */
#include "core/CurveKey.h"

namespace tapfall {

void ReadJson(const engine::JsonReader& r, CurveKey& out) {
    if (!r.IsArray() || (r.Size() != 2 && r.Size() != 4))
        r.Fail("expected a curve key [time, value] or [time, value, inTangent, outTangent]");
    out = CurveKey{};
    r.At(0).Read(out.time);
    r.At(1).Read(out.value);
    if (r.Size() == 4) {
        r.At(2).Read(out.inTangent);
        r.At(3).Read(out.outTangent);
    }
}

engine::Json WriteJson(const CurveKey& v) {
    engine::Json j = engine::Json::array({engine::WriteJson(v.time), engine::WriteJson(v.value)});
    // One non-zero tangent writes both, as the reader refuses three numbers: tangents 0 and 2 give
    // a list of four.
    if (v.inTangent != 0 || v.outTangent != 0) {
        j.push_back(engine::WriteJson(v.inTangent));
        j.push_back(engine::WriteJson(v.outTangent));
    }
    return j;
}

}  // namespace tapfall
