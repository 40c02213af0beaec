#pragma once
// The state machine an Animator plays, read from "Animations/<name>" (or inline in a template):
//
//   { "parameters": [ { "name": "fall", "type": "trigger" },
//                     { "name": "open", "type": "bool", "default": false },
//                     { "name": "speed", "type": "float", "default": 1 },
//                     { "name": "step", "type": "int", "default": 0 } ],
//     "defaultState": "idle",                           // absent: the first state
//     "states": [ { "name": "idle", "clip": { ... } },  // clip: see AnimationClip.h
//                 { "name": "fall", "speed": 1.5, "clip": { ... } } ],
//     "transitions": [
//       { "from": "Any", "to": "fall", "conditions": [ { "trigger": "fall" } ], "canTransitionToSelf": false },
//       { "from": "fall", "to": "idle", "exitTime": 1 },
//       { "from": "idle", "to": "open", "conditions": [ { "bool": "open", "equals": true },
//                                                        { "float": "speed", "greater": 0.5 },
//                                                        { "int": "step", "equals": 2 } ] } ] }
//
// Transitions are instant. One fires when all its conditions hold and, with an exit time, once the
// state's normalized time (time / clip length, counting loops) has reached it. "Any" transitions are
// tried first, then the current state's, each list in file order. A trigger stays set until a
// transition that tests it fires (or ResetTrigger).
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/AnimationClip.h"
#include "engine/Json.h"

namespace tapfall::engine {

class TemplateContext;

class AnimatorController {
public:
    enum class ParameterType { Trigger, Bool, Float, Int };
    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Trigger;
        float defaultValue = 0;  // bools and triggers as 0 or 1
    };
    struct Condition {
        enum class Mode { Trigger, Equals, NotEqual, Greater, Less };
        int parameter = -1;
        Mode mode = Mode::Trigger;
        float threshold = 0;
    };
    struct Transition {
        int from = -1;  // -1: any state
        int to = -1;
        std::vector<Condition> conditions;
        std::optional<float> exitTime;
        bool canTransitionToSelf = true;  // for "Any" transitions
    };
    struct State {
        std::string name;
        AnimationClip clip;
        float speed = 1;
        std::vector<int> transitions;  // indices into transitions, in file order
    };

    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> transitions;
    std::vector<int> anyStateTransitions;
    int defaultState = 0;

    int FindParameter(const std::string& name) const;
    int FindState(const std::string& name) const;

private:
    friend void ReadJson(const JsonReader& r, AnimatorController& out);
    std::unordered_map<std::string, int> parameterIndex_;
    std::unordered_map<std::string, int> stateIndex_;
};

void ReadJson(const JsonReader& r, AnimatorController& out);

using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;
// Template fields of this type are a resource path ("Animations/ItemFall") or an inline controller.
void TemplateReadValue(const JsonReader& r, AnimatorControllerRef& out, TemplateContext& ctx);

}  // namespace tapfall::engine
