/*
 * Turns the JSON of an animator controller into a state machine whose names are resolved to
 * indices. ReadJson works in a fixed order, parameters, then states, then transitions, because
 * ReadCondition looks parameters up by name and transitions look states up by name. Mistakes are
 * reported through the JsonReader at the value that caused them. The template reader at the end
 * accepts null, an inline object that goes through ReadJson, or a path that goes through the
 * engine's resources.
 */
#include "engine/AnimatorController.h"

#include <cmath>

#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/Resources.h"

namespace tapfall::engine {

// Returns an index into parameters, or -1 for an unknown name. Only ReadJson fills the map, so a
// parameter pushed onto the public vector by hand is not found here.
int AnimatorController::FindParameter(const std::string& name) const {
    auto it = parameterIndex_.find(name);
    return it == parameterIndex_.end() ? -1 : it->second;
}

int AnimatorController::FindState(const std::string& name) const {
    auto it = stateIndex_.find(name);
    return it == stateIndex_.end() ? -1 : it->second;
}

namespace {

using Type = AnimatorController::ParameterType;
using Mode = AnimatorController::Condition::Mode;

// The first of trigger, bool, float and int that is present decides the kind, and RejectUnknown
// then refuses keys of another kind, so an object with both "bool" and "float" fails. The
// parameters of ctl must already be read.
AnimatorController::Condition ReadCondition(const JsonReader& c, const AnimatorController& ctl) {
    c.Expect(Json::value_t::object, "a condition object");
    AnimatorController::Condition cond;
    auto parameter = [&](const char* key, Type expected) {
        std::string name = c[key].As<std::string>();
        int index = ctl.FindParameter(name);
        // Fail must not return here, since an index of -1 would be used as a subscript on the next
        // line.
        if (index < 0) c[key].Fail("no parameter named '" + name + "'");
        if (ctl.parameters[size_t(index)].type != expected)
            c[key].Fail("parameter '" + name + "' is not a " + key);
        cond.parameter = index;
    };
    // Takes the comparison from whichever listed key is present and counts the matches. { "float":
    // "speed", "greater": 1, "less": 5 } counts two and fails, so a range is written as two
    // conditions in the list.
    auto comparison = [&](std::initializer_list<std::pair<const char*, Mode>> modes) {
        int found = 0;
        for (auto& [key, mode] : modes) {
            if (!c.Has(key)) continue;
            ++found;
            cond.mode = mode;
            JsonReader v = c[key];
            // Booleans become 1 or 0, the same form in which ReadJson stores bool defaults, so one
            // float threshold serves every parameter type.
            cond.threshold = v.value().is_boolean() ? (v.As<bool>() ? 1.f : 0.f) : v.As<float>();
        }
        if (found != 1) c.Fail("a condition needs exactly one comparison");
    };
    if (c.Has("trigger")) {
        c.RejectUnknown({"trigger"});
        parameter("trigger", Type::Trigger);
        cond.mode = Mode::Trigger;
    } else if (c.Has("bool")) {
        c.RejectUnknown({"bool", "equals"});
        parameter("bool", Type::Bool);
        // Checked before the comparison, which would also take a number: "equals": 2 could never
        // match a bool held as 0 or 1.
        if (!c["equals"].value().is_boolean()) c["equals"].Fail("expected true or false");
        comparison({{"equals", Mode::Equals}});
    } else if (c.Has("float")) {
        c.RejectUnknown({"float", "greater", "less"});
        parameter("float", Type::Float);
        comparison({{"greater", Mode::Greater}, {"less", Mode::Less}});
    } else if (c.Has("int")) {
        c.RejectUnknown({"int", "equals", "notEqual", "greater", "less"});
        parameter("int", Type::Int);
        comparison({{"equals", Mode::Equals}, {"notEqual", Mode::NotEqual}, {"greater", Mode::Greater}, {"less", Mode::Less}});
    } else {
        c.Fail("a condition tests a \"trigger\", \"bool\", \"float\" or \"int\" parameter");
    }
    return cond;
}

}  // namespace

void ReadJson(const JsonReader& r, AnimatorController& out) {
    r.Expect(Json::value_t::object, "an animator controller object");
    r.RejectUnknown({"parameters", "defaultState", "states", "transitions"});
    // Drops earlier content including the name maps. Indices are taken from the vector sizes, and
    // names left over from a previous read would be refused as duplicates.
    out = AnimatorController{};
    if (r.Has("parameters")) {
        JsonReader ps = r["parameters"];
        ps.Expect(Json::value_t::array, "an array of parameters");
        for (size_t i = 0; i < ps.Size(); ++i) {
            JsonReader p = ps.At(i);
            p.Expect(Json::value_t::object, "a parameter object");
            p.RejectUnknown({"name", "type", "default"});
            AnimatorController::Parameter param;
            p.Required("name", param.name);
            std::string type = p["type"].As<std::string>();
            if (type == "trigger") param.type = Type::Trigger;
            else if (type == "bool") param.type = Type::Bool;
            else if (type == "float") param.type = Type::Float;
            else if (type == "int") param.type = Type::Int;
            else p["type"].Fail("expected \"trigger\", \"bool\", \"float\" or \"int\"");
            if (p.Has("default")) {
                JsonReader d = p["default"];
                switch (param.type) {
                    case Type::Trigger: d.Fail("a trigger has no default"); break;
                    case Type::Bool: param.defaultValue = d.As<bool>() ? 1.f : 0.f; break;
                    case Type::Float: param.defaultValue = d.As<float>(); break;
                    // Ints are held as floats, which represent every whole number exactly up to a
                    // magnitude of 16777216.
                    case Type::Int: param.defaultValue = float(d.As<int>()); break;
                }
            }
            if (out.parameterIndex_.count(param.name)) p["name"].Fail("parameter '" + param.name + "' is declared twice");
            // The size before the push is the index the parameter will get: the third one is
            // stored under 2. The map entry must be written first because the push moves the name
            // away.
            out.parameterIndex_[param.name] = int(out.parameters.size());
            out.parameters.push_back(std::move(param));
        }
    }
    JsonReader states = r["states"];
    states.Expect(Json::value_t::array, "an array of states");
    // With at least one state, the initial defaultState of 0 is a valid index.
    if (states.Size() == 0) states.Fail("a controller needs at least one state");
    for (size_t i = 0; i < states.Size(); ++i) {
        JsonReader s = states.At(i);
        s.Expect(Json::value_t::object, "a state object");
        s.RejectUnknown({"name", "clip", "speed"});
        AnimatorController::State state;
        s.Required("name", state.name);
        // The "from" lookup below gives this word its own meaning, so a state with this name could
        // never be the source of its own transitions.
        if (state.name == "Any") s["name"].Fail("\"Any\" is reserved for transitions from every state");
        if (s.Has("clip")) s["clip"].Read(state.clip);
        s.Optional("speed", state.speed);
        // Zero is accepted. The isfinite test is needed for NaN, which would pass the comparison
        // with 0.
        if (!std::isfinite(state.speed) || state.speed < 0) s["speed"].Fail("the speed must be finite and not negative");
        if (out.stateIndex_.count(state.name)) s["name"].Fail("state '" + state.name + "' is declared twice");
        out.stateIndex_[state.name] = int(out.states.size());
        out.states.push_back(std::move(state));
    }
    if (r.Has("defaultState")) {
        std::string name = r["defaultState"].As<std::string>();
        out.defaultState = out.FindState(name);
        if (out.defaultState < 0) r["defaultState"].Fail("no state named '" + name + "'");
    }
    if (r.Has("transitions")) {
        JsonReader ts = r["transitions"];
        ts.Expect(Json::value_t::array, "an array of transitions");
        for (size_t i = 0; i < ts.Size(); ++i) {
            JsonReader t = ts.At(i);
            t.Expect(Json::value_t::object, "a transition object");
            t.RejectUnknown({"from", "to", "conditions", "exitTime", "canTransitionToSelf"});
            AnimatorController::Transition tr;
            std::string from = t["from"].As<std::string>(), to = t["to"].As<std::string>();
            // -1 stands both for "Any" and for a failed lookup, so the next line compares the name
            // again to tell them apart.
            tr.from = from == "Any" ? -1 : out.FindState(from);
            if (from != "Any" && tr.from < 0) t["from"].Fail("no state named '" + from + "'");
            tr.to = out.FindState(to);
            // "Any" fails as a target, because no state can have that name.
            if (tr.to < 0) t["to"].Fail("no state named '" + to + "'");
            if (t.Has("conditions")) {
                JsonReader cs = t["conditions"];
                cs.Expect(Json::value_t::array, "an array of conditions");
                for (size_t k = 0; k < cs.Size(); ++k) tr.conditions.push_back(ReadCondition(cs.At(k), out));
            }
            if (t.Has("exitTime")) {
                if (tr.from < 0) t["exitTime"].Fail("a transition from \"Any\" has no exit time");
                float e = t["exitTime"].As<float>();
                // Values above 1 are valid since normalized time counts loops: 2.5 is halfway
                // through the third loop.
                if (!std::isfinite(e) || e < 0) t["exitTime"].Fail("the exit time must be finite and not negative");
                // The optional is now set even when e is 0, so an exit time of 0 satisfies the
                // check below without conditions.
                tr.exitTime = e;
            }
            // Without either it would fire on every update.
            if (tr.conditions.empty() && !tr.exitTime) t.Fail("a transition needs conditions or an exit time");
            t.Optional("canTransitionToSelf", tr.canTransitionToSelf);
            int index = int(out.transitions.size());
            // Each transition is listed once, under its source state or under "Any". Indices stay
            // valid while the transitions vector grows, and appending keeps the lists in file
            // order, which sets their priority.
            if (tr.from < 0) out.anyStateTransitions.push_back(index);
            else out.states[size_t(tr.from)].transitions.push_back(index);
            out.transitions.push_back(std::move(tr));
        }
    }
}

void TemplateReadValue(const JsonReader& r, AnimatorControllerRef& out, TemplateContext& ctx) {
    if (r.IsNull()) {
        out = nullptr;
        return;
    }
    if (r.IsObject()) {
        auto inline_ = std::make_shared<AnimatorController>();
        r.Read(*inline_);
        // Assigned only after the read has succeeded, so a failing inline object leaves the
        // previous controller in out.
        out = std::move(inline_);
        return;
    }
    std::string path = r.As<std::string>();
    try {
        out = ctx.engine.resources().Load<AnimatorController>(path);
    } catch (const DataError& e) {
        // Reports the load error again through r, tying it to the template value that held the
        // path, with the original reason at the end.
        r.Fail(std::string("cannot load animator controller '") + path + "': " + e.what());
    }
}

}  // namespace tapfall::engine
