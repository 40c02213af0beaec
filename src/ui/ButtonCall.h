#pragma once
// One call of a button in a screen layout: an action name and its argument.
// JSON: {"action": "OpenScene", "argument": "game"}.
#include <string>

namespace tapfall {

struct ButtonCall {
    std::string action;
    std::string argument;

    bool operator==(const ButtonCall&) const = default;

    template <class V>
    static void Describe(V& v) {
        v("action", &ButtonCall::action);
        v("argument", &ButtonCall::argument);
    }
};

}  // namespace tapfall
